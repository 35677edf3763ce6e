/*
 * Checks that after Restart the run page's working label first appears with the new run's opening
 * progress text, not the last text of the previous run. ShownTexts records the label's text on
 * every Show event it receives. The fixture's Finish fills the selected list directly and starts a
 * run.
 */
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "selection/SelectionPage.h"
#include "support/FormFixture.h"
#include "wizard/RunPage.h"

namespace galvista::test {
namespace {

/// Records the progress text each time it comes into view.
class ShownTexts : public QObject {
  public:
    QStringList texts;

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        // The cast assumes the filter is installed only on a QLabel; returning false lets the
        // event through.
        if (e->type() == QEvent::Show) texts << static_cast<QLabel*>(watched)->text();
        return false;
    }
};

class FinishProgress : public FormFixture {
  protected:
    void Finish(const QStringList& names) {
        for (const auto& n : names) form->page1->List2->addItem(n);
        // Needed after filling List2 by hand, so that the buttons reflect the filled list before
        // Finish is clicked.
        form->Manipulate_Wizard_Buttons();
        ClickFinish();
        ASSERT_EQ(form->CurrentStep, Step::Run);
    }
    QTemporaryDir dir;
};

TEST_F(FinishProgress, ASecondRunNeverOpensOnTheLastRunsPageText) {
    WritePicture(dir.path(), "a.jpg");
    WritePicture(dir.path(), "b.jpg");
    form->FolderPath = dir.path() + "/";
    Finish({"a.jpg", "b.jpg"});
    ASSERT_EQ(form->page5->lblWorking->text(), "Writing HMTL Document(s)...     (2 of 2)");

    ClickFinish();  // Restart
    // The filter is installed after Restart, so only the second run's Show events are recorded,
    // and the first entry is the text that appeared first.
    ShownTexts shown;
    form->page5->lblWorking->installEventFilter(&shown);
    Finish({"a.jpg", "b.jpg"});
    ASSERT_FALSE(shown.texts.isEmpty());
    EXPECT_EQ(shown.texts.first().toStdString(), "Processing images...     (1 of 2)");
}

}  // namespace
}  // namespace galvista::test
