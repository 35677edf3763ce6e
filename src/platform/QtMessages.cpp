#include <QCoreApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>
#include <QUrl>
#include <memory>

#include "common/ProductInfo.h"
#include "platform/QtPlatform.h"

namespace galvista {

namespace {
/// How long the opener's end is still its verdict on the target. Without a desktop it runs the
/// browser itself and ends only with it, whose end later says nothing about this request.
constexpr int kOpenerVerdictMs = 20000;
}  // namespace

void QtPlatform::messageBox(QWidget* owner, const QString& text) {
    const ReactivateOwner reactivate(owner);
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kAppTitle), text, QMessageBox::Ok,
                    owner);
    // File names go into messages: never read them as markup. They can be copied, for a path to
    // open by hand.
    box.setTextFormat(Qt::PlainText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box.exec();
}

QString OpenerFailure(int exitCode) {
    switch (exitCode) {
        case 1:
            return QCoreApplication::translate("galvista::Opener",
                                               "the address was not understood");
        case 2:
            return QCoreApplication::translate("galvista::Opener", "it does not exist");
        case 3:
            return QCoreApplication::translate("galvista::Opener",
                                               "no program to open it is installed");
        case 4:
            return QCoreApplication::translate("galvista::Opener",
                                               "the program that should open it failed to start");
        default:
            return QCoreApplication::translate("galvista::Opener",
                                               "the opener ended with status %1")
                .arg(exitCode);
    }
}

void QtPlatform::openUrl(const QString& target, std::function<void(const QString&)> failed) {
    // The desktop's own opener, run so that its verdict can be heard: Qt's openUrl only says
    // whether it could start one. Its output goes nowhere, so the browser it may start never
    // writes into a pipe that is gone.
    auto* opener = new QProcess(QCoreApplication::instance());
    opener->setProgram(QStringLiteral("xdg-open"));
    opener->setArguments({target});
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    auto listening = std::make_shared<bool>(true);
    auto report = [failed, listening](const QString& why) {
        if (!*listening) return;
        *listening = false;
        if (failed) failed(why);
    };
    QObject::connect(opener, &QProcess::errorOccurred, opener,
                     [opener, target, report](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart) return;
                         // No xdg-open: whatever Qt knows of the desktop.
                         if (!QDesktopServices::openUrl(QUrl(target)))
                             report(QCoreApplication::translate(
                                 "galvista::Opener", "no program to open it is installed"));
                         opener->deleteLater();
                     });
    QObject::connect(opener, &QProcess::finished, opener,
                     [opener, report, listening](int code, QProcess::ExitStatus status) {
                         if (status == QProcess::NormalExit && code != 0)
                             report(OpenerFailure(code));
                         *listening = false;
                         opener->deleteLater();
                     });
    QTimer::singleShot(kOpenerVerdictMs, opener, [listening] { *listening = false; });
    opener->start();
}

}  // namespace galvista
