/*
 * Tests the rename step of the selection page: files are listed, some are moved to the selected
 * list, a prefix and start number are typed, and Apply renames them. The Rename fixture builds
 * that state in one call and checks results against the disk, the relisted entries and the
 * messages the page reports. Each test file holds its own name as content, so the contents on disk
 * show whether any picture was lost or overwritten. The last test checks the two rename helpers
 * directly, without the page.
 */
#include <QDir>
#include <QFile>

#include "selection/SafeRename.h"
#include "selection/SelectionFixture.h"
#include "wizard/Form1.h"

namespace galvista::test {
namespace {

class Rename : public SelectionFixture {
  protected:
    /// Lists the folder, selects `selected` and types the prefix and start.
    void Prepare(const QStringList& all, const QStringList& selected, const QString& prefix,
                 const QString& start) {
        // Each file's content is its own name, which Content and ExpectEveryPictureKept rely on.
        for (const QString& n : all) Touch(n, n.toUtf8());
        BrowseFolder();
        // Moving one entry at a time makes the selected list's order follow the order of
        // `selected`.
        for (const QString& n : selected) {
            ClickRow(page->List1, Row(page->List1, n));
            Click(page->cmdMove[0]);
        }
        // keyClicks appends to whatever the boxes already hold, so callers that reuse the page
        // clear them first.
        QTest::keyClicks(page->txtPre, prefix);
        QTest::keyClicks(page->txtStart, start);
    }
    QByteArray Content(const QString& name) const {
        QFile f(folder + "/" + name);
        // A file that cannot be opened reads as "<missing>", so a comparison fails instead of
        // matching empty content.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    /// Every file's content names the file it was made as: nothing was lost or overwritten.
    void ExpectEveryPictureKept(const QStringList& originals) const {
        // Sorting both sides compares the lists as sets of names, ignoring the new file names.
        QStringList contents;
        for (const QString& n : OnDisk()) contents << QString::fromUtf8(Content(n));
        contents.sort();
        QStringList expected = originals;
        expected.sort();
        EXPECT_EQ(contents, expected);
    }
    QStringList Listed() const { return page->List1->Texts(); }
};

TEST_F(Rename, RenamesTheSelectionInListOrderAndListsTheFolderAgain) {
    // The selected list's order a, b, c decides the numbers 8, 9, 10, not the order of the
    // original names; z.jpg stays unselected and keeps its name.
    Prepare({"c.bmp", "a.jpg", "b.gif", "z.jpg"}, {"a.jpg", "b.gif", "c.bmp"}, "pic", "8");
    ASSERT_TRUE(page->cmdApply->isEnabled());
    Click(page->cmdApply);
    WaitForListing();

    EXPECT_EQ(OnDisk(), QStringList({"pic0008.jpg", "pic0009.gif", "pic0010.bmp", "z.jpg"}));
    EXPECT_EQ(Content("pic0009.gif"), "b.gif");
    EXPECT_EQ(Listed(), QStringList({"pic0008.jpg", "pic0009.gif", "pic0010.bmp", "z.jpg"}));
    EXPECT_EQ(page->List2->count(), 0);
    EXPECT_EQ(page->txtStart->text(), "");
    EXPECT_EQ(page->txtPre->text(), "pic");
    EXPECT_EQ(Headings(), "Unselected - (4) images | Selected - (0) images");
    // After the run the lists are relisted with nothing selected, so every rename control and
    // wizard button is off.
    EXPECT_EQ(Enabling(), "0000000");
    EXPECT_EQ(platform.messages, QStringList({"Finished"}));
    ASSERT_EQ(form->RenamePlan.size(), 3u);
    EXPECT_EQ(form->RenamePlan[2].NewName, "pic0010.bmp");
}

TEST_F(Rename, NumbersGrowPastFourDigitsAndExtensionsRunFromTheFirstDot) {
    Prepare({"a.jpg", "archive.tar.bmp", "c.gif"}, {"a.jpg", "archive.tar.bmp", "c.gif"}, "n",
            "9998");
    // With zero unselected entries the expected cap is 9999, so 9998 is kept as typed.
    EXPECT_EQ(page->txtStart->text(), "9998");  // no unselected entries: the cap lets it stand
    Click(page->cmdApply);
    WaitForListing();
    // The fourth digit pads to 9998 and 9999, and 10000 simply takes five digits; archive.tar.bmp
    // keeps ".tar.bmp" as its extension.
    EXPECT_EQ(OnDisk(), QStringList({"n10000.gif", "n9998.jpg", "n9999.tar.bmp"}));
}

TEST_F(Rename, AnExistingNameIsNeverReplacedAndLeavesAGap) {
    // p0001.jpg is unselected, so x.jpg's target is taken while y.jpg still gets p0002.jpg.
    Prepare({"x.jpg", "y.jpg", "p0001.jpg"}, {"x.jpg", "y.jpg"}, "p", "1");
    Click(page->cmdApply);
    WaitForListing();
    // Number 1 is not handed on to y.jpg: a refused name uses up its number.
    EXPECT_EQ(OnDisk(), QStringList({"p0001.jpg", "p0002.jpg", "x.jpg"}));
    EXPECT_EQ(Content("p0001.jpg"), "p0001.jpg");
    EXPECT_EQ(Content("p0002.jpg"), "y.jpg");
    EXPECT_EQ(Listed(), QStringList({"p0001.jpg", "p0002.jpg", "x.jpg"}));
    // The user is told which file kept its name.
    EXPECT_EQ(platform.messages, QStringList({SelectionPage::RenameReport(2, {"x.jpg"})}));
    EXPECT_EQ(platform.messages[0].toStdString(),
              "Finished: 1 of 2 file(s) renamed. These kept their names (the new name was taken "
              "or refused):\nx.jpg");
}

TEST_F(Rename, RefusedNamesFailOneByOneAndLoseNothing) {
    const struct {
        const char* why;
        QString prefix;
    } cases[] = {
        {"a prefix leading out of the folder", "../out"},
        {"a prefix naming a sub-folder", "sub/"},
        {"a name too long for the file system", QString(300, u'n')},
        {"a prefix that would hide the pictures from every listing", ".p"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case gets its own folder with an empty "sub" in it; the fixture's `folder` is
        // pointed there and the directory is removed when the iteration ends.
        QTemporaryDir fresh;
        folder = fresh.path();
        ASSERT_TRUE(QDir(folder).mkdir("sub"));
        // Cleared because Prepare appends to the boxes, and the previous case's prefix would
        // remain.
        page->txtPre->clear();
        page->txtStart->clear();
        platform.messages.clear();
        Prepare({"a.jpg", "b.jpg"}, {"a.jpg", "b.jpg"}, c.prefix, "1");
        Click(page->cmdApply);
        WaitForListing();
        EXPECT_EQ(OnDisk(), QStringList({"a.jpg", "b.jpg"}));
        EXPECT_TRUE(QDir(folder + "/sub").isEmpty());
        // "../out" would place out0001.jpg beside the test folder, so that spot is checked too.
        EXPECT_FALSE(QFile::exists(folder + "/../out0001.jpg"));
        EXPECT_EQ(Listed(), OnDisk());
        EXPECT_EQ(platform.messages,
                  QStringList({SelectionPage::RenameReport(2, {"a.jpg", "b.jpg"})}));
        EXPECT_TRUE(platform.messages[0].startsWith("Finished: 0 of 2 file(s) renamed."));
    }
}

TEST_F(Rename, AFileGoneMeanwhileIsSkippedAndTheBatchGoesOn) {
    Prepare({"a.jpg", "b.jpg", "c.jpg"}, {"a.jpg", "b.jpg", "c.jpg"}, "q", "5");
    // The file disappears after the listing, so the plan still includes b.jpg.
    ASSERT_TRUE(QFile::remove(folder + "/b.jpg"));
    Click(page->cmdApply);
    WaitForListing();
    // b.jpg's number 6 is used up, so c.jpg gets 7.
    EXPECT_EQ(OnDisk(), QStringList({"q0005.jpg", "q0007.jpg"}));
    EXPECT_EQ(Listed(), OnDisk());
    ExpectEveryPictureKept({"a.jpg", "c.jpg"});
}

TEST_F(Rename, ALongListOfKeptNamesIsCut) {
    QStringList kept;
    for (int i = 0; i < 40; ++i) kept << QStringLiteral("k%1.jpg").arg(i);
    // 50 planned and 40 kept means 10 renamed; the report is expected to name only the first 15
    // kept files (k0 to k14) and count the other 25.
    const QString text = SelectionPage::RenameReport(50, kept);
    EXPECT_TRUE(text.startsWith("Finished: 10 of 50 file(s) renamed.")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nk14.jpg\n... and 25 more.")) << text.toStdString();
    EXPECT_FALSE(text.contains("k15.jpg"));
}

// After a run and Restart the lists are empty, and so are the rename controls' uses: all off, and
// Apply, if reached anyway, renames nothing and reports nothing.
TEST_F(Rename, AfterRestartTheRenameControlsFollowTheEmptyLists) {
    Prepare({"a.jpg"}, {"a.jpg"}, "p", "1");
    // a.jpg is rewritten as a real picture after the listing, and the selection state stays as
    // Prepare left it.
    Picture("a.jpg", 20, 20);
    ASSERT_EQ(Enabling(), "1111111");
    ClickFinish();
    // The second Finish press acts as Restart and brings the wizard back to the selection step
    // with empty lists.
    ClickFinish();  // Restart
    ASSERT_EQ(form->CurrentStep, Step::Selection);
    EXPECT_EQ(Enabling(), "0000000");
    // The handler is called directly because the disabled button would ignore a click.
    page->cmdApply_Click();
    WaitForListing();
    EXPECT_TRUE(platform.messages.isEmpty());
    EXPECT_TRUE(QFile::exists(folder + "/a.jpg"));

    // Listing the folder again brings the controls back with the selection.
    BrowseFolder();
    ClickRow(page->List1, Row(page->List1, "a.jpg"));
    Click(page->cmdMove[0]);
    // Restart clears the lists but not the prefix and start boxes, so selecting again is enough to
    // re-enable everything.
    EXPECT_EQ(Enabling(), "1111111");  // the prefix and start typed before are kept
}

TEST_F(Rename, TheStartNumberIsCappedByTheUnselectedCount) {
    QStringList all;
    for (int i = 0; i < 21; ++i) all << QStringLiteral("f%1.jpg").arg(i, 2, 10, QChar('0'));
    // 21 files with one selected leave 20 unselected.
    Prepare(all, {"f00.jpg"}, "p", "");
    ASSERT_EQ(page->List1->count(), 20);
    QStringList seen;
    for (QChar ch : QStringLiteral("9990")) {
        QTest::keyClick(page->txtStart, ch.toLatin1());
        seen << page->txtStart->text();
    }
    // The first three keys stay as typed; the fourth would make 9990, which the expected values
    // cap at 9979, that is 9999 less the 20 unselected entries.
    EXPECT_EQ(seen, QStringList({"9", "99", "999", "9979"}));
    EXPECT_TRUE(page->cmdApply->isEnabled());
}

TEST_F(Rename, TheCapNeverGoesNegative) {
    Prepare({"a.jpg"}, {"a.jpg"}, "p", "");
    QStringList many;
    for (int i = 0; i < 10050; ++i) many << QStringLiteral("m%1.jpg").arg(i, 5, 10, QChar('0'));
    // 10050 unselected entries would push the cap below zero; the expected result is that it stops
    // at 0.
    page->List1->SetSortedItems(many);
    QTest::keyClicks(page->txtStart, "5");
    EXPECT_EQ(page->txtStart->text(), "0");
    page->txtStart->clear();
    // Clearing sets no number, so the cap does not turn the empty box into "0".
    EXPECT_EQ(page->txtStart->text(), "") << "an emptied box stays empty";
}

TEST_F(Rename, TheStartBoxTakesDigitsAndTheColonOnly) {
    Prepare({"a.jpg", "b.jpg"}, {"a.jpg", "b.jpg"}, "k", "");
    // Letters, the dash and the dot are dropped as typed; digits and the colon are kept.
    QTest::keyClicks(page->txtStart, "a-.1x2:3");
    EXPECT_EQ(page->txtStart->text(), "12:3");
    Click(page->cmdApply);
    WaitForListing();
    // With the box at "12:3" the numbering is expected to start at 12.
    EXPECT_EQ(OnDisk(), QStringList({"k0012.jpg", "k0013.jpg"}));
}

TEST_F(Rename, ApplyNeedsBothTexts) {
    Prepare({"a.jpg"}, {"a.jpg"}, "p", "1");
    EXPECT_TRUE(page->cmdApply->isEnabled());
    page->txtPre->selectAll();
    // Removing the prefix alone turns Apply off, and a single typed character turns it back on.
    QTest::keyClick(page->txtPre, Qt::Key_Backspace);
    EXPECT_FALSE(page->cmdApply->isEnabled());
    QTest::keyClicks(page->txtPre, "r");
    EXPECT_TRUE(page->cmdApply->isEnabled());
    page->txtStart->selectAll();
    QTest::keyClick(page->txtStart, Qt::Key_Backspace);
    EXPECT_FALSE(page->cmdApply->isEnabled());
}

TEST(SafeRename, NeverReplacesEitherWay) {
    QTemporaryDir dir;
    const QString f = dir.path();
    auto write = [&](const QString& n) {
        QFile file(f + "/" + n);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(n.toUtf8());
    };
    auto read = [&](const QString& n) {
        QFile file(f + "/" + n);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    // Both helpers share one signature and go through the same cases, each starting from the files
    // a, b and c.
    for (auto* rename : {&RenameNoReplace, &RenameByLink}) {
        for (const char* n : {"a", "b", "c"}) write(n);
        // A false result must leave both files with their contents untouched, as the reads that
        // follow check.
        EXPECT_FALSE(rename(f, "a", "b"));  // exists
        EXPECT_EQ(read("a"), "a");
        EXPECT_EQ(read("b"), "b");
        EXPECT_FALSE(rename(f, "a", "a"));
        // A target leading out of the folder is refused like an existing one.
        EXPECT_FALSE(rename(f, "a", "../a2"));
        EXPECT_FALSE(rename(f, "gone", "d"));
        EXPECT_FALSE(QFile::exists(f + "/d"));
        EXPECT_TRUE(rename(f, "c", "d"));
        EXPECT_FALSE(QFile::exists(f + "/c"));
        EXPECT_EQ(read("d"), "c");
        // Removing the remaining files lets the next helper start from a, b and c again.
        for (const char* n : {"a", "b", "d"}) QFile::remove(f + "/" + n);
    }
}

}  // namespace
}  // namespace galvista::test
