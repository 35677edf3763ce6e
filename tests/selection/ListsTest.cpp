#include <QAccessible>
#include <QAccessibleInterface>
#include <QFrame>
#include <QHelpEvent>
#include <QListWidget>
#include <QTimer>
#include <QToolTip>

#include <cerrno>

#include "output/SourceFile.h"
#include "selection/PathText.h"
#include "selection/SelectionFixture.h"
#include "wizard/Form1.h"
#include "wizard/RunPage.h"

namespace galvista::test {
namespace {

using Lists = SelectionFixture;

QStringList Texts(ListBox* list) {
    return list->Texts();
}

TEST_F(Lists, EveryControlStandsInPlaceWithItsStartState) {
    const struct {
        const char* name;
        QRect pixels;
        const char* caption;
        bool enabled;
    } controls[] = {
        {"Label2(1)", {8, 0, 265, 17}, "Folder containing the desired images.", true},
        {"lblPath", {8, 17, 392, 19}, "", true},
        {"cmdBrowse", {403, 15, 53, 22}, "&Browse", true},
        {"lblUnselected", {8, 40, 209, 14}, "Unselected - (0) images", true},
        {"lblSelected", {247, 40, 209, 14}, "Selected - (0) images", true},
        {"List1", {8, 56, 209, 108}, nullptr, true},
        {"List2", {247, 56, 209, 108}, nullptr, true},
        {"cmdMove(0)", {220, 56, 25, 25}, ">", true},
        {"cmdMove(1)", {220, 80, 25, 25}, ">>", true},
        {"cmdMove(2)", {220, 112, 25, 25}, "<", true},
        {"cmdMove(3)", {220, 136, 25, 25}, "<<", true},
        {"Label1(0)", {10, 166, 63, 14}, "Prefix", false},
        {"Label1(1)", {168, 166, 43, 14}, "Start", false},
        {"txtPre", {10, 179, 151, 19}, "", false},
        {"txtStart", {168, 179, 49, 19}, "", false},
        {"cmdApply", {168, 202, 49, 21}, "Apply", false},
        {"picContainer", {272, 171, 168, 168}, nullptr, true},
        {"chkHTML", {169, 303, 102, 17}, "Create HTML", true},
        {"chkPreview", {169, 321, 102, 17}, "Preview", true},
    };
    for (const auto& c : controls) {
        auto* w = page->findChild<QWidget*>(c.name);
        ASSERT_NE(w, nullptr) << c.name;
        EXPECT_EQ(w->geometry(), c.pixels) << c.name;
        EXPECT_EQ(w->isEnabled(), c.enabled) << c.name;
        if (!c.caption) continue;
        QString text;
        if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
        if (auto* e = qobject_cast<QLineEdit*>(w)) text = e->text();
        EXPECT_EQ(text, c.caption) << c.name;
    }
    EXPECT_EQ(page->txtStart->maxLength(), 5);
    EXPECT_TRUE(page->chkHTML->isChecked());
    EXPECT_FALSE(page->chkPreview->isChecked());
    // The preview's drawing area, inside the border, is square: 164 pixels at 96 dpi.
    EXPECT_EQ(page->picContainer->contentsRect().size(), QSize(164, 164));
    EXPECT_EQ(page->imgPreview->objectName(), "imgPreview");
    EXPECT_TRUE(page->imgPreview->pixmap().isNull());
}

TEST_F(Lists, BrowsingListsTheFolderPicturesOnly) {
    for (const char* n : {"a.JPG", "b.gif", "c.bmp", "d.png", "e.jpeg", ".hidden.jpg", "f.Bmp"})
        Touch(n);
    ASSERT_TRUE(QDir(folder).mkdir("sub.jpg"));

    BrowseFolder();

    ASSERT_EQ(platform.folderCalls.size(), 1u);
    EXPECT_EQ(platform.folderCalls[0].title, "Select Image Folder");
    EXPECT_EQ(platform.folderCalls[0].initial, QDir::homePath());  // the first browse: at home
    EXPECT_EQ(form->FolderPath, folder + "/");
    EXPECT_EQ(page->lblPath->text(), folder);
    EXPECT_EQ(Texts(page->List1), QStringList({"a.JPG", "b.gif", "c.bmp", "f.Bmp"}));
    EXPECT_EQ(page->File1, Texts(page->List1));
    EXPECT_EQ(Headings(), "Unselected - (4) images | Selected - (0) images");
    EXPECT_EQ(Enabling(), "0000000");

    // The next dialog opens at the folder chosen last; the root keeps its single "/".
    Browse("/");
    EXPECT_EQ(platform.folderCalls[1].initial, folder);
    EXPECT_EQ(form->FolderPath, "/");
    EXPECT_EQ(page->lblPath->text(), "/");
}

// A long path keeps the folder's own name in view, whole in the tooltip; the next dialog still
// opens at the whole path. A name too long for its list shows whole in a tooltip.
TEST_F(Lists, LongNamesShowTheirEndAndWholeInATooltip) {
    QString path = folder;
    for (int i = 0; i < 6; ++i) path += QStringLiteral("/a rather long folder name %1").arg(i);
    path += "/Holiday pictures";
    ASSERT_TRUE(QDir().mkpath(path));
    const QString longName = QString("a").repeated(120) + ".jpg";
    QFile(path + "/" + longName).open(QIODevice::WriteOnly);
    QFile(path + "/short.jpg").open(QIODevice::WriteOnly);
    Browse(path);
    const QString shown = page->lblPath->text();
    EXPECT_TRUE(shown.endsWith(QString(QChar(0x2026)) + "/Holiday pictures"))
        << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(folder.left(4))) << shown.toStdString();
    EXPECT_LE(page->lblPath->fontMetrics().horizontalAdvance(shown),
              page->lblPath->contentsRect().width());
    EXPECT_EQ(page->lblPath->toolTip(), path);
    Browse(QString());  // cancelled
    EXPECT_EQ(platform.folderCalls.back().initial, path);

    ListBox* list = page->List1;
    ASSERT_EQ(list->count(), 2);
    const QPoint atLong = list->RowRect(Row(list, longName)).center();
    const QPoint atShort = list->RowRect(Row(list, "short.jpg")).center();
    EXPECT_EQ(list->ToolTipAt(atLong), longName);
    EXPECT_EQ(list->ToolTipAt(atShort), QString());
    // Through the event the desktop sends when the pointer rests there.
    QHelpEvent rest(QEvent::ToolTip, atLong, list->viewport()->mapToGlobal(atLong));
    QApplication::sendEvent(list->viewport(), &rest);
    EXPECT_EQ(QToolTip::text(), longName);
    QToolTip::hideText();
}

TEST(ElidePath, KeepsTheFoldersOwnName) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    const QFontMetrics m(font);
    const QString ell(QChar(0x2026));
    const QString path = "/home/someone/Pictures/2024/Summer holiday";
    EXPECT_EQ(ElidePath(path, m, m.horizontalAdvance(path)), path);
    const int room = m.horizontalAdvance("/home/som" + ell + "/Summer holiday");
    EXPECT_EQ(ElidePath(path, m, room), "/home/som" + ell + "/Summer holiday");
    // Only the name's room: the start goes entirely.
    EXPECT_EQ(ElidePath(path, m, m.horizontalAdvance(ell + "/Summer holiday")),
              ell + "/Summer holiday");
    // Not even that: the name itself loses its middle.
    const QString squeezed = ElidePath(path, m, m.horizontalAdvance("Summer holiday") - 10);
    EXPECT_TRUE(squeezed.startsWith("Sum") && squeezed.contains(ell) && squeezed.endsWith("ay"))
        << squeezed.toStdString();
    // A trailing separator is not the name.
    EXPECT_EQ(ElidePath(path + "/", m, m.horizontalAdvance(ell + "/Summer holiday/")),
              ell + "/Summer holiday/");
}

TEST_F(Lists, BrowsingAgainReadsTheFolderAfreshAndEmptiesTheSelection) {
    Touch("a.jpg");
    Touch("b.jpg");
    BrowseFolder();
    Click(page->cmdMove[1]);
    ASSERT_EQ(Enabling(), "1111110");

    Touch("c.jpg");
    ASSERT_TRUE(QFile::remove(folder + "/a.jpg"));
    BrowseFolder();
    EXPECT_EQ(Texts(page->List1), QStringList({"b.jpg", "c.jpg"}));
    EXPECT_EQ(page->List2->count(), 0);
    EXPECT_EQ(Headings(), "Unselected - (2) images | Selected - (0) images");
    EXPECT_EQ(Enabling(), "0000000");
}

TEST_F(Lists, CancellingTheDialogChangesNothing) {
    Touch("a.jpg");
    Touch("b.jpg");
    BrowseFolder();
    ClickRow(page->List1, 1);
    Click(page->cmdMove[0]);
    ClickRow(page->List1, 0);
    const QString before = Headings();

    Browse(QString());

    EXPECT_EQ(form->FolderPath, folder + "/");
    EXPECT_EQ(page->lblPath->text(), folder);
    EXPECT_EQ(Texts(page->List1), QStringList({"a.jpg"}));
    EXPECT_EQ(Texts(page->List2), QStringList({"b.jpg"}));
    EXPECT_EQ(page->List1->SelectedIndex(), 0);
    EXPECT_EQ(Headings(), before);
    EXPECT_EQ(Enabling(), "1111110");
}

TEST_F(Lists, AFolderThatVanishedBeforeTheListingGivesEmptyLists) {
    Touch("a.jpg");
    BrowseFolder();
    const QString gone = folder + "/gone";
    Browse(gone);  // never existed by the time it is listed
    EXPECT_EQ(form->FolderPath, gone + "/");
    EXPECT_EQ(page->List1->count(), 0);
    EXPECT_EQ(page->List2->count(), 0);
    EXPECT_EQ(Headings(), "Unselected - (0) images | Selected - (0) images");
    EXPECT_EQ(Enabling(), "0000000");
}

TEST_F(Lists, MovesFollowTheButtonsAndRefreshThePage) {
    for (const char* n : {"Zebra.jpg", "apple.bmp", "a.b.jpg"}) Touch(n);
    BrowseFolder();
    ASSERT_EQ(Texts(page->List1), QStringList({"a.b.jpg", "apple.bmp", "Zebra.jpg"}));

    // Nothing selected: nothing moves, but the page is refreshed all the same.
    page->lblSelected->setText("stale");
    Click(page->cmdMove[0]);
    EXPECT_EQ(page->List2->count(), 0);
    EXPECT_EQ(Headings(), "Unselected - (3) images | Selected - (0) images");

    ClickRow(page->List1, Row(page->List1, "Zebra.jpg"));
    Click(page->cmdMove[0]);
    ClickRow(page->List1, Row(page->List1, "apple.bmp"));
    Click(page->cmdMove[0]);
    EXPECT_EQ(Texts(page->List2), QStringList({"apple.bmp", "Zebra.jpg"}));
    EXPECT_EQ(page->List1->SelectedIndex(), -1);
    EXPECT_EQ(Headings(), "Unselected - (1) images | Selected - (2) images");
    EXPECT_EQ(Enabling(), "1111110");
    ASSERT_EQ(form->RenamePlan.size(), 2u);
    EXPECT_EQ(form->RenamePlan[0].OldName, "apple.bmp");
    EXPECT_EQ(form->RenamePlan[0].Extension, ".bmp");
    EXPECT_EQ(form->RenamePlan[1].OldName, "Zebra.jpg");
    EXPECT_EQ(form->RenamePlan[1].Extension, ".jpg");
    EXPECT_TRUE(form->RenamePlan[1].NewName.isEmpty());

    // A second ">" moves nothing until the user selects again.
    Click(page->cmdMove[0]);
    EXPECT_EQ(page->List1->count(), 1);

    // The selection of the receiving list is kept; the added entry is not selected.
    ClickRow(page->List2, Row(page->List2, "Zebra.jpg"));
    ClickRow(page->List1, 0);
    Click(page->cmdMove[0]);
    EXPECT_EQ(Texts(page->List2), QStringList({"a.b.jpg", "apple.bmp", "Zebra.jpg"}));
    EXPECT_EQ(page->List2->SelectedIndex(), 2);
    EXPECT_EQ(form->RenamePlan[0].Extension, ".b.jpg");

    // "<<" returns everything; the plan stays as it was while List2 is empty.
    Click(page->cmdMove[3]);
    EXPECT_EQ(Texts(page->List1), QStringList({"a.b.jpg", "apple.bmp", "Zebra.jpg"}));
    EXPECT_EQ(page->List2->SelectedIndex(), -1);
    EXPECT_EQ(Headings(), "Unselected - (3) images | Selected - (0) images");
    EXPECT_EQ(Enabling(), "0000000");
    EXPECT_EQ(form->RenamePlan.size(), 3u);

    // ">>" into an empty Selected list; Apply waits for both texts.
    Click(page->cmdMove[1]);
    EXPECT_EQ(Texts(page->List2), QStringList({"a.b.jpg", "apple.bmp", "Zebra.jpg"}));
    EXPECT_EQ(Headings(), "Unselected - (0) images | Selected - (3) images");
    EXPECT_EQ(Enabling(), "1111110");

    // "<" of the last selected entries leaves the plan and disables Apply.
    QTest::keyClicks(page->txtPre, "p");
    QTest::keyClicks(page->txtStart, "1");
    EXPECT_TRUE(page->cmdApply->isEnabled());
    for (int i = 0; i < 3; ++i) {
        ClickRow(page->List2, 0);
        Click(page->cmdMove[2]);
    }
    EXPECT_EQ(page->List2->count(), 0);
    EXPECT_EQ(form->RenamePlan.size(), 1u);  // rebuilt last while one entry was left
    EXPECT_EQ(Enabling(), "0000000");
}

TEST_F(Lists, NamesWithControlCharactersShowEscapedButStayThemselves) {
    // A terminal escape and a line break in a name must not change how the list looks, and the
    // escaped caption must not stand in for the name when it is moved, previewed or published.
    const QString escape = QStringLiteral("red\x1b[31m.jpg");
    const QString broken = QStringLiteral("two\nlines.bmp");
    Picture(escape, 40, 30);
    Picture(broken, 30, 40);
    BrowseFolder();
    QStringList captions;
    for (int i = 0; i < page->List1->count(); ++i) captions << page->List1->Caption(i);
    EXPECT_EQ(captions, QStringList({"red\\x1B[31m.jpg", "two\\x0Alines.bmp"}));
    EXPECT_EQ(Texts(page->List1), QStringList({escape, broken}));

    Click(page->cmdMove[1]);
    EXPECT_EQ(Texts(page->List2), QStringList({escape, broken}));
    ASSERT_EQ(form->RenamePlan.size(), 2u);
    EXPECT_EQ(form->RenamePlan[0].OldName, escape);
    EXPECT_EQ(form->RenamePlan[1].OldName, broken);

    // The preview reads the real file.
    page->chkPreview->click();
    ClickRow(page->List2, 1);
    EXPECT_FALSE(page->imgPreview->pixmap().isNull());
}

// A screen reader is told each entry by its caption, as an entry to pick (never as a check box or
// a text to edit), and which one is picked.
TEST_F(Lists, AScreenReaderReadsEachEntryAndTheOnePicked) {
    Picture(QStringLiteral("bell\x07.jpg"), 40, 30);
    Picture("b.jpg", 30, 40);
    Picture("c.bmp", 30, 40);
    BrowseFolder();
    ASSERT_EQ(page->List1->count(), 3);
    ClickRow(page->List1, 1);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(page->List1);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->childCount(), 3);
    const struct {
        QString name;
        bool selected;
    } expected[] = {{"b.jpg", false}, {"bell\\x07.jpg", true}, {"c.bmp", false}};
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        QAccessibleInterface* entry = list->child(row);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->text(QAccessible::Name), expected[row].name);
        const QAccessible::State state = entry->state();
        EXPECT_TRUE(state.selectable);
        EXPECT_EQ(bool(state.selected), expected[row].selected);
        EXPECT_FALSE(state.checkable);
        EXPECT_FALSE(state.editable);
    }
}

TEST_F(Lists, AMoveAllHoldsOffEveryOtherInputUntilItEnds) {
    QStringList names;
    for (int i = 0; i < 300; ++i) names << QStringLiteral("p%1.jpg").arg(i, 3, 10, QChar('0'));
    page->List1->SetSortedItems(names);
    ClickRow(page->List1, 5);
    bool fired = false, wasRunning = false;
    int leftInList1 = 0;
    // Runs on the first round of pending events inside the move: the user clicks "<<", selects an
    // entry and types, and code tries a second move.
    QTimer::singleShot(0, page, [&] {
        fired = true;
        wasRunning = page->MoveRunning();
        leftInList1 = page->List1->count();
        Click(page->cmdMove[3]);
        ClickRow(page->List2, 0);
        QTest::keyClicks(page->txtPre, "x");
        page->cmdMove_Click(2);
    });
    Click(page->cmdMove[1]);
    ASSERT_TRUE(fired);
    EXPECT_TRUE(wasRunning);
    EXPECT_EQ(leftInList1, 299) << "the window gets its events right after the first entry";
    EXPECT_FALSE(page->MoveRunning());
    EXPECT_EQ(page->List1->count(), 0);
    EXPECT_EQ(Texts(page->List2), names);
    EXPECT_EQ(page->List2->SelectedIndex(), -1);
    EXPECT_TRUE(page->txtPre->text().isEmpty());
    EXPECT_EQ(Headings(), "Unselected - (0) images | Selected - (300) images");
    EXPECT_FALSE(QApplication::overrideCursor());
    // Input reaches the page again afterwards.
    ClickRow(page->List2, 0);
    EXPECT_EQ(page->List2->SelectedIndex(), 0);
}

TEST_F(Lists, RestartEmptiesTheListsButKeepsTheFolder) {
    Touch("a.jpg");
    BrowseFolder();
    Click(page->cmdMove[1]);
    form->Initialize();
    EXPECT_EQ(page->List1->count() + page->List2->count(), 0);
    EXPECT_EQ(Headings(), "Unselected - (0) images | Selected - (0) images");
    EXPECT_EQ(page->lblPath->text(), folder);
    Browse(QString());
    EXPECT_EQ(platform.folderCalls.back().initial, folder);
}

// A .jpg whose first bytes the disk cannot give (EIO from a failing card) may be a thumbnail of
// ours: it is never offered as a picture, and the run names it as one that could not be read.
TEST_F(Lists, AJpegTheListingCannotReadIsNamedByTheRunNeverListed) {
    Picture("a.jpg", 40, 30);
    Picture("b.jpg", 40, 30);
    Picture("c.bmp", 40, 30);
    SetReadFault([](const QByteArray& path) {
        return path == "b.jpg" || path.endsWith("/b.jpg") ? EIO : 0;
    });
    BrowseFolder();
    EXPECT_EQ(Texts(page->List1), QStringList({"a.jpg", "c.bmp"}));
    Click(page->cmdMove[1]);
    FormFixture::Click(form->cmdWizard[WizardButton::Finish]);
    WaitForRun();
    SetReadFault(nullptr);

    RunPage* last = form->page5;
    EXPECT_EQ(last->lblInformation->text(),
              "1 picture(s) could not be read. The others have been written.");
    ASSERT_EQ(last->lstFailures->count(), 1);
    EXPECT_EQ(last->lstFailures->item(0)->text(),
              "b.jpg: could not be read: the disk reported an error");
    EXPECT_EQ(QDir(folder).entryList({"th_*"}), QStringList({"th_a.jpg", "th_c.jpg"}));
}

}  // namespace
}  // namespace galvista::test
