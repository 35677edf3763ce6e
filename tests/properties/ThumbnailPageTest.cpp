#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>
#include <functional>

#include "properties/PropertiesFixture.h"
#include "properties/ThumbnailPage.h"

namespace galvista::test {
namespace {

class ThumbnailPageTest : public PropertiesFixture {
  protected:
    void SetUp() override {
        PropertiesFixture::SetUp();
        GoTo(Step::Thumbnails);
        page = form->page2;
    }
    ThumbnailPage* page = nullptr;
};

TEST_F(ThumbnailPageTest, ControlsStartWithTheirNamesValuesAndPlaces) {
    struct Field {
        const char* box;
        const char* bar;
        const char* text;
        int min, max, small, large, value;
        QRect boxPlace, barPlace;
    };
    const Field fields[] = {
        {"txtWidth", "scrWidth", "150", 1, 1500, 1, 1, 150, {167, 80, 61, 20}, {199, 82, 27, 16}},
        {"txtHeight",
         "scrHeight",
         "150",
         1,
         1500,
         1,
         1,
         150,
         {167, 104, 61, 20},
         {199, 106, 27, 16}},
        {"lblQuality",
         "scrQuality",
         "65",
         45,
         100,
         5,
         5,
         65,
         {167, 169, 61, 20},
         {199, 171, 27, 16}},
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(f.box);
        auto* box = page->findChild<QWidget*>(f.box);
        auto* bar = page->findChild<QScrollBar*>(f.bar);
        ASSERT_TRUE(box && bar);
        EXPECT_EQ(box->property("text").toString(), f.text);
        EXPECT_TRUE(box->font().bold());
        EXPECT_EQ(box->geometry(), f.boxPlace);
        EXPECT_EQ(bar->geometry(), f.barPlace);
        EXPECT_EQ(bar->orientation(), Qt::Horizontal);
        EXPECT_EQ(QList<int>({bar->minimum(), bar->maximum(), bar->singleStep(), bar->pageStep(),
                              bar->value()}),
                  QList<int>({f.min, f.max, f.small, f.large, f.value}));
        // The spinner lies over the field's right end.
        EXPECT_TRUE(box->geometry().contains(bar->geometry()));
        EXPECT_GT(page->children().indexOf(bar), page->children().indexOf(box));
    }
    EXPECT_EQ(page->txtPrefix->objectName(), "txtPrefix");
    EXPECT_EQ(page->txtPrefix->text(), "th_");
    EXPECT_EQ(page->txtPrefix->maxLength(), 10);
    EXPECT_TRUE(page->txtPrefix->font().bold());
    EXPECT_EQ(page->txtPrefix->geometry(), QRect(167, 240, 61, 20));
    EXPECT_NE(page->lblQuality->frameShape(), QFrame::NoFrame);

    const std::pair<int, const char*> captions[] = {
        {3, "Max Width"}, {4, "Max Height"}, {5, "Quality"}, {6, "Prefix"}};
    for (const auto& [n, text] : captions) {
        auto* l = page->findChild<QLabel*>(QStringLiteral("Label1(%1)").arg(n));
        ASSERT_TRUE(l) << n;
        EXPECT_EQ(l, page->Label1[n]);
        EXPECT_EQ(l->text(), text);
        EXPECT_TRUE(l->font().bold());
        EXPECT_TRUE(l->isVisible());
    }
    EXPECT_EQ(page->lblDescription->text(),
              "Complete step 2 by editing the thumbnail properties. You have control over the "
              "size and quality of the images.");
}

TEST_F(ThumbnailPageTest, LeavingASizeBoxChecksItsEntry) {
    struct Case {
        const char* box;
        int before;         // the scroll bar's value before typing
        const char* typed;  // typed key by key; filtered keys are dropped
        const char* shown;  // the box's text after leaving
        int value;          // the scroll bar's value after leaving
        int changes;        // Change events seen
    };
    const Case cases[] = {
        {"txtWidth", 150, "0", "150", 150, 0},
        {"txtWidth", 150, "1501", "150", 150, 0},
        {"txtWidth", 150, "1500", "1500", 1500, 1},
        {"txtWidth", 150, "1", "1", 1, 1},
        {"txtWidth", 150, "0150", "0150", 150, 0},
        {"txtWidth", 100, "0150", "150", 150, 1},
        {"txtWidth", 150, "", "150", 150, 0},
        {"txtWidth", 150, "2x0a0", "200", 200, 1},  // letters never reach the box
        {"txtWidth", 150, "12:5", "12", 12, 1},     // the colon passes the filter, reads as an end
        {"txtHeight", 150, "0", "150", 150, 0},
        {"txtHeight", 150, "1501", "150", 150, 0},
        {"txtHeight", 150, "1500", "1500", 1500, 1},
        {"txtHeight", 150, "0150", "0150", 150, 0},
        {"txtHeight", 90, "", "90", 90, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " typed \"" + c.typed + "\"");
        auto* box = page->findChild<TextBox*>(c.box);
        auto* bar = c.box == std::string("txtWidth") ? page->scrWidth : page->scrHeight;
        bar->setValue(c.before);
        QSignalSpy changes(bar, &QScrollBar::valueChanged);
        Enter(box, c.typed);
        EXPECT_EQ(box->text(), c.shown);
        EXPECT_EQ(bar->value(), c.value);
        EXPECT_EQ(changes.count(), c.changes);
    }
}

TEST_F(ThumbnailPageTest, AFractionLeftInTheBoxRoundsHalfToEven) {
    // Only a paste brings a point into the box; the check rounds what it reads.
    // The range is checked before rounding: 1500.4 and 0.6 are refused.
    const std::pair<const char*, int> cases[] = {{"72.5", 72},     {"73.5", 74},    {"1.4", 1},
                                                 {"1499.5", 1500}, {"1500.4", 150}, {"0.6", 150}};
    for (const auto& [text, value] : cases) {
        SCOPED_TRACE(text);
        page->scrWidth->setValue(150);
        Click(page->txtWidth);
        page->txtWidth->setText(text);
        QTest::keyClick(page->txtWidth, Qt::Key_Tab);
        EXPECT_EQ(page->scrWidth->value(), value);
        EXPECT_EQ(page->txtWidth->text(), QString::number(value));
    }
}

TEST_F(ThumbnailPageTest, EnteringABoxSelectsAllSoTypingReplacesIt) {
    page->txtHeight->setText("1234");
    page->txtPrefix->setText("pre_");
    // By Tab from the box before, and by a click.
    page->txtWidth->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(page->txtWidth, Qt::Key_Tab);  // to scrWidth
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(page->txtHeight->hasFocus());
    EXPECT_EQ(page->txtHeight->selectedText(), "1234");
    QTest::keyClicks(page->txtHeight, "77");
    EXPECT_EQ(page->txtHeight->text(), "77");

    Click(page->txtPrefix);
    EXPECT_EQ(page->txtPrefix->selectedText(), "pre_");
    QTest::keyClicks(page->txtPrefix, "x");
    EXPECT_EQ(page->txtPrefix->text(), "x");
}

TEST_F(ThumbnailPageTest, DeleteAndBackspaceEditANumericBox) {
    Click(page->txtWidth);
    QTest::keyClick(page->txtWidth, Qt::Key_Home);
    // The window system sends Delete with the text DEL, Backspace with BS.
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(QChar(127)));
    QApplication::sendEvent(page->txtWidth, &del);
    EXPECT_EQ(page->txtWidth->text(), "50");
    QTest::keyClick(page->txtWidth, Qt::Key_End);
    QKeyEvent bs(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QString(QChar(8)));
    QApplication::sendEvent(page->txtWidth, &bs);
    EXPECT_EQ(page->txtWidth->text(), "5");
}

TEST_F(ThumbnailPageTest, QualityStepsByFiveAndTheCaptionFollowsEveryValue) {
    QScrollBar* bar = page->scrQuality;
    bar->setFocus(Qt::TabFocusReason);
    const std::pair<Qt::Key, const char*> steps[] = {
        {Qt::Key_Right, "70"},    {Qt::Key_PageUp, "75"}, {Qt::Key_Left, "70"},
        {Qt::Key_PageDown, "65"}, {Qt::Key_Up, "70"},     {Qt::Key_Down, "65"},
        {Qt::Key_End, "100"},     {Qt::Key_Right, "100"}, {Qt::Key_Home, "45"},
        {Qt::Key_Left, "45"},
    };
    for (const auto& [key, shown] : steps) {
        QTest::keyClick(bar, key);
        EXPECT_EQ(page->lblQuality->text(), shown) << "after key " << key;
    }
    // The arrow at the right end of the spinner steps by five as well.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 3, bar->height() / 2));
    EXPECT_EQ(page->lblQuality->text(), "50");
    // A drag may stop on any value.
    bar->setSliderPosition(47);
    EXPECT_EQ(page->lblQuality->text(), "47");
}

TEST_F(ThumbnailPageTest, PrefixIsAtMostTenCharactersNeverLeftEmptyAndMakesAFileName) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "th_"},                     // emptied: the default comes back
        {"   ", "   "},                  // blanks are a prefix too
        {"abcdefghijkl", "abcdefghij"},  // the eleventh character and on are not taken
        {"web-", "web-"},
        {"/", "web-"},  // cannot be part of a file name: the last accepted prefix comes back
        {"a/b", "web-"},
        {"x.", "x."},
    };
    for (const auto& [typed, shown] : cases) {
        SCOPED_TRACE(typed);
        Enter(page->txtPrefix, typed);
        EXPECT_EQ(page->txtPrefix->text(), shown);
    }
    // The file system was asked with a name of our own, which is gone again.
    EXPECT_TRUE(QDir(folder.path())
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                    .isEmpty());
}

// A prefix the folder cannot take is refused when the box is left, and the user is told why once
// the focus has moved: a name with "/", and one that makes the longest picture's thumbnail name
// longer than the file system's limit of 255 bytes (counted in bytes, not characters).
TEST_F(ThumbnailPageTest, APrefixTheFolderRefusesIsNotTakenAndTheUserIsToldWhy) {
    // 246 + ".jpg": its thumbnail name is the prefix + 250 bytes.
    form->page1->List2->addItem(QString(246, u'n') + ".jpg");
    const struct {
        QString typed, shown, message;
    } cases[] = {
        {"abcde", "abcde", ""},  // 255 bytes: just fits
        {"abcdef", "abcde",
         "With the prefix \"abcdef\", a thumbnail's file name would be longer than this folder "
         "allows. \"abcde\" is kept."},
        {"\u00e9\u00e9\u00e9", "abcde",  // three characters, six bytes
         "With the prefix \"\u00e9\u00e9\u00e9\", a thumbnail's file name would be longer than "
         "this folder allows. \"abcde\" is kept."},
        {"a/b", "abcde",
         "The prefix \"a/b\" cannot begin a file name: a file name cannot hold \"/\". \"abcde\" is "
         "kept."},
        {"abcd", "abcd", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        platform.messages.clear();
        // Typed key by key; QTest spells out ASCII keys only, so others go as their text.
        TypeInto(page->txtPrefix, "");
        for (const QChar ch : c.typed)
            QTest::sendKeyEvent(QTest::Click, page->txtPrefix, Qt::Key_unknown, QString(ch),
                                Qt::NoModifier);
        QTest::keyClick(page->txtPrefix, Qt::Key_Tab);
        EXPECT_EQ(page->txtPrefix->text(), c.shown);
        if (c.message.isEmpty()) {
            QApplication::processEvents();
            EXPECT_TRUE(platform.messages.isEmpty()) << platform.messages.join('|').toStdString();
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !platform.messages.isEmpty(); }, 5000));
            EXPECT_EQ(platform.messages, QStringList{c.message});
        }
    }

    // Leaving the box by clicking Next: the click still goes through, and the message follows.
    platform.messages.clear();
    TypeInto(page->txtPrefix, "abcdefghij");
    Click(form->cmdWizard[WizardButton::Next]);
    EXPECT_EQ(form->CurrentStep, Step::Table);
    EXPECT_EQ(page->txtPrefix->text(), "abcd");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !platform.messages.isEmpty(); }, 5000));
    EXPECT_EQ(platform.messages.size(), 1);
    EXPECT_EQ(form->BuildJob().prefix, "abcd");

    // Every name the file system was asked about is gone again.
    EXPECT_TRUE(QDir(folder.path())
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                    .isEmpty());
}

// A spin field steps up with Up, PageUp and Right and with the wheel turned up, over its arrows
// and over its text alike, and shows a focus mark on its arrows.
TEST_F(ThumbnailPageTest, SpinFieldsStepUpWithUpKeysAndTheWheel) {
    QScrollBar* bar = page->scrWidth;
    TextBox* box = page->txtWidth;
    auto wheel = [](QWidget* w, int delta) {
        const QPointF at(w->width() / 2.0, w->height() / 2.0);
        QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &e);
    };
    const struct {
        QWidget* target;
        std::function<void()> act;
        int value;
    } steps[] = {
        {bar, [&] { QTest::keyClick(bar, Qt::Key_Up); }, 151},
        {bar, [&] { QTest::keyClick(bar, Qt::Key_Down); }, 150},
        {bar, [&] { QTest::keyClick(bar, Qt::Key_PageUp); }, 151},
        {bar, [&] { QTest::keyClick(bar, Qt::Key_PageDown); }, 150},
        {bar, [&] { QTest::keyClick(bar, Qt::Key_Right); }, 151},
        {bar, [&] { QTest::keyClick(bar, Qt::Key_Left); }, 150},
        {bar, [&] { wheel(bar, 120); }, 151},
        {bar, [&] { wheel(bar, -240); }, 149},
        {box, [&] { QTest::keyClick(box, Qt::Key_Up); }, 150},
        {box, [&] { QTest::keyClick(box, Qt::Key_Down); }, 149},
        {box, [&] { wheel(box, 120); }, 150},
        {box, [&] { wheel(box, 60); }, 150},  // half a notch waits for the other half
        {box, [&] { wheel(box, 60); }, 151},
        {page->lblQuality, [&] { wheel(page->lblQuality, 120); }, -1},
    };
    for (const auto& step : steps) {
        step.target->setFocus(Qt::TabFocusReason);
        step.act();
        if (step.value < 0) continue;
        EXPECT_EQ(bar->value(), step.value) << step.target->objectName().toStdString();
        EXPECT_EQ(box->text(), QString::number(step.value));
    }
    EXPECT_EQ(page->lblQuality->text(), "70");

    // The focus mark: the spinner looks different with the focus than without it.
    bar->setFocus(Qt::TabFocusReason);
    const QImage focused = bar->grab().toImage();
    box->setFocus(Qt::TabFocusReason);
    const QImage unfocused = bar->grab().toImage();
    EXPECT_NE(focused, unfocused);
}

}  // namespace
}  // namespace galvista::test
