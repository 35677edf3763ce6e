/*
 * Drives the real folder dialog that QtPlatform::chooseFolder opens, and checks what it shows and
 * what it returns. RunDialog calls chooseFolder, which blocks in the dialog's modal event loop. A
 * timer running inside that loop finds the dialog once it is up and hands it to each test's
 * callback. The callback inspects or clicks the dialog, then must close it so that chooseFolder
 * can return.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "platform/QtPlatform.h"
#include "selection/SelectionFixture.h"

namespace galvista::test {
namespace {

/// Runs the real folder dialog, handing it to `drive` once it is up.
QString RunDialog(const QString& initial, const std::function<void(QFileDialog*)>& drive) {
    // The dialog gets a shown owner window that lives on the stack until chooseFolder returns.
    QWidget owner;
    owner.show();
    bool driven = false;
    std::function<void()> poll;
    // poll runs inside chooseFolder's modal loop, so the locals it captures by reference are still
    // alive. It re-arms itself every 10 ms until the active modal widget is a visible QFileDialog.
    poll = [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) {
            QTimer::singleShot(10, poll);
            return;
        }
        driven = true;
        drive(dialog);
    };
    // A zero delay queues the first poll for the first event-loop pass, which only comes once
    // chooseFolder is blocking.
    QTimer::singleShot(0, poll);
    QtPlatform platform;
    const QString chosen = platform.chooseFolder(&owner, "Select Image Folder", initial);
    // False means chooseFolder returned without its dialog ever becoming the visible active modal
    // widget.
    EXPECT_TRUE(driven);
    return chosen;
}

// Returns null when the dialog has no QLabel child named statusText.
QLabel* Status(QFileDialog* d) {
    return d->findChild<QLabel*>("statusText");
}

TEST(FolderDialog, OpensAtTheFolderAndReturnsItWhenConfirmed) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("pictures"));
    const QString start = dir.path() + "/pictures";
    const QString chosen = RunDialog(start, [&](QFileDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Select Image Folder");
        EXPECT_TRUE(d->isModal());
        EXPECT_TRUE(d->testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(d->fileMode(), QFileDialog::Directory);
        // Both sides go through QDir's absolutePath, so they are compared in the same cleaned
        // absolute form.
        EXPECT_EQ(QDir(d->directory()).absolutePath(), QDir(start).absolutePath());
        ASSERT_NE(Status(d), nullptr);
        EXPECT_EQ(Status(d)->text(), QDir(start).absolutePath());
        auto* box = d->findChild<QDialogButtonBox*>("buttonBox");
        ASSERT_NE(box, nullptr);
        QTest::mouseClick(box->button(QDialogButtonBox::Open), Qt::LeftButton);
        // If the click left the dialog open, closing it lets chooseFolder return, so the check
        // below fails instead of the test hanging.
        if (d->isVisible()) d->reject();
    });
    EXPECT_EQ(chosen, QDir(start).absolutePath());
}

TEST(FolderDialog, ATypedPathConfirmedWithEnterIsChosen) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("a/b"));
    const QString target = QDir(dir.path() + "/a/b").absolutePath();
    // Once absolute and once relative: "a/b" must resolve against the folder the dialog opened in,
    // dir.path(), so both spellings give target.
    for (const QString& typed : {target, QStringLiteral("a/b")}) {
        const QString chosen = RunDialog(dir.path(), [&](QFileDialog* d) {
            auto* edit = d->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(edit, nullptr);
            // Typed key by key into the focused name box, as the user does; then Enter confirms it.
            QApplication::setActiveWindow(d);
            // Typed keys reach the edit only while the dialog is the active window, so the test
            // waits for that before focusing.
            ASSERT_TRUE(QTest::qWaitForWindowActive(d));
            edit->setFocus();
            ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }, 2000));
            edit->selectAll();
            QTest::keyClicks(edit, typed);
            QTest::qWait(100);  // the folder's contents load meanwhile, as while a user types
            // Return goes to whichever widget holds focus at that moment, as a real key press
            // would, rather than straight to edit.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            if (d->isVisible()) d->reject();  // fail below rather than hang
        });
        EXPECT_EQ(chosen, target) << typed.toStdString();
    }
}

TEST(FolderDialog, TheStatusLineFollowsTheHighlightedFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("one/two"));
    const QString one = QDir(dir.path() + "/one").absolutePath();
    const QString chosen = RunDialog(dir.path(), [&](QFileDialog* d) {
        auto* view = d->findChild<QListView*>("listView");
        auto* model = d->findChild<QFileSystemModel*>();
        ASSERT_TRUE(view && model);
        // The folder's contents load in the background.
        auto indexOf = [&](const QString& path) {
            const QModelIndex i = model->index(path);
            // A row counts only once the model has it and the view has given it a non-empty
            // rectangle. Until then this returns an invalid index, so the clicks below always land
            // on a real row.
            return i.isValid() && !view->visualRect(i).isEmpty() ? i : QModelIndex();
        };
        ASSERT_TRUE(QTest::qWaitFor([&] { return indexOf(one).isValid(); }, 5000));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(indexOf(one)).center());
        EXPECT_EQ(Status(d)->text(), one);
        // The double click enters "one"; the status still names it, and its child "two" then
        // loads.
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {},
                           view->visualRect(indexOf(one)).center());
        EXPECT_EQ(Status(d)->text(), one);
        ASSERT_TRUE(QTest::qWaitFor([&] { return indexOf(one + "/two").isValid(); }, 5000));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(indexOf(one + "/two")).center());
        EXPECT_EQ(Status(d)->text(), one + "/two");
        d->reject();
    });
    // Cancelling after browsing returns an empty string, whatever folder was highlighted.
    EXPECT_EQ(chosen, "");
}

TEST(FolderDialog, WithoutAFolderItOpensAtHomeAndCancelGivesNothing) {
    const QString chosen = RunDialog("", [&](QFileDialog* d) {
        // With an empty initial folder, the dialog opens in the user's home directory.
        EXPECT_EQ(QDir(d->directory()).absolutePath(), QDir(QDir::homePath()).absolutePath());
        d->reject();
    });
    EXPECT_EQ(chosen, "");
}

}  // namespace
}  // namespace galvista::test
