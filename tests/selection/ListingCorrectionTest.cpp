// The list shows a folder's pictures by their names first; the first bytes of its .jpg files,
// read afterwards, correct it in place: the program's own thumbnails the names did not tell leave
// it, files left out by their names that are not ours come back, and what the user chose stays.

#include <QDir>
#include <QListWidget>

#include <atomic>
#include <chrono>
#include <thread>

#include "output/SourceFile.h"
#include "selection/SelectionFixture.h"
#include "support/EngineSupport.h"
#include "wizard/Form1.h"
#include "wizard/RunPage.h"

namespace galvista::test {
namespace {

/// While set, every read of a file's bytes waits: the listing's check of the first bytes is held.
std::atomic<bool> gHeld{false};

int HoldReads(const QByteArray&) {
    while (gHeld.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 0;
}

class ListingCorrection : public SelectionFixture {
  protected:
    void TearDown() override {
        Release();
        SelectionFixture::TearDown();
    }
    /// Holds the check of the first bytes until Release.
    static void Hold() {
        gHeld.store(true);
        SetReadFault(HoldReads);
    }
    static void Release() {
        gHeld.store(false);
        SetReadFault(nullptr);
    }
    /// Browses to the folder and waits only until List1 shows the names.
    void BrowseForNames() {
        platform.onChooseFolder = [this](QWidget*, const QString&, const QString&) {
            return folder;
        };
        FormFixture::Click(page->cmdBrowse);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page->NamesPending(); }, 60000))
            << "the names never came";
    }
    /// A thumbnail an earlier run made, under `name`.
    void Stamped(const QString& name) { Touch(name, EarlierThumbnailBytes(MakeImage(8, 8))); }
    /// A plain JPEG picture of the user's.
    void Photo(const QString& name) { Touch(name, JpegBytes(MakeImage(40, 30))); }
    static void Select(ListBox* list, const QString& name) {
        const QStringList names = list->Texts();
        ASSERT_EQ(names.count(name), 1) << name.toStdString();
        list->setCurrentRow(int(names.indexOf(name)));
    }
    static QString Selected(ListBox* list) {
        const int row = list->SelectedIndex();
        return row < 0 ? QString() : list->Name(row);
    }
};

// A thumbnail renamed by hand is named like no picture's: it shows until its first bytes are
// read, then leaves List1, and List2 if it was moved there meanwhile; a file of the user's named
// like a thumbnail (a prefix before another picture's name) but not made by this program is left
// out at first and then listed in its place. The selected entry stays selected throughout.
TEST_F(ListingCorrection, FirstBytesCorrectTheNamesKeepingTheSelection) {
    Photo("a.jpg");
    Photo("b.jpg");
    Photo("c.gif");
    Photo("th_b.jpg");  // the user's own picture, whatever its name suggests
    Stamped("th_a.jpg");
    Stamped("renamed.JPG");
    Stamped("zz_from_gone.jpg");
    Hold();
    BrowseForNames();
    EXPECT_EQ(page->List1->Texts(),
              QStringList({"a.jpg", "b.jpg", "c.gif", "renamed.JPG", "zz_from_gone.jpg"}));
    EXPECT_EQ(Headings(), "Unselected - (5) images | Selected - (0) images");
    EXPECT_TRUE(page->Listing());
    Select(page->List1, "zz_from_gone.jpg");
    FormFixture::Click(page->cmdMove[0]);
    Select(page->List1, "c.gif");

    Release();
    WaitForListing();
    EXPECT_EQ(page->List1->Texts(), QStringList({"a.jpg", "b.jpg", "c.gif", "th_b.jpg"}));
    EXPECT_TRUE(page->List2->Texts().isEmpty());
    EXPECT_EQ(Selected(page->List1), "c.gif");
    EXPECT_EQ(page->List1->currentRow(), 2);
    EXPECT_EQ(Headings(), "Unselected - (4) images | Selected - (0) images");
    EXPECT_EQ(page->File1, QStringList({"a.jpg", "b.jpg", "c.gif", "th_b.jpg"}));
    EXPECT_EQ(Enabling().left(2), "00");
}

// More entries than are taken one at a time: the list is filled afresh, the selection, the
// current entry and the entry at the top of the view kept by name.
TEST_F(ListingCorrection, ManyCorrectionsKeepTheSelectionAndTheView) {
    const struct {
        const char* what;
        bool stamped;  // the files named like thumbnails: ours, or the user's
    } cases[] = {{"300 thumbnails whose pictures are gone leave", true},
                 {"300 pictures named like thumbnails come back", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        QStringList pictures;
        for (int i = 0; i < 300; ++i) {
            const QString picture = QStringLiteral("p%1.jpg").arg(i, 3, 10, QChar(u'0'));
            Photo(picture);
            pictures << picture;
            // Ours, named by no listed picture: the pictures are "p…", the thumbnails "x_q…".
            const QString other =
                QStringLiteral("x_%1%2.jpg").arg(c.stamped ? "q" : "p").arg(i, 3, 10, QChar(u'0'));
            if (c.stamped)
                Stamped(other);
            else
                Photo(other);
            if (!c.stamped) pictures << other;
        }
        pictures.sort();
        Hold();
        BrowseForNames();
        const int shown = page->List1->count();
        EXPECT_EQ(shown, c.stamped ? 600 : 300);
        Select(page->List1, "p150.jpg");
        page->List1->ScrollToRow(140, QAbstractItemView::PositionAtTop);
        QApplication::processEvents();
        const QModelIndex top = page->List1->indexAt(QPoint(0, 0));
        ASSERT_TRUE(top.isValid());
        const QString topName = page->List1->Name(top.row());

        Release();
        WaitForListing();
        QApplication::processEvents();
        EXPECT_EQ(page->List1->Texts(), pictures);
        EXPECT_EQ(Selected(page->List1), "p150.jpg");
        EXPECT_EQ(page->List1->Name(page->List1->currentRow()), "p150.jpg");
        EXPECT_EQ(page->List1->Name(page->List1->indexAt(QPoint(0, 0)).row()), topName);
    }
}

// Finish pressed while the first bytes are still read waits for them: a renamed thumbnail that
// was moved to List2 meanwhile is never published, nor made a thumbnail of.
TEST_F(ListingCorrection, FinishWaitsForTheFirstBytes) {
    Photo("a.jpg");
    Stamped("renamed.jpg");
    Hold();
    BrowseForNames();
    FormFixture::Click(page->cmdMove[1]);
    EXPECT_EQ(page->List2->Texts(), QStringList({"a.jpg", "renamed.jpg"}));
    FormFixture::Click(form->cmdWizard[WizardButton::Finish]);
    QApplication::processEvents();
    EXPECT_FALSE(form->Running());
    EXPECT_EQ(form->CurrentStep, Step::Selection);
    // The window takes no other press meanwhile.
    FormFixture::Click(page->cmdMove[3]);
    EXPECT_EQ(page->List2->count(), 2);

    Release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->CurrentStep == Step::Run; }, 60000));
    WaitForRun();
    EXPECT_EQ(QDir(folder).entryList({"th_*"}), QStringList({"th_a.jpg"}));
    EXPECT_EQ(form->page5->lstFailures->count(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Next waits the same way, and the selection it counts is the corrected one.
TEST_F(ListingCorrection, NextWaitsForTheFirstBytes) {
    Photo("a.jpg");
    Photo("b.jpg");
    Stamped("renamed.jpg");
    Hold();
    BrowseForNames();
    FormFixture::Click(page->cmdMove[1]);
    FormFixture::Click(form->cmdWizard[WizardButton::Next]);
    QApplication::processEvents();
    EXPECT_EQ(form->CurrentStep, Step::Selection);
    Release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->CurrentStep == Step::Thumbnails; }, 60000));
    EXPECT_EQ(form->ImageCount, 2);
    EXPECT_EQ(form->SelectedNames(), QStringList({"a.jpg", "b.jpg"}));
}

// A press that waited is dropped when the correction leaves nothing chosen.
TEST_F(ListingCorrection, AWaitingPressIsDroppedWhenNothingIsLeftChosen) {
    Photo("a.jpg");
    Stamped("renamed.jpg");
    Hold();
    BrowseForNames();
    Select(page->List1, "renamed.jpg");
    FormFixture::Click(page->cmdMove[0]);
    FormFixture::Click(form->cmdWizard[WizardButton::Next]);
    Release();
    WaitForListing();
    QApplication::processEvents();
    EXPECT_EQ(form->CurrentStep, Step::Selection);
    EXPECT_EQ(page->List1->Texts(), QStringList({"a.jpg"}));
    EXPECT_EQ(page->List2->count(), 0);
    EXPECT_EQ(Enabling().left(2), "00");
}

}  // namespace
}  // namespace galvista::test
