#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace galvista {

/// The moment a photo was taken, in nanoseconds since 1970 (UTC), from its EXIF texts:
/// DateTimeOriginal "YYYY:MM:DD HH:MM:SS", OffsetTimeOriginal "+HH:MM" (empty when absent; the
/// time is then the clock time of this machine's zone, as a camera set to local time writes it)
/// and SubSecTimeOriginal, digits of a second's fraction ("5" is half a second, empty when absent).
/// Nothing when the date is absent or not a valid date and time (cameras write
/// "0000:00:00 00:00:00" or blanks when their clock was never set); a malformed offset or
/// fraction is left out rather than losing the date.
std::optional<qint64> CaptureInstant(const QString& dateTimeOriginal,
                                     const QString& offsetTimeOriginal,
                                     const QString& subSecTimeOriginal);

/// One picture's place in the date order: when it was taken, else when its file was last
/// changed.
struct DatedName {
    QString name;
    std::optional<qint64> taken;  ///< CaptureInstant, when the picture has one
    qint64 modifiedNs = 0;        ///< the file's modification time
};

/// The names ordered by the time each picture was taken (its file's modification time for a
/// picture that does not say), and by the list order of names (NameLess) where times are equal.
QStringList OrderByDate(std::vector<DatedName> pictures);

}  // namespace galvista
