#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>

#include "output/FolderLock.h"
#include "selection/SelectionPage.h"
#include "support/FormFixture.h"
#include "wizard/RunController.h"
#include "wizard/RunPage.h"

namespace galvista::test {
namespace {

class RunPageTest : public FormFixture {
  protected:
    void SetUp() override {
        FormFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        form->FolderPath = dir.path() + "/";
    }
    void Select(const QStringList& names) {
        for (const auto& n : names) form->page1->List2->addItem(n);
        form->Manipulate_Wizard_Buttons();
    }
    QStringList Files() const {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    QTemporaryDir dir;
};

TEST_F(RunPageTest, ASuccessfulRunEndsWithTheUsualTexts) {
    WritePicture(dir.path(), "a.jpg", 300, 200);
    WritePicture(dir.path(), "b.gif", 20, 40);
    WritePicture(dir.path(), "c.bmp");
    Select({"a.jpg", "b.gif", "c.bmp"});
    ClickFinish();

    RunPage* p = form->page5;
    EXPECT_EQ(p->lblInformation->text(), "File(s) have been writen.");
    EXPECT_EQ(p->lblInstructions->text(), "Select \"Restart\" to begin a new session.");
    EXPECT_EQ(p->lblWorking->text(), "Writing HMTL Document(s)...     (3 of 3)");
    EXPECT_FALSE(p->lblWorking->isVisible());
    EXPECT_FALSE(p->picProgress->isVisible());
    EXPECT_FALSE(p->lstFailures->isVisible());
    EXPECT_EQ(p->ProgressTwips(), 1);
    EXPECT_EQ(Files(), QStringList({"Thumb001.html", "Thumb002.html", "Thumb003.html", "a.jpg",
                                    "b.gif", "c.bmp", "th_a.jpg", "th_b.jpg", "th_c.jpg"}));
    ASSERT_EQ(form->Images.size(), 3u);
    EXPECT_EQ(form->Images[0].ThumbWidth, 150);
    EXPECT_EQ(form->Images[0].ThumbHeight, 100);
    EXPECT_EQ(form->Images[1].FileName, "b.gif");
    EXPECT_EQ(QImageReader(dir.path() + "/th_b.jpg").size(), QSize(75, 150));
}

TEST_F(RunPageTest, FailuresAreCountedAndListedNotReportedAsSuccess) {
    WritePicture(dir.path(), "a.jpg");
    QFile bad(dir.path() + "/b.jpg");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("this is not a picture");
    bad.close();
    Select({"a.jpg", "b.jpg"});
    Click(form->page1->chkHTML);  // thumbnails only
    ClickFinish();

    RunPage* p = form->page5;
    EXPECT_EQ(p->lblInformation->text(),
              "1 picture(s) could not be read. The others have been written.");
    EXPECT_EQ(p->lblSummary->text(), "1 thumbnail(s) written, 0 already up to date");
    EXPECT_EQ(p->lblInstructions->text(), "Select \"Restart\" to begin a new session.");
    ASSERT_TRUE(p->lstFailures->isVisible());
    ASSERT_EQ(p->lstFailures->count(), 1);
    // In plain words; the decoder's own in the tooltip.
    EXPECT_EQ(p->lstFailures->item(0)->text(), "b.jpg: could not be read: not a JPEG picture");
    EXPECT_TRUE(p->lstFailures->item(0)->toolTip().startsWith("b.jpg: Not a JPEG file"))
        << p->lstFailures->item(0)->toolTip().toStdString();
    EXPECT_TRUE(form->cmdWizard[WizardButton::Finish]->isEnabled());
    EXPECT_EQ(Files(), QStringList({"a.jpg", "b.jpg", "th_a.jpg"}));
    // Exit takes presses again a moment after the run (not at once: see below).
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return form->cmdWizard[WizardButton::Exit]->isEnabled(); }, 3000));

    // Restart and a second run in the same session: every picture fails this time.
    ClickFinish();
    Select({"b.jpg"});
    ClickFinish();
    EXPECT_EQ(p->lblInformation->text(),
              "1 picture(s) could not be read. No thumbnail was written.");
    EXPECT_EQ(p->lstFailures->count(), 1);
    // Nothing was written: no folder to name, nothing to open.
    EXPECT_FALSE(p->lblFolder->isVisible());
    EXPECT_FALSE(p->cmdOpen->isVisible());

    // And a third, clean one.
    ClickFinish();
    Select({"a.jpg"});
    ClickFinish();
    EXPECT_EQ(p->lblInformation->text(), "File(s) have been writen.");
    EXPECT_FALSE(p->lstFailures->isVisible());
}

// Publishing an unchanged folder again writes nothing, and says so as the success it is: the
// gallery is there to open, and the counts say what happened.
TEST_F(RunPageTest, AnUpToDateRepublishOffersTheGalleryAndCounts) {
    WritePicture(dir.path(), "a.jpg");
    WritePicture(dir.path(), "b.gif");
    WritePicture(dir.path(), "c.bmp");
    RunPage* p = form->page5;
    Select({"a.jpg", "b.gif", "c.bmp"});
    ClickFinish();
    EXPECT_EQ(p->lblSummary->text(),
              "3 thumbnail(s) written, 0 already up to date; 3 pages written, 0 unchanged");
    ClickFinish();  // Restart
    Select({"a.jpg", "b.gif", "c.bmp"});
    ClickFinish();
    EXPECT_EQ(p->lblInformation->text(), "File(s) have been writen.");
    ASSERT_TRUE(p->lblSummary->isVisible());
    EXPECT_EQ(p->lblSummary->text(),
              "0 thumbnail(s) written, 3 already up to date; 0 pages written, 3 unchanged");
    // The counts stand under the fixed text, never over it.
    EXPECT_GE(p->lblSummary->y(),
              p->lblInformation->y() + p->lblInformation->fontMetrics().height());
    ASSERT_TRUE(p->cmdOpen->isVisible());
    EXPECT_EQ(p->cmdOpen->text(), "&Open Gallery");
    EXPECT_TRUE(p->lblFolder->isVisible());
    Click(p->cmdOpen);
    EXPECT_EQ(platform.openedUrls,
              QStringList{
                  QUrl::fromLocalFile(dir.path() + "/Thumb001.html").toString(QUrl::FullyEncoded)});

    // Fewer pictures: the pages of the larger gallery go with the thumbnails it no longer shows,
    // and the counts say so.
    ClickFinish();
    Select({"a.jpg"});
    ClickFinish();
    EXPECT_EQ(p->lblSummary->text(),
              "0 thumbnail(s) written, 1 already up to date; 1 page written, 0 unchanged, 2 "
              "removed; 2 unused thumbnail(s) removed");
    EXPECT_EQ(Files(), QStringList({"Thumb001.html", "a.jpg", "b.gif", "c.bmp", "th_a.jpg"}));
}

// A thumbnail that cannot take its name is a file that could not be written, not a picture
// that could not be read.
TEST_F(RunPageTest, AFileThatCannotBeWrittenIsSaidAsSuch) {
    WritePicture(dir.path(), "a.jpg");
    WritePicture(dir.path(), "b.jpg");
    ASSERT_TRUE(QDir(dir.path()).mkdir("th_b.jpg"));
    Select({"a.jpg", "b.jpg"});
    Click(form->page1->chkHTML);  // thumbnails only
    ClickFinish();
    RunPage* p = form->page5;
    EXPECT_EQ(p->lblInformation->text(),
              "1 file(s) could not be written. The others have been written.");
    ASSERT_EQ(p->lstFailures->count(), 1);
    EXPECT_TRUE(p->lstFailures->item(0)->text().startsWith("b.jpg: could not be written: "))
        << p->lstFailures->item(0)->text().toStdString();
    EXPECT_TRUE(p->lstFailures->item(0)->toolTip().contains("th_b.jpg"));
    EXPECT_EQ(p->cmdOpen->text(), "&Open Folder");
}

// A folder another run is publishing: one message, no "Written to:", no list.
TEST_F(RunPageTest, AFolderHeldByAnotherRunIsSaidOnce) {
    WritePicture(dir.path(), "a.jpg");
    FolderLock other;
    ASSERT_TRUE(other.TryLock(form->FolderPath, nullptr));
    Select({"a.jpg"});
    ClickFinish();
    RunPage* p = form->page5;
    EXPECT_EQ(p->lblInformation->text(),
              "Nothing was written: another run is publishing this folder; try again when it "
              "has finished.");
    EXPECT_FALSE(p->lblSummary->isVisible());
    EXPECT_FALSE(p->lblFolder->isVisible());
    EXPECT_FALSE(p->lstFailures->isVisible());
    EXPECT_FALSE(p->cmdOpen->isVisible());
    EXPECT_EQ(Files(), QStringList({"a.jpg"}));
}

// No program could open the result: the user is told, with the path to open by hand.
TEST_F(RunPageTest, AFailingOpenerShowsThePath) {
    WritePicture(dir.path(), "a.jpg");
    Select({"a.jpg"});
    ClickFinish();
    platform.onOpenUrl = [](const QString&) {
        return QStringLiteral("no program to open it is installed");
    };
    Click(form->page5->cmdOpen);
    ASSERT_EQ(platform.messages.size(), 1);
    EXPECT_EQ(platform.messages[0],
              "The gallery could not be opened: no program to open it is installed.\n\nTo open "
              "it by hand, copy this:\n" +
                  dir.path() + "/Thumb001.html");
}

// The Exit button read Stop a moment ago: a press that comes just after the run ended does not
// quit and lose the report; a moment later Exit works again.
TEST_F(RunPageTest, AClickOnExitRightAfterARunDoesNotQuit) {
    WritePicture(dir.path(), "a.jpg");
    Select({"a.jpg"});
    ClickFinish();
    ASSERT_EQ(form->cmdWizard[WizardButton::Exit]->text(), "&Exit");
    Click(form->cmdWizard[WizardButton::Exit]);
    QTest::keyClick(form.get(), Qt::Key_E, Qt::AltModifier);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->page5->lblInformation->text(), "File(s) have been writen.");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return form->cmdWizard[WizardButton::Exit]->isEnabled(); }, 3000));
    Click(form->cmdWizard[WizardButton::Exit]);
    EXPECT_FALSE(form->isVisible());
}

// A long run is stopped from the Exit button (which reads "Stop" meanwhile) or from the close
// box: the pictures in progress finish, nothing half-written is left, and the count is shown.
class StopTest : public RunPageTest {
  protected:
    // The camera-sized pictures are made once and copied for each test.
    static void SetUpTestSuite() {
        source = new QTemporaryDir;
        for (int i = 0; i < kPictures; ++i)
            WritePicture(source->path(), QStringLiteral("p%1.jpg").arg(i, 2, 10, QChar('0')), 1600,
                         1200);
    }
    static void TearDownTestSuite() {
        delete source;
        source = nullptr;
    }

    void StartLongRun() {
        names = QDir(source->path()).entryList(QDir::Files, QDir::Name);
        ASSERT_EQ(names.size(), kPictures);
        for (const QString& name : names)
            ASSERT_TRUE(QFile::copy(source->path() + "/" + name, dir.path() + "/" + name));
        Select(names);
        Click(form->cmdWizard[WizardButton::Finish]);
        ASSERT_TRUE(form->Running());
        // Held: every button but Stop; the window still handles its events.
        EXPECT_EQ(form->cmdWizard[WizardButton::Exit]->text(), "&Stop");
        EXPECT_TRUE(form->cmdWizard[WizardButton::Exit]->isEnabled());
        for (WizardButton b :
             {WizardButton::Back, WizardButton::Next, WizardButton::Finish, WizardButton::About})
            EXPECT_FALSE(form->cmdWizard[b]->isEnabled()) << int(b);
        EXPECT_TRUE(form->cmdWizard[WizardButton::Exit]->hasFocus());
        // Stop once the first picture is done, so the run is well under way.
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->page5->ProgressTwips() > 1; }, 60000));
    }
    /// The thumbnails written: each complete, and nothing else (no temporary file, no page).
    QStringList CheckFiles() {
        const QStringList thumbs = QDir(dir.path()).entryList({"th_*"}, QDir::Files);
        EXPECT_LT(thumbs.size(), kPictures) << "the run did not stop";
        for (const QString& t : thumbs)
            EXPECT_FALSE(QImageReader(dir.path() + "/" + t).read().isNull()) << t.toStdString();
        EXPECT_EQ(Files().size(), kPictures + thumbs.size()) << Files().join(' ').toStdString();
        return thumbs;
    }
    QString StoppedText(qsizetype written) const {
        return QStringLiteral("Stopped: %1 of %2 thumbnail(s) have been written.")
            .arg(written)
            .arg(kPictures);
    }

    static constexpr int kPictures = 60;
    static inline QTemporaryDir* source = nullptr;
    QStringList names;
};

TEST_F(StopTest, ExitStopsTheRunAndStaysOpen) {
    StartLongRun();
    Click(form->cmdWizard[WizardButton::Exit]);  // Stop
    WaitForRun();
    EXPECT_TRUE(form->isVisible());
    const QStringList thumbs = CheckFiles();
    EXPECT_EQ(form->page5->lblInformation->text(), StoppedText(thumbs.size()));
    EXPECT_EQ(form->Images.size(), size_t(thumbs.size()));
    EXPECT_EQ(form->cmdWizard[WizardButton::Exit]->text(), "&Exit");
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return form->cmdWizard[WizardButton::Exit]->isEnabled(); }, 3000));
    EXPECT_TRUE(form->cmdWizard[WizardButton::Finish]->isEnabled());
    EXPECT_FALSE(form->cmdWizard[WizardButton::Exit]->hasFocus()) << "a stray Space would quit";

    // The session goes on: Restart and a full run.
    ClickFinish();
    Select({"p00.jpg"});
    ClickFinish();
    EXPECT_EQ(form->page5->lblInformation->text(), "File(s) have been writen.");
}

// The keys that press Stop as the mouse does: Space and Enter on the focused button, its access
// key (Alt+S, from the "&Stop" caption), and Escape, which stops a run as on any desktop.
enum class StopKey { Space, Enter, AltS, Escape };

class StopKeyTest : public StopTest, public ::testing::WithParamInterface<StopKey> {};

TEST_P(StopKeyTest, TheKeyStopsTheRunAndStaysOpen) {
    StartLongRun();
    // Sent where the keyboard sends it: to the focus, which the run put on the Stop button.
    QWidget* focus = QApplication::focusWidget();
    ASSERT_EQ(focus, form->cmdWizard[WizardButton::Exit]);
    switch (GetParam()) {
        case StopKey::Space:
            QTest::keyClick(focus, Qt::Key_Space);
            break;
        case StopKey::Enter:
            QTest::keyClick(focus, Qt::Key_Return);
            break;
        case StopKey::AltS:
            QTest::keyClick(focus, Qt::Key_S, Qt::AltModifier);
            break;
        case StopKey::Escape:
            QTest::keyClick(focus, Qt::Key_Escape);
            break;
    }
    // Stopping, not quitting: the button is off until the pictures in progress are done.
    EXPECT_FALSE(form->cmdWizard[WizardButton::Exit]->isEnabled());
    WaitForRun();
    EXPECT_TRUE(form->isVisible());
    const QStringList thumbs = CheckFiles();
    EXPECT_EQ(form->page5->lblInformation->text(), StoppedText(thumbs.size()));
    EXPECT_EQ(form->cmdWizard[WizardButton::Exit]->text(), "&Exit");
}

std::string KeyName(const ::testing::TestParamInfo<StopKey>& key) {
    static const char* const kNames[] = {"Space", "Enter", "AltS", "Escape"};
    return kNames[int(key.param)];
}

INSTANTIATE_TEST_SUITE_P(Keys, StopKeyTest,
                         ::testing::Values(StopKey::Space, StopKey::Enter, StopKey::AltS,
                                           StopKey::Escape),
                         KeyName);

// Once the pages are being written a stop can do nothing: Stop is off and the page says why, and
// Escape does not stop either.
TEST_F(StopTest, ThePagesPhaseTurnsStopOffAndSaysWhy) {
    StartLongRun();
    auto* runner = form->findChild<RunController*>();
    ASSERT_NE(runner, nullptr);
    emit runner->progress(RunPhase::Pages, 1, kPictures);
    EXPECT_FALSE(form->cmdWizard[WizardButton::Exit]->isEnabled());
    EXPECT_EQ(form->cmdWizard[WizardButton::Exit]->text(), "&Stop");
    EXPECT_EQ(form->page5->lblInstructions->text(), QString::fromUtf8("Finishing the pages\u2026"));
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_FALSE(runner->stopRequested());
    form->StopRun();  // the test's own way out of the long run
    WaitForRun();
}

TEST_F(StopTest, TheCloseBoxStopsTheRunThenCloses) {
    StartLongRun();
    form->close();
    // The window waits for the pictures in progress rather than leaving a worker behind.
    EXPECT_TRUE(form->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }, 60000));
    EXPECT_FALSE(form->Running());
    CheckFiles();
}

// The last page names the folder and opens the gallery, or the folder without pages, through the
// desktop.
TEST_F(RunPageTest, TheResultOpensInTheBrowser) {
    WritePicture(dir.path(), "a b.jpg");
    RunPage* p = form->page5;
    for (const bool html : {true, false}) {
        SCOPED_TRACE(html ? "with pages" : "thumbnails only");
        if (form->CurrentStep == Step::Run) ClickFinish();  // Restart
        if (form->page1->chkHTML->isChecked() != html) Click(form->page1->chkHTML);
        Select({"a b.jpg"});
        ClickFinish();
        ASSERT_TRUE(p->cmdOpen->isVisible());
        ASSERT_TRUE(p->lblFolder->isVisible());
        EXPECT_TRUE(p->lblFolder->toolTip() == form->FolderPath);
        EXPECT_EQ(p->cmdOpen->text(), html ? "&Open Gallery" : "&Open Folder");
        EXPECT_TRUE(p->cmdOpen->hasFocus());
        platform.openedUrls.clear();
        Click(p->cmdOpen);
        const QString target = html ? dir.path() + "/Thumb001.html" : dir.path();
        EXPECT_EQ(platform.openedUrls,
                  QStringList{QUrl::fromLocalFile(target).toString(QUrl::FullyEncoded)});
    }
    // Restart clears the result from the page.
    ClickFinish();
    EXPECT_FALSE(p->cmdOpen->isVisibleTo(p));
    EXPECT_FALSE(p->lblSummary->isVisibleTo(p));
}

// A reason too long for the list is still readable: wrapped, and whole in the tooltip.
TEST_F(RunPageTest, FailureReasonsAreReadableInFull) {
    const QString reason = QString("cannot write th_a.jpg: ").repeated(12).trimmed();
    form->Frame1[Step::Selection]->hide();
    form->Frame1[Step::Run]->show();
    form->page5->ShowFailures({{"a.jpg", reason}});
    QListWidget* list = form->page5->lstFailures;
    ASSERT_TRUE(list->isVisible());
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->toolTip(), "a.jpg: " + reason);
    QApplication::processEvents();
    const QRect shown = list->visualItemRect(list->item(0));
    EXPECT_LE(shown.right(), list->viewport()->width()) << "cut off at the right edge";
    EXPECT_GT(shown.height(), 2 * list->fontMetrics().height()) << "not wrapped";
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
}

}  // namespace
}  // namespace galvista::test
