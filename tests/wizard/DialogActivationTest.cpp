#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <functional>

#include "platform/QtPlatform.h"
#include "support/QtPrinters.h"

namespace galvista::test {
namespace {

// Each dialog of the real platform gives the keyboard back to the window it was opened from, as
// a window manager would: without one, the keys would otherwise go nowhere after the dialog.
TEST(DialogActivation, TheOwnerIsTheActiveWindowAgainAfterEachDialog) {
    QWidget owner;
    owner.resize(200, 100);
    owner.show();
    QApplication::setActiveWindow(&owner);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    QtPlatform platform;
    const std::pair<const char*, std::function<void()>> dialogs[] = {
        {"message box", [&] { platform.messageBox(&owner, "text"); }},
        {"folder chooser", [&] { platform.chooseFolder(&owner, "Select Image Folder", ""); }},
    };
    for (const auto& [name, open] : dialogs) {
        SCOPED_TRACE(name);
        // Closed as soon as it is up, with the focus on another window meanwhile (a bare X
        // server leaves it nowhere when the dialog goes).
        bool closed = false;
        std::function<void()> poll = [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || !dialog->isVisible()) {
                QTimer::singleShot(10, poll);
                return;
            }
            QApplication::setActiveWindow(nullptr);
            dialog->reject();
            closed = true;
        };
        QTimer::singleShot(0, poll);
        open();
        EXPECT_TRUE(closed);
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &owner; }, 2000))
            << "active: " << (QApplication::activeWindow() ? "another window" : "none");
    }
}

}  // namespace
}  // namespace galvista::test
