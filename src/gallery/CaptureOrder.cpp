/*
 * Turns a photo's three EXIF time texts into one instant in nanoseconds since 1970 UTC, and sorts
 * pictures by that instant, or by their file's modification time where a picture has none,
 * breaking ties by NameLess.
 */
#include "gallery/CaptureOrder.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>

#include "common/NameOrder.h"

namespace galvista {

std::optional<qint64> CaptureInstant(const QString& dateTimeOriginal,
                                     const QString& offsetTimeOriginal,
                                     const QString& subSecTimeOriginal) {
    // Anchored only at the start, so leading blanks and any text after the seconds are allowed,
    // and the date and time may be split by a space or a T.
    static const QRegularExpression dateTime(
        QStringLiteral("^\\s*(\\d{4}):(\\d{2}):(\\d{2})[ T](\\d{2}):(\\d{2}):(\\d{2})"));
    const QRegularExpressionMatch m = dateTime.match(dateTimeOriginal);
    if (!m.hasMatch()) return std::nullopt;
    // An unset camera clock such as 0000:00:00 makes an invalid QDate, so there is no instant.
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!date.isValid() || !time.isValid()) return std::nullopt;

    static const QRegularExpression offset(QStringLiteral("^\\s*([+-])(\\d{2}):(\\d{2})\\s*$"));
    const QRegularExpressionMatch o = offset.match(offsetTimeOriginal);
    QDateTime at;
    // An offset past 14 hours or 59 minutes falls back to local time; "+02:30" gives (2*60+30)*60
    // = 9000 seconds.
    if (o.hasMatch() && o.captured(2).toInt() <= 14 && o.captured(3).toInt() < 60) {
        const int seconds = (o.captured(2).toInt() * 60 + o.captured(3).toInt()) * 60;
        at = QDateTime(date, time, Qt::OffsetFromUTC, o.captured(1) == u"-" ? -seconds : seconds);
    } else {
        at = QDateTime(date, time, Qt::LocalTime);
    }
    // A date and time that Qt cannot turn into a valid moment gives nothing rather than a wrong
    // instant.
    if (!at.isValid()) return std::nullopt;
    qint64 ns = at.toSecsSinceEpoch() * 1'000'000'000;

    static const QRegularExpression fraction(QStringLiteral("^\\s*(\\d{1,9})"));
    const QRegularExpressionMatch f = fraction.match(subSecTimeOriginal);
    if (f.hasMatch()) {
        QString digits = f.captured(1);
        // Pads on the right to nine digits, so "5" becomes 500000000 ns, which is half a second;
        // any digits past the ninth are ignored.
        digits.append(QString(9 - digits.size(), u'0'));
        ns += digits.toLongLong();
    }
    return ns;
}

QStringList OrderByDate(std::vector<DatedName> pictures) {
    std::stable_sort(pictures.begin(), pictures.end(), [](const DatedName& a, const DatedName& b) {
        // Capture and modification times share one scale, so dated and undated pictures
        // interleave.
        const qint64 ta = a.taken.value_or(a.modifiedNs), tb = b.taken.value_or(b.modifiedNs);
        if (ta != tb) return ta < tb;
        return NameLess(a.name, b.name);
    });
    QStringList names;
    names.reserve(qsizetype(pictures.size()));
    for (DatedName& p : pictures) names.push_back(std::move(p.name));
    return names;
}

}  // namespace galvista
