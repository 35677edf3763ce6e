#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "selection/SelectionPage.h"
#include "support/FormFixture.h"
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
    Click(form->cmdWizard[3]);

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
    Click(form->cmdWizard[3]);

    RunPage* p = form->page5;
    EXPECT_EQ(p->lblInformation->text(),
              "1 file(s) could not be written. The others have been written.");
    EXPECT_EQ(p->lblInstructions->text(), "Select \"Restart\" to begin a new session.");
    ASSERT_TRUE(p->lstFailures->isVisible());
    ASSERT_EQ(p->lstFailures->count(), 1);
    EXPECT_TRUE(p->lstFailures->item(0)->text().startsWith("b.jpg: "))
        << p->lstFailures->item(0)->text().toStdString();
    EXPECT_TRUE(form->cmdWizard[0]->isEnabled());
    EXPECT_TRUE(form->cmdWizard[3]->isEnabled());
    EXPECT_EQ(Files(), QStringList({"a.jpg", "b.jpg", "th_a.jpg"}));

    // Restart and a second run in the same session: every picture fails this time.
    Click(form->cmdWizard[3]);
    Select({"b.jpg"});
    Click(form->cmdWizard[3]);
    EXPECT_EQ(p->lblInformation->text(),
              "1 file(s) could not be written. No thumbnail was written.");
    EXPECT_EQ(p->lstFailures->count(), 1);

    // And a third, clean one.
    Click(form->cmdWizard[3]);
    Select({"a.jpg"});
    Click(form->cmdWizard[3]);
    EXPECT_EQ(p->lblInformation->text(), "File(s) have been writen.");
    EXPECT_FALSE(p->lstFailures->isVisible());
}

TEST_F(RunPageTest, ClosingDuringARunStopsItWithNoHalfWrittenFile) {
    QStringList names;
    for (int i = 0; i < 60; ++i) {
        const QString name = QStringLiteral("p%1.jpg").arg(i, 2, 10, QChar('0'));
        WritePicture(dir.path(), name, 1600, 1200);
        names << name;
    }
    Select(names);
    // The close arrives while the run is working, through the window's own event loop.
    QTimer::singleShot(0, form.get(), [this] { form->close(); });
    Click(form->cmdWizard[3]);

    EXPECT_FALSE(form->isVisible());
    const QStringList thumbs = QDir(dir.path()).entryList({"th_*"}, QDir::Files);
    EXPECT_LT(thumbs.size(), 60) << "the run did not stop";
    for (const QString& t : thumbs) {
        QImageReader r(dir.path() + "/" + t);
        EXPECT_FALSE(r.read().isNull()) << t.toStdString();
    }
    // Only the pictures and complete thumbnails: no temporary file and no page.
    EXPECT_EQ(Files().size(), 60 + thumbs.size());
}

}  // namespace
}  // namespace galvista::test
