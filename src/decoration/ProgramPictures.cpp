#include "decoration/ProgramPictures.h"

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

QIcon ProgramIcon() {
    RegisterProgramPictures();
    QIcon icon;
    icon.addFile(":/galvista.png", QSize(32, 32));
    icon.addFile(":/galvista-128.png", QSize(128, 128));
    return icon;
}

QPixmap BannerPicture() {
    RegisterProgramPictures();
    return QPixmap(":/banner.png");
}

}  // namespace galvista
