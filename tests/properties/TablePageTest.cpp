/*
 * Checks the third wizard page, where five text boxes each pair with a scroll bar holding a table
 * setting: rows, columns, border, padding and spacing. The fixture walks to the table step. The
 * tests check the layout and ranges, the check a box's entry gets when it loses focus, and that
 * border, padding and spacing reach zero only by their scroll bars. They also check that each
 * change recounts the html pages from the image count taken when page 1 was left.
 */
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>

#include "properties/PropertiesFixture.h"
#include "properties/TablePage.h"

namespace galvista::test {
namespace {

class TablePageTest : public PropertiesFixture {
  protected:
    void SetUp() override {
        PropertiesFixture::SetUp();
        GoTo(Step::Table);
        page = form->page3;
    }
    TablePage* page = nullptr;
};

TEST_F(TablePageTest, ControlsStartWithTheirNamesValuesAndPlaces) {
    struct Row {
        int caption;
        const char* text;
        int min, max, start, top;
    };
    // Caption indices follow the Label1 array, not the row order: rows use Label1(8) and columns
    // Label1(7).
    const Row rows[5] = {{8, "Rows (Y)", 1, 100, 1, 127},
                         {7, "Columns (X)", 1, 100, 1, 151},
                         {10, "Border Size", 0, 20, 1, 199},
                         {9, "Cell Padding", 0, 20, 3, 247},
                         {11, "Cell Spacing", 0, 20, 2, 271}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // Each name carries the array index in brackets, as "txtTable(0)", so every control of the
        // array has its own name.
        auto* box = page->findChild<TextBox*>(QStringLiteral("txtTable(%1)").arg(i));
        auto* bar = page->findChild<QScrollBar*>(QStringLiteral("scrTable(%1)").arg(i));
        auto* caption = page->findChild<QLabel*>(QStringLiteral("Label1(%1)").arg(rows[i].caption));
        ASSERT_TRUE(box && bar && caption);
        EXPECT_EQ(box, page->txtTable[i]);
        EXPECT_EQ(bar, page->scrTable[i]);
        EXPECT_EQ(caption, page->Label1[rows[i].caption]);
        EXPECT_EQ(caption->text(), rows[i].text);
        EXPECT_TRUE(caption->font().bold());
        EXPECT_EQ(box->text(), QString::number(rows[i].start));
        EXPECT_TRUE(box->font().bold());
        EXPECT_EQ(box->geometry(), QRect(241, rows[i].top, 61, 20));
        EXPECT_EQ(QList<int>({bar->minimum(), bar->maximum(), bar->singleStep(), bar->pageStep(),
                              bar->value()}),
                  QList<int>({rows[i].min, rows[i].max, 1, 1, rows[i].start}));
        EXPECT_EQ(bar->geometry().topLeft().x(), 273);
        EXPECT_EQ(bar->size(), QSize(27, 16));
        // The 27-pixel bar at x 273 ends at 300, inside the box's 241 to 302, so it covers the
        // box's right end.
        EXPECT_TRUE(box->geometry().contains(bar->geometry()));
        // The caption stands level with its box, to its left.
        EXPECT_LT(caption->geometry().right(), box->geometry().left());
        // Holds only if the caption's vertical centre lies within the box's height; the box's own
        // left edge serves as x.
        EXPECT_TRUE(box->geometry().contains(QPoint(box->x(), caption->geometry().center().y())));
    }
    const std::tuple<QLabel*, int, const char*> counts[] = {{page->lblNumImages, 17, "Images"},
                                                            {page->lblNumPages, 16, "html Pages"}};
    for (const auto& [label, caption, text] : counts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(page->Label1[caption]->text(), text);
        EXPECT_EQ(page->Label1[caption]->objectName(), QStringLiteral("Label1(%1)").arg(caption));
        EXPECT_TRUE(label->font().bold());
        EXPECT_NE(label->frameShape(), QFrame::NoFrame);
        EXPECT_TRUE(label->alignment() & Qt::AlignHCenter);
        // Silver background, the same 0xC0 grey as the colour page's starting background.
        EXPECT_EQ(label->palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
    }
    EXPECT_EQ(page->lblNumImages->objectName(), "lblNumImages");
    EXPECT_EQ(page->lblNumPages->objectName(), "lblNumPages");
    EXPECT_EQ(page->lblDescription->text(),
              "Complete step 3 by editing the table properties for the html code. You have "
              "control over the number of display pages and table appearance.");
}

TEST_F(TablePageTest, LeavingATableBoxChecksItsEntry) {
    struct Case {
        int index;
        int before;
        const char* typed;
        const char* shown;
        int value;
    };
    // A refused entry puts the bar's value back as text: rows "101" is past 100 and shows "1". An
    // accepted entry keeps its text as typed, so "004" stays while the bar takes 4, and an empty
    // box is refused. Border, padding and spacing refuse a typed 0 unless the bar already stands
    // at 0.
    const Case cases[] = {
        {0, 1, "101", "1", 1},  {0, 1, "100", "100", 100}, {0, 5, "0", "5", 5},
        {1, 1, "12", "12", 12}, {1, 1, "", "1", 1},        {1, 4, "004", "004", 4},
        {2, 1, "0", "1", 1},    {2, 0, "0", "0", 0},       {2, 1, "20", "20", 20},
        {2, 1, "21", "1", 1},   {3, 3, "21", "3", 3},      {3, 3, "1", "1", 1},
        {4, 2, "0", "2", 2},    {4, 2, "19", "19", 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            QStringLiteral("txtTable(%1) typed \"%2\"").arg(c.index).arg(c.typed).toStdString());
        // Set first so a refused entry has a known value to fall back to.
        page->scrTable[c.index]->setValue(c.before);
        Enter(page->txtTable[c.index], c.typed);
        EXPECT_EQ(page->txtTable[c.index]->text(), c.shown);
        EXPECT_EQ(page->scrTable[c.index]->value(), c.value);
    }
}

TEST_F(TablePageTest, BorderPaddingAndSpacingReachZeroOnlyByTheirScrollBars) {
    for (int i = 2; i <= 4; ++i) {
        SCOPED_TRACE(i);
        QScrollBar* bar = page->scrTable[i];
        bar->setFocus(Qt::TabFocusReason);
        // Five steps of 1 go below every start value (1, 3 and 2), and the bar stops at its
        // minimum, 0.
        for (int k = 0; k < 5; ++k) QTest::keyClick(bar, Qt::Key_Left);
        EXPECT_EQ(bar->value(), 0);
        EXPECT_EQ(page->txtTable[i]->text(), "0");
        // Entering and leaving the box keeps the 0 it shows.
        Click(page->txtTable[i]);
        QTest::keyClick(page->txtTable[i], Qt::Key_Tab);
        // The box's 0 equals the bar's value, so leaving accepts it although a typed 0 is
        // otherwise refused here.
        EXPECT_EQ(bar->value(), 0);
        EXPECT_EQ(page->txtTable[i]->text(), "0");
    }
}

TEST_F(TablePageTest, EveryTableChangeRecountsThePages) {
    // Seven images, counted by leaving page 1.
    Click(form->cmdWizard[WizardButton::Back]);
    Click(form->cmdWizard[WizardButton::Back]);
    for (int i = 0; i < 6; ++i) form->page1->List2->addItem(QStringLiteral("p%1.jpg").arg(i));
    Click(form->cmdWizard[WizardButton::Next]);
    Click(form->cmdWizard[WizardButton::Next]);
    ASSERT_EQ(page->lblNumImages->text(), "7");
    // One row times one column is one image per page, so seven images make seven pages.
    ASSERT_EQ(page->lblNumPages->text(), "7");

    // Inside this test, this local Step hides the wizard's Step enum.
    struct Step {
        int index;
        const char* typed;  // into the box; nullptr: one Right key on the scroll bar
        const char* pages;
    };
    // Pages are the image count divided by rows times columns, rounded up: rows 2 with columns 1
    // gives ceil(7/2) = 4, then columns 2 gives ceil(7/4) = 2. Border, padding and spacing leave
    // the count unchanged but still recount it. Rows 100 by columns 100 still gives one page.
    const Step steps[] = {
        {0, "2", "4"},     {1, "2", "2"},   {2, nullptr, "2"}, {3, "7", "2"},
        {4, nullptr, "2"}, {1, "4", "1"},   {0, nullptr, "1"}, {0, "1", "2"},
        {1, "1", "7"},     {1, "100", "1"}, {0, "100", "1"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(QStringLiteral("scrTable(%1) %2")
                         .arg(s.index)
                         .arg(s.typed ? s.typed : "Right")
                         .toStdString());
        // A stale caption shows whether the change recounted, even when the count stays.
        page->lblNumPages->setText("stale");
        if (s.typed) {
            Enter(page->txtTable[s.index], s.typed);
        } else {
            page->scrTable[s.index]->setFocus(Qt::TabFocusReason);
            // Right raises the bar by one step, and the bar passes its value on to the box.
            QTest::keyClick(page->scrTable[s.index], Qt::Key_Right);
        }
        EXPECT_EQ(page->lblNumPages->text(), s.pages);
    }
    // A box left with its value unchanged changes nothing, so nothing is recounted.
    page->lblNumPages->setText("kept");
    // Rows already stand at 100 from the last step.
    Enter(page->txtTable[0], "100");
    EXPECT_EQ(page->lblNumPages->text(), "kept");
}

}  // namespace
}  // namespace galvista::test
