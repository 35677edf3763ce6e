#include "decoration/ProgramPictures.h"

#include <QImageReader>

// The pictures are compiled into a static library, whose resource object the linker would drop
// unless something refers to it; Q_INIT_RESOURCE must be used outside any namespace.
static void RegisterProgramPictures() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(assets);
        return true;
    }();
    (void)registered;
}

namespace galvista {

namespace {

// The pictures are PNG, which Qt reads itself: told so, and told not to guess, the reader loads
// none of the image plugins installed, which it otherwise loads all (to ask each what the file
// is) at a cost greater than that of building every page of the window.
QPixmap ReadPng(const QString& path) {
    QImageReader reader(path, "PNG");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

}  // namespace

QIcon ProgramIcon() {
    RegisterProgramPictures();
    QIcon icon;
    icon.addPixmap(ReadPng(QStringLiteral(":/galvista.png")));
    icon.addPixmap(ReadPng(QStringLiteral(":/galvista-128.png")));
    return icon;
}

QPixmap BannerPicture() {
    RegisterProgramPictures();
    return ReadPng(QStringLiteral(":/banner.png"));
}

}  // namespace galvista
