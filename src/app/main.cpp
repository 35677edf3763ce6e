#include <QApplication>
#include <QCoreApplication>
#include <QScreen>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/AppOptions.h"
#include "common/Translations.h"
#include "common/Twips.h"
#include "decoration/ProgramPictures.h"
#include "platform/NoSettings.h"
#include "wizard/Form1.h"

namespace {

// Prints a text of the program in the encoding of the locale.
void Put(std::FILE* to, const std::string& text) {
    std::fputs(QString::fromStdString(text).toLocal8Bit().constData(), to);
}

// What is said before the window's application exists (the help, the version, the missing
// display) is in the user's language too: an application object of its own loads the
// translations for it and is gone before the window's is made.
template <typename Text>
int SayAndEnd(int argc, char** argv, std::FILE* to, Text text, int status) {
    QCoreApplication app(argc, argv);
    galvista::InstallProgramTranslations(QStringLiteral(GALVISTA_TRANSLATIONS));
    Put(to, text());
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    // --help, --version and mistakes are answered without a display. Qt's own options (-style,
    // -platform ...) are left to QApplication, which removes them before the folder is read.
    QStringList given;
    for (int i = 1; i < argc; ++i) given.push_back(QString::fromLocal8Bit(argv[i]));
    galvista::app::AppArguments args = galvista::app::ParseAppArguments(given);
    if (args.help) return SayAndEnd(argc, argv, stdout, galvista::app::AppUsage, 0);
    if (args.version) {
        return SayAndEnd(
            argc, argv, stdout, [] { return galvista::app::AppVersion(GALVISTA_VERSION); }, 0);
    }

    // Without a display Qt aborts with a long message; say it in one line instead.
    const bool platformChosen = std::getenv("QT_QPA_PLATFORM") != nullptr;
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!platformChosen && (!display || !*display) && (!wayland || !*wayland)) {
        // A mistake on the command line is said first, as it is with a display: the arguments
        // are read as the window's application would leave them, Qt's own options taken out.
        const galvista::app::AppArguments left =
            galvista::app::ParseAppArguments(galvista::app::WithoutQtOptions(given));
        if (!left.error.empty()) {
            // Read again inside, once the translations are in.
            return SayAndEnd(
                argc, argv, stderr,
                [&given] {
                    return "galvista: " +
                           galvista::app::ParseAppArguments(galvista::app::WithoutQtOptions(given))
                               .error +
                           "\n" + galvista::app::TryHelp() + "\n";
                },
                2);
        }
        return SayAndEnd(
            argc, argv, stderr, [] { return "galvista: " + galvista::app::NoDisplay() + "\n"; }, 1);
    }

    QApplication app(argc, argv);
    galvista::KeepNoSettingsFile();
    // The build tree keeps the translations in a folder beside the program; an installed program
    // finds them under share.
    galvista::InstallProgramTranslations(QStringLiteral(GALVISTA_TRANSLATIONS));
    QApplication::setApplicationName(QStringLiteral("Galvista"));
    QApplication::setApplicationVersion(QStringLiteral("4.0"));
    QApplication::setWindowIcon(galvista::ProgramIcon());
    if (QScreen* s = QApplication::primaryScreen())
        galvista::SetTwipsPerPixelFromDpi(s->logicalDotsPerInchX(), s->logicalDotsPerInchY());

    // Read again after Qt took its own options out.
    args = galvista::app::ParseAppArguments(QApplication::arguments().mid(1));
    if (!args.error.empty()) {
        Put(stderr, "galvista: " + args.error + "\n" + galvista::app::TryHelp() + "\n");
        return 2;
    }

    // The window paints page 1 first; the other pages are made and the folder is listed after
    // that, the folder off the window's thread.
    galvista::Form1 form(nullptr, galvista::Form1::Build::PageOneFirst);
    form.show();
    if (!args.folder.isEmpty()) form.OpenFolderOnceShown(args.folder);
    return app.exec();
}
