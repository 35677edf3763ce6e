// The whole road as a user takes it: choose a folder, select its pictures, change something on
// every page, Finish; then the same choices given to galvista-batch on a copy of the folder must
// give the very same files.

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>

#include <fcntl.h>
#include <sys/stat.h>

#include "controls/Controls.h"
#include "properties/ColorPage.h"
#include "properties/CommonDialog.h"
#include "properties/TablePage.h"
#include "properties/ThumbnailPage.h"
#include "selection/SelectionPage.h"
#include "support/ChildProcess.h"
#include "support/FormFixture.h"
#include "wizard/RunPage.h"

namespace galvista::test {
namespace {

class EndToEnd : public FormFixture {
  protected:
    void SetUp() override {
        FormFixture::SetUp();
        CommonDialog::Reset();
        ASSERT_TRUE(root.isValid());
        wizardDir = root.path() + "/wizard";
        batchDir = root.path() + "/batch";
        ASSERT_TRUE(QDir().mkpath(wizardDir));
        WritePicture(wizardDir, "Sunset.bmp", 320, 200);
        WritePicture(wizardDir, "beach.jpg", 640, 480);
        WritePicture(wizardDir, "dog.gif", 90, 120);
        WritePicture(wizardDir, "_cover.jpg", 500, 500);
        WritePicture(wizardDir, "zebra.JPG", 200, 300);
        WritePicture(wizardDir, "notes.txt");  // not a picture: never listed
        ASSERT_TRUE(QDir().mkpath(batchDir));
        for (const QString& f : QDir(wizardDir).entryList(QDir::Files)) {
            ASSERT_TRUE(QFile::copy(wizardDir + "/" + f, batchDir + "/" + f));
            // A thumbnail records its picture's modification time: the copy must have it too.
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(wizardDir + "/" + f).constData(), &st), 0);
            const struct timespec times[2] = {st.st_atim, st.st_mtim};
            ASSERT_EQ(
                ::utimensat(AT_FDCWD, QFile::encodeName(batchDir + "/" + f).constData(), times, 0),
                0);
        }
        platform.onChooseFolder = [this](QWidget*, const QString&, const QString&) {
            return wizardDir;
        };
    }

    void TypeInto(TextBox* box, const QString& text) {
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Tab);  // leave the box, as a user does
    }

    static QByteArray Read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    /// Every file of the two folders must be the same, byte for byte.
    void ExpectSameFiles() {
        const QStringList a = QDir(wizardDir).entryList(QDir::Files, QDir::Name);
        const QStringList b = QDir(batchDir).entryList(QDir::Files, QDir::Name);
        EXPECT_EQ(a, b);
        for (const QString& f : a)
            EXPECT_TRUE(Read(wizardDir + "/" + f) == Read(batchDir + "/" + f)) << f.toStdString();
    }

    int RunBatch(const QStringList& args) {
        const ChildRun r = RunBatchTool(args + QStringList{batchDir});
        EXPECT_FALSE(r.crashed) << r.err.toStdString();
        return r.exitCode;
    }

    QTemporaryDir root;
    QString wizardDir, batchDir;
};

TEST_F(EndToEnd, TheWizardWritesWhatTheBatchToolWrites) {
    SelectionPage* p1 = form->page1;
    Click(p1->cmdBrowse);
    WaitForListing();
    ASSERT_EQ(p1->List1->count(), 5);
    Click(p1->cmdMove[1]);  // ">>"
    ASSERT_EQ(p1->List2->count(), 5);

    Click(form->cmdWizard[WizardButton::Next]);  // page 2: a smaller box, better quality, another
                                                 // prefix
    ThumbnailPage* p2 = form->page2;
    TypeInto(p2->txtWidth, "120");
    QTest::keyClick(p2->scrQuality, Qt::Key_Right);
    TypeInto(p2->txtPrefix, "tn_");
    EXPECT_EQ(p2->lblQuality->text(), "70");

    Click(form->cmdWizard[WizardButton::Next]);  // page 3: 2 x 2 tables, no border
    TablePage* p3 = form->page3;
    TypeInto(p3->txtTable[0], "2");
    TypeInto(p3->txtTable[1], "2");
    p3->scrTable[2]->setValue(0);
    EXPECT_EQ(p3->lblNumPages->text(), "2");

    Click(form->cmdWizard[WizardButton::Next]);  // page 4: red text
    platform.onChooseColor = [](QWidget*, uint32_t, std::array<uint32_t, 16>&) {
        return std::optional<uint32_t>(0x000000FF);
    };
    Click(form->page4->cmdForeColor);
    EXPECT_EQ(form->TextColor, "#FF0000");

    ClickFinish();  // Finish
    EXPECT_EQ(form->page5->lblInformation->text(), "File(s) have been writen.");
    EXPECT_TRUE(QFile::exists(wizardDir + "/Thumb002.html"));
    EXPECT_TRUE(QFile::exists(wizardDir + "/tn_zebra.jpg"));

    EXPECT_EQ(RunBatch({"--quiet", "--width", "120", "--quality", "70", "--prefix", "tn_", "--rows",
                        "2", "--columns", "2", "--border", "0", "--text-color", "#FF0000"}),
              0);
    ExpectSameFiles();
}

// Publish, Restart, choose the same folder again and publish again: the first run's thumbnails are
// not offered as pictures, and the folder ends as one publish leaves it.
TEST_F(EndToEnd, PublishingAgainAfterRestartListsOnlyThePictures) {
    SelectionPage* p1 = form->page1;
    for (int round = 1; round <= 2; ++round) {
        Click(p1->cmdBrowse);
        WaitForListing();
        EXPECT_EQ(p1->lblUnselected->text(), "Unselected - (5) images") << "round " << round;
        ASSERT_EQ(p1->List1->count(), 5);
        for (const QString& name : p1->List1->Texts())
            EXPECT_FALSE(name.startsWith("th_")) << name.toStdString();
        Click(p1->cmdMove[1]);  // ">>"
        ClickFinish();
        EXPECT_EQ(form->page5->lblInformation->text(), "File(s) have been writen.")
            << "round " << round;
        Click(form->cmdWizard[WizardButton::Finish]);  // Restart
    }
    EXPECT_EQ(RunBatch({"--quiet"}), 0);
    ExpectSameFiles();
}

TEST_F(EndToEnd, TwoStepModeWritesThumbnailsOnly) {
    SelectionPage* p1 = form->page1;
    Click(p1->cmdBrowse);
    WaitForListing();
    Click(p1->chkHTML);
    Click(p1->cmdMove[1]);
    Click(form->cmdWizard[WizardButton::Next]);  // page 2, the last step
    EXPECT_EQ(form->lblInfo[0]->text(), "Step 2 of 2");
    TypeInto(form->page2->txtHeight, "80");
    ClickFinish();
    EXPECT_EQ(form->page5->lblInformation->text(), "File(s) have been writen.");
    EXPECT_FALSE(QFile::exists(wizardDir + "/Thumb001.html"));

    EXPECT_EQ(RunBatch({"--quiet", "--no-html", "--height", "80"}), 0);
    ExpectSameFiles();
}

}  // namespace
}  // namespace galvista::test
