/*
 * Checks the fourth wizard page, where five buttons each open the platform's colour chooser and
 * write the confirmed colour into the form as an html string. ColorToHtml turns a value whose low
 * byte is red into "#RRGGBB". The fixture walks to the colours step, scripts the chooser's answer
 * through Answer, and reads the preview labels' palettes with Fore and Back. The tests cover the
 * layout, each button's string and preview, access keys, cancel and failure, the double-click
 * message, and that the strings outlast a restart.
 */
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <stdexcept>

#include "properties/ColorPage.h"
#include "properties/ColorToHtml.h"
#include "properties/PropertiesFixture.h"
#include "properties/TablePage.h"
#include "properties/ThumbnailPage.h"

namespace galvista::test {
namespace {

// Byte 0 of the value becomes the red pair, byte 1 green and byte 2 blue. For example, 0x00102030
// gives "#302010", and 0x00050000 puts its 5 in the blue pair as "05", so every byte is
// zero-padded to two digits.
TEST(ColorToHtml, WritesRedGreenBlueAsTwoUpperCaseDigitsEach) {
    const std::pair<int32_t, const char*> cases[] = {
        {0x000000FF, "#FF0000"}, {0x00102030, "#302010"}, {0x000A0B0C, "#0C0B0A"},
        {0x00050000, "#000005"}, {0x00000A00, "#000A00"}, {0x00FFFFFF, "#FFFFFF"},
        {0x00000000, "#000000"}, {0x00C0C0C0, "#C0C0C0"}, {0x00800080, "#800080"},
        {0x0000FFFF, "#FFFF00"}, {0x00FF0000, "#0000FF"}, {0x00ABCDEF, "#EFCDAB"},
    };
    // Streaming the value into the failure message names the case that failed.
    for (const auto& [value, html] : cases) EXPECT_EQ(ColorToHtml(value), html) << value;
}

class ColorPageTest : public PropertiesFixture {
  protected:
    void SetUp() override {
        PropertiesFixture::SetUp();
        // Walks by Next from the selection page, so every earlier page has been left once before
        // the colour page is tested.
        GoTo(Step::Colors);
        page = form->page4;
    }
    /// The user confirms `colour` in the next chooser.
    void Answer(std::optional<uint32_t> colour) {
        // Replaces the chooser the platform double would show; std::nullopt stands for a chooser
        // the user cancelled, and the lambda ignores its arguments.
        platform.onChooseColor = [colour](QWidget*, uint32_t, std::array<uint32_t, 16>&) {
            return colour;
        };
    }
    // WindowText is the colour a label paints its text with; Window is its background.
    static QColor Fore(QWidget* w) { return w->palette().color(QPalette::WindowText); }
    static QColor Back(QWidget* w) { return w->palette().color(QPalette::Window); }
    // Same order as the five buttons, so two snapshots compare field by field.
    QStringList Strings() const {
        return {form->TextColor, form->BackgroundColor, form->LinkColor, form->VLinkColor,
                form->HoverColor};
    }
    ColorPage* page = nullptr;
};

TEST_F(ColorPageTest, ControlsStartWithTheirCaptionsColoursAndPlaces) {
    struct Button {
        QPushButton* button;
        const char* name;
        const char* caption;
        int top;
    };
    const Button buttons[] = {{page->cmdForeColor, "cmdForeColor", "Fo&reground Color", 102},
                              {page->cmdBackColor, "cmdBackColor", "Bac&kground Color", 130},
                              {page->cmdLinkColor, "cmdLinkColor", "&Link Color", 166},
                              {page->cmdVLinkColor, "cmdVLinkColor", "&VLink Color", 194},
                              {page->cmdHoverColor, "cmdHoverColor", "&Hover Color", 222}};
    for (const Button& b : buttons) {
        // findChild finds the button by its object name, and it must be the very widget the page
        // member points to.
        EXPECT_EQ(page->findChild<QPushButton*>(b.name), b.button);
        EXPECT_EQ(b.button->text(), b.caption);
        EXPECT_TRUE(b.button->font().bold());
        // All buttons share x 94 and size 121 by 25; only the top differs, 28 apart within each
        // group of buttons.
        EXPECT_EQ(b.button->geometry(), QRect(94, b.top, 121, 25));
    }
    EXPECT_EQ(page->findChild<QLabel*>("lblTextColor"), page->lblTextColor);
    EXPECT_EQ(page->lblTextColor->text(), "Text");
    EXPECT_EQ(page->lblTextColor->geometry(), QRect(222, 102, 113, 145));
    EXPECT_TRUE(page->lblTextColor->font().bold());
    EXPECT_DOUBLE_EQ(page->lblTextColor->font().pointSizeF(), 13.5);
    EXPECT_NE(page->lblTextColor->frameShape(), QFrame::NoFrame);
    // The preview shows the pages as they will look: the colour strings' start values.
    EXPECT_EQ(Fore(page->lblTextColor), QColor(0, 0, 0));
    EXPECT_EQ(Back(page->lblTextColor), QColor(0xC0, 0xC0, 0xC0));

    struct Link {
        QLabel* label;
        const char* name;
        const char* caption;
        QColor colour;
        int top;
    };
    const Link links[] = {
        {page->lblLinkColor, "lblLinkColor", "Hyper Link", Qt::blue, 170},
        {page->lblVLinkColor, "lblVLinkColor", "Visited Link", QColor(128, 0, 128), 198},
        {page->lblHoverColor, "lblHoverColor", "Hover Over Link", Qt::yellow, 226}};
    for (const Link& l : links) {
        SCOPED_TRACE(l.name);
        EXPECT_EQ(page->findChild<QLabel*>(l.name), l.label);
        EXPECT_EQ(l.label->text(), l.caption);
        EXPECT_EQ(Fore(l.label), l.colour);
        // With no filled background, the preview's background colour shows behind the link
        // caption.
        EXPECT_FALSE(l.label->autoFillBackground());
        EXPECT_TRUE(l.label->font().bold() && l.label->font().underline());
        EXPECT_EQ(l.label->geometry(), QRect(226, l.top, 105, 17));
        // On the preview, drawn over it.
        EXPECT_TRUE(page->lblTextColor->geometry().contains(l.label->geometry()));
        // A later child is painted after its earlier sibling, so a greater index puts the link
        // label on top of the preview.
        EXPECT_GT(page->children().indexOf(l.label), page->children().indexOf(page->lblTextColor));
    }
    EXPECT_EQ(page->lblDescription->text(),
              "Complete step 4 by selecting the desired html colors for your web pages");
}

TEST_F(ColorPageTest, EachButtonShowsItsColourAndWritesItsString) {
    struct Case {
        QPushButton* button;
        uint32_t colour;
        QString* field;
        const char* html;
        std::function<QColor()> shown;
    };
    const Case cases[] = {
        {page->cmdForeColor, 0x000000FF, &form->TextColor, "#FF0000",
         [&] { return Fore(page->lblTextColor); }},
        {page->cmdBackColor, 0x00102030, &form->BackgroundColor, "#302010",
         [&] { return Back(page->lblTextColor); }},
        {page->cmdLinkColor, 0x000A0B0C, &form->LinkColor, "#0C0B0A",
         [&] { return Fore(page->lblLinkColor); }},
        {page->cmdVLinkColor, 0x00050000, &form->VLinkColor, "#000005",
         [&] { return Fore(page->lblVLinkColor); }},
        {page->cmdHoverColor, 0x00FFFFFF, &form->HoverColor, "#FFFFFF",
         [&] { return Fore(page->lblHoverColor); }},
    };
    uint32_t previous = 0;  // the chooser opens on the colour confirmed last, by any button
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        Answer(c.colour);
        Click(c.button);
        ASSERT_FALSE(platform.colorCalls.empty());
        // The first click opens on 0, and each later click opens on the colour the previous case
        // confirmed, even when that came from another button.
        EXPECT_EQ(platform.colorCalls.back().initial, previous);
        EXPECT_EQ(*c.field, c.html);
        // Turns the chooser's value into its RGB colour, with the low byte as red, byte 1 as green
        // and byte 2 as blue; 0x000A0B0C is QColor(0x0C, 0x0B, 0x0A).
        EXPECT_EQ(c.shown(), QColor(c.colour & 0xFF, (c.colour >> 8) & 0xFF, c.colour >> 16));
        previous = c.colour;
    }
    // Foreground and background each keep the other in the preview.
    EXPECT_EQ(Fore(page->lblTextColor), QColor(255, 0, 0));
    EXPECT_EQ(Back(page->lblTextColor), QColor(0x30, 0x20, 0x10));
}

TEST_F(ColorPageTest, AccessKeysPressTheirButtons) {
    const std::tuple<Qt::Key, QString*, const char*> keys[] = {
        {Qt::Key_R, &form->TextColor, "#010000"},  {Qt::Key_K, &form->BackgroundColor, "#020000"},
        {Qt::Key_L, &form->LinkColor, "#030000"},  {Qt::Key_V, &form->VLinkColor, "#040000"},
        {Qt::Key_H, &form->HoverColor, "#050000"},
    };
    // Each press confirms the next red value, 1 to 5, so each field's string shows which key
    // reached which button: 1 becomes "#010000".
    uint32_t red = 1;
    for (const auto& [key, field, html] : keys) {
        Answer(red++);
        // Sent to the window rather than to a button, so only the access key decides which button
        // is pressed.
        QTest::keyClick(form.get(), key, Qt::AltModifier);
        EXPECT_EQ(*field, html) << html;
    }
    // Alt+B stays with the wizard's Back button.
    const size_t calls = platform.colorCalls.size();
    QTest::keyClick(form.get(), Qt::Key_B, Qt::AltModifier);
    EXPECT_EQ(platform.colorCalls.size(), calls);
    // The step before the colours is the table page.
    EXPECT_EQ(form->CurrentStep, Step::Table);
}

TEST_F(ColorPageTest, CancelChangesNothingAndAFailureIsReported) {
    Answer(0x000000FF);
    Click(page->cmdLinkColor);
    ASSERT_EQ(form->LinkColor, "#FF0000");
    const QStringList before = Strings();
    const QColor link = Fore(page->lblLinkColor);

    Answer(std::nullopt);
    // A cancel leaves the string and preview as they were and adds no message.
    Click(page->cmdLinkColor);
    platform.onChooseColor = [](QWidget*, uint32_t,
                                std::array<uint32_t, 16>&) -> std::optional<uint32_t> {
        // The click handler must catch this and report it through platform.messages.
        throw std::runtime_error("chooser failed");
    };
    Click(page->cmdBackColor);

    EXPECT_EQ(Strings(), before);
    EXPECT_EQ(Fore(page->lblLinkColor), link);
    // The failed background choice leaves the preview on its starting silver.
    EXPECT_EQ(Back(page->lblTextColor), QColor(0xC0, 0xC0, 0xC0));
    // Exactly one message: a fixed lead-in followed by the exception's text; the cancel added
    // none.
    EXPECT_EQ(platform.messages, QStringList{"The colour could not be chosen: chooser failed"});
    // The cancelled call opened on the red confirmed before, and so does the next.
    Answer(std::nullopt);
    Click(page->cmdHoverColor);
    EXPECT_EQ(platform.colorCalls.back().initial, 0x000000FFu);
}

TEST_F(ColorPageTest, DoubleClickOnThePreviewShowsTheBackgroundString) {
    // Before any choice, the message shows the starting background string.
    QTest::mouseDClick(page->lblTextColor, Qt::LeftButton);
    Answer(0x00FFEEDD);
    Click(page->cmdBackColor);
    QTest::mouseDClick(page->lblTextColor, Qt::LeftButton);
    // 0x00FFEEDD has red DD, green EE and blue FF, hence "#DDEEFF".
    EXPECT_EQ(platform.messages, QStringList({"#C0C0C0", "#DDEEFF"}));
}

TEST_F(ColorPageTest, PageSettingsSurviveARestart) {
    Answer(0x00336699);
    Click(page->cmdBackColor);
    form->page2->scrQuality->setValue(90);
    form->page2->txtPrefix->setText("web_");
    form->page3->scrTable[4]->setValue(0);
    ClickFinish();  // Finish
    ClickFinish();  // Restart
    // The restart returns to the first step, yet the page objects keep their values.
    ASSERT_EQ(form->CurrentStep, Step::Selection);
    // 0x00336699 read byte by byte from the low end gives "#996633", and the preview's background
    // follows it.
    EXPECT_EQ(form->BackgroundColor, "#996633");
    EXPECT_EQ(Back(page->lblTextColor), QColor(0x99, 0x66, 0x33));
    EXPECT_EQ(form->page2->lblQuality->text(), "90");
    EXPECT_EQ(form->page2->txtPrefix->text(), "web_");
    // scrTable[4] is cell spacing; the 0 set on its scroll bar shows as "0" in its box.
    EXPECT_EQ(form->page3->txtTable[4]->text(), "0");
}

}  // namespace
}  // namespace galvista::test
