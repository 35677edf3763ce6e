// One process's way to its window's first paint, for selection_bench, which starts it and times
// it from before the start. Built twice: first_paint_minimal is the least a Qt program with a
// window of that size does (Qt alone: an empty widget, shown; given a text, a label showing it
// in Qt's default font, which costs Qt's font database on top); first_paint_galvista starts the
// program's window as galvista does (src/app/main.cpp), the folder given opened once the event
// loop runs. Each prints the monotonic clock in nanoseconds once its window is painted and put
// on the screen, then ends at once.
//
//   first_paint_minimal WIDTH HEIGHT [TEXT]
//   first_paint_galvista FOLDER

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#ifndef GALVISTA_FIRST_PAINT_MINIMAL
#include <QScreen>

#include "common/Translations.h"
#include "common/Twips.h"
#include "decoration/ProgramPictures.h"
#include "platform/NoSettings.h"
#include "wizard/Form1.h"
#endif

namespace {

/// Ends the process once `window` is painted: its first paint event starts the repaint of the
/// whole window, and the timer runs once that repaint has been drawn and put on the screen.
class FirstPaint : public QObject {
  public:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, [] {
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                std::printf("%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL +
                                          static_cast<long long>(now.tv_nsec));
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return false;
    }

  private:
    bool m_seen = false;
};

}  // namespace

int main(int argc, char** argv) {
#ifdef GALVISTA_FIRST_PAINT_MINIMAL
    if (argc != 3 && argc != 4) return 2;
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(std::atoi(argv[1]), std::atoi(argv[2]));
    if (argc == 4) (new QLabel(QString::fromLocal8Bit(argv[3]), &window))->move(8, 8);
    FirstPaint watch;
    window.installEventFilter(&watch);
    window.show();
    return app.exec();
#else
    if (argc != 2) return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QApplication app(argc, argv);
    galvista::KeepNoSettingsFile();
    const QString programDir = QApplication::applicationDirPath();
    galvista::InstallTranslations({programDir + QStringLiteral("/../src/translations")});
    QApplication::setApplicationName(QStringLiteral("Galvista"));
    QApplication::setWindowIcon(galvista::ProgramIcon());
    if (QScreen* s = QApplication::primaryScreen())
        galvista::SetTwipsPerPixelFromDpi(s->logicalDotsPerInchX(), s->logicalDotsPerInchY());
    galvista::Form1 form(nullptr, galvista::Form1::Build::PageOneFirst);
    FirstPaint watch;
    form.installEventFilter(&watch);
    form.show();
    form.OpenFolderOnceShown(folder);
    return app.exec();
#endif
}
