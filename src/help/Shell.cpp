#include "help/Shell.h"

#include <sys/stat.h>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QPixmap>
#include <QtEndian>
#include <cerrno>

#include "platform/Platform.h"

namespace galvista {

void ShellDef(QWidget* owner, const QString& target, const QString& what, const QString& byHand) {
    const QPointer<QWidget> window(owner);
    CurrentPlatform().openUrl(target, [window, what, byHand](const QString& why) {
        // The answer may come after the window has gone.
        if (window) CurrentPlatform().messageBox(window, OpenFailedText(what, why, byHand));
    });
}

QString OpenFailedText(const QString& what, const QString& why, const QString& byHand) {
    return QCoreApplication::translate("galvista::Opener",
                                       "%1 could not be opened: %2.\n\nTo open it by hand, copy "
                                       "this:\n%3")
        .arg(what, why, byHand);
}

bool FileExists(const QString& path) {
    if (path.isEmpty()) return false;
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) == 0) return true;
    // Only "no such file" (or a folder on the way that is a file) means absent.
    return errno != ENOENT && errno != ENOTDIR;
}

namespace {

// Cursor files share the icon file's layout: a six-byte header (reserved, type 2 for a cursor,
// image count) and a sixteen-byte entry per image whose bytes 4..7 hold the hot spot.
constexpr qint64 kMaxCursorFile = 1 << 20;

QPoint ReadHotSpot(const QByteArray& bytes, const QSize& imageSize) {
    if (bytes.size() < 22) return {};
    const auto* d = reinterpret_cast<const uchar*>(bytes.constData());
    if (qFromLittleEndian<quint16>(d + 2) != 2) return {};  // an icon: no hot spot
    const int x = qFromLittleEndian<quint16>(d + 6 + 4);
    const int y = qFromLittleEndian<quint16>(d + 6 + 6);
    if (x >= imageSize.width() || y >= imageSize.height()) return {};
    return {x, y};
}

}  // namespace

std::optional<QCursor> LoadCursorFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxCursorFile) return std::nullopt;
    const QByteArray bytes = file.readAll();
    file.close();

    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull()) {
        // Qt reads cursor files through its icon reader, which wants the format named.
        QImageReader named(path, "cur");
        image = named.read();
    }
    if (image.isNull() || image.width() > 256 || image.height() > 256) return std::nullopt;
    const QPoint hot = ReadHotSpot(bytes, image.size());
    return QCursor(QPixmap::fromImage(image), hot.x(), hot.y());
}

}  // namespace galvista
