#include <QLabel>
#include <QScrollBar>

#include "properties/PropertiesFixture.h"
#include "properties/TablePage.h"
#include "properties/ThumbnailPage.h"

namespace galvista::test {
namespace {

using FinishTest = PropertiesFixture;

// Finish pressed while a box still holds an unchecked entry: the box's check runs before Finish
// acts, so what the run reads from the controls is always a checked value.
TEST_F(FinishTest, PressedFromInsideABoxTheRunSeesTheCheckedValue) {
    struct Case {
        Step page;
        std::function<TextBox*()> box;
        const char* typed;
        const char* shown;
        std::function<QString()> used;  // what the run reads
        const char* value;
        bool byKey;  // Alt+F, else a mouse click on Finish
    };
    auto* p2 = form->page2;
    auto* p3 = form->page3;
    const Case cases[] = {
        {Step::Thumbnails, [&] { return p2->txtWidth; }, "0", "150",
         [&] { return QString::number(p2->scrWidth->value()); }, "150", true},
        {Step::Thumbnails, [&] { return p2->txtHeight; }, "640", "640",
         [&] { return QString::number(p2->scrHeight->value()); }, "640", true},
        {Step::Thumbnails, [&] { return p2->txtPrefix; }, "", "th_",
         [&] { return p2->txtPrefix->text(); }, "th_", true},
        // A prefix that cannot make a file name is refused before the run reads it.
        {Step::Thumbnails, [&] { return p2->txtPrefix; }, "x/", "th_",
         [&] { return p2->txtPrefix->text(); }, "th_", true},
        {Step::Thumbnails, [&] { return p2->txtWidth; }, "0", "150",
         [&] { return QString::number(p2->scrWidth->value()); }, "150", false},
        {Step::Table, [&] { return p3->txtTable[2]; }, "0", "1",
         [&] { return QString::number(p3->scrTable[2]->value()); }, "1", true},
        {Step::Table, [&] { return p3->txtTable[1]; }, "3", "3",
         [&] { return p3->lblNumPages->text(); }, "1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            QStringLiteral("page %1 typed \"%2\"").arg(int(c.page)).arg(c.typed).toStdString());
        if (form->CurrentStep == Step::Run) ClickFinish();  // Restart
        form->page1->List2->addItem("a.jpg");
        form->Manipulate_Wizard_Buttons();
        GoTo(c.page);
        TextBox* box = c.box();
        TypeInto(box, c.typed);
        ASSERT_TRUE(box->hasFocus());

        // What the run would read, taken as Finish starts to act.
        QString seenShown, seenUsed;
        auto probe =
            QObject::connect(form->cmdWizard[WizardButton::Finish], &QPushButton::pressed, [&] {
                seenShown = box->text();
                seenUsed = c.used();
            });
        if (c.byKey)
            QTest::keyClick(box, Qt::Key_F, Qt::AltModifier);
        else
            Click(form->cmdWizard[WizardButton::Finish]);
        QObject::disconnect(probe);
        WaitForRun();

        EXPECT_EQ(form->CurrentStep, Step::Run);
        EXPECT_EQ(seenShown, c.shown);
        EXPECT_EQ(seenUsed, c.value);
        EXPECT_EQ(box->text(), c.shown);
    }
}

}  // namespace
}  // namespace galvista::test
