#include <QApplication>
#include <QScreen>
#include <cstdio>
#include <cstdlib>

#include "common/ProductInfo.h"
#include "common/Twips.h"
#include "decoration/ProgramPictures.h"
#include "platform/NoSettings.h"
#include "wizard/Form1.h"

int main(int argc, char** argv) {
    // Without a display Qt aborts with a long message; say it in one line instead.
    const bool platformChosen = std::getenv("QT_QPA_PLATFORM") != nullptr;
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!platformChosen && (!display || !*display) && (!wayland || !*wayland)) {
        std::fprintf(
            stderr,
            "galvista: no display found (DISPLAY is not set): start it from a desktop session\n");
        return 1;
    }

    QApplication app(argc, argv);
    galvista::KeepNoSettingsFile();
    QApplication::setApplicationName(QStringLiteral("Galvista"));
    QApplication::setApplicationVersion(QStringLiteral("4.0"));
    QApplication::setWindowIcon(galvista::ProgramIcon());
    if (QScreen* s = QApplication::primaryScreen()) {
        const double dpiX = s->logicalDotsPerInchX();
        const double dpiY = s->logicalDotsPerInchY();
        galvista::SetTwipsPerPixel(dpiX > 0 ? int(1440.0 / dpiX + 0.5) : 15,
                                   dpiY > 0 ? int(1440.0 / dpiY + 0.5) : 15);
    }

    galvista::Form1 form;
    form.show();
    return app.exec();
}
