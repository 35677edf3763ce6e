// The keyboard as on any desktop: Enter presses the focused button (and goes on from a box of the
// property pages), Tab walks the button row as it stands on screen, every control has one access
// key of its own, and the focus shows where nothing else would show it.

#include <QAbstractButton>
#include <QCheckBox>
#include <QImage>
#include <QListWidget>
#include <QScrollBar>
#include <map>

#include "help/AboutPage.h"
#include "properties/ColorPage.h"
#include "properties/PropertiesFixture.h"
#include "properties/TablePage.h"
#include "properties/ThumbnailPage.h"
#include "wizard/RunPage.h"

namespace galvista::test {
namespace {

class Keyboard : public PropertiesFixture {
  protected:
    /// The access key of a caption ("&Next >>" has N), or 0; "&&" is a plain "&".
    static QChar AccessKey(const QString& caption, int* count) {
        QChar key;
        *count = 0;
        for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
            if (caption[i] != u'&') continue;
            if (caption[i + 1] == u'&') {
                ++i;
                continue;
            }
            ++*count;
            if (key.isNull()) key = caption[i + 1].toUpper();
        }
        return key;
    }

    /// Every access key that acts on the window as it is shown now: a control's caption with two
    /// marks, or two controls with the same key, fail.
    void ExpectOneKeyEach(const char* where) {
        SCOPED_TRACE(where);
        std::map<QChar, QString> owners;
        for (QAbstractButton* b : form->findChildren<QAbstractButton*>()) {
            if (!b->isVisible()) continue;
            int marks = 0;
            const QChar key = AccessKey(b->text(), &marks);
            EXPECT_LE(marks, 1) << b->text().toStdString() << " shows " << marks << " access keys";
            if (key.isNull() || !b->isEnabled()) continue;
            const auto [at, fresh] = owners.emplace(key, b->text());
            EXPECT_TRUE(fresh) << "Alt+" << QString(key).toStdString() << " is both "
                               << at->second.toStdString() << " and " << b->text().toStdString();
        }
    }
};

TEST_F(Keyboard, EveryControlHasOneAccessKeyOfItsOwn) {
    ExpectOneKeyEach("page 1");
    for (int page = 2; page <= 4; ++page) {
        Click(form->cmdWizard[WizardButton::Next]);
        ExpectOneKeyEach(qPrintable(QStringLiteral("page %1").arg(page)));
    }
    EXPECT_EQ(form->page4->cmdBackColor->text(), "Bac&kground Color");
    // Alt+B goes back, Alt+K chooses the background colour.
    const size_t calls = platform.colorCalls.size();
    QTest::keyClick(form.get(), Qt::Key_K, Qt::AltModifier);
    EXPECT_EQ(platform.colorCalls.size(), calls + 1);
    QTest::keyClick(form.get(), Qt::Key_B, Qt::AltModifier);
    EXPECT_EQ(form->CurrentStep, Step::Table);
    Click(form->cmdWizard[WizardButton::About]);
    ExpectOneKeyEach("About");
    Click(form->page6->cmdOk);
    Click(form->cmdWizard[WizardButton::Finish]);
    WaitForRun();
    ExpectOneKeyEach("page 5");
}

TEST_F(Keyboard, TabWalksTheButtonRowAsItStandsOnScreen) {
    GoTo(Step::Table);  // every button on
    form->cmdWizard[WizardButton::Exit]->setFocus(Qt::TabFocusReason);
    const WizardButton order[] = {WizardButton::Exit, WizardButton::About, WizardButton::Back,
                                  WizardButton::Next, WizardButton::Finish};
    for (int i = 1; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), form->cmdWizard[order[i]]) << "after Tab " << i;
    }
    for (int i = 3; i >= 0; --i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), form->cmdWizard[order[i]]) << "after Shift+Tab";
    }
}

TEST_F(Keyboard, EnterPressesTheFocusedButton) {
    form->cmdWizard[WizardButton::Next]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form->cmdWizard[WizardButton::Next], Qt::Key_Return);
    EXPECT_EQ(form->CurrentStep, Step::Thumbnails);
    form->cmdWizard[WizardButton::Back]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form->cmdWizard[WizardButton::Back], Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(form->CurrentStep, Step::Selection);
    // The About page's Ok too.
    form->cmdWizard[WizardButton::About]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form->cmdWizard[WizardButton::About], Qt::Key_Return);
    ASSERT_TRUE(form->page6->isVisible());
    QTest::keyClick(form->page6->cmdOk, Qt::Key_Return);
    EXPECT_FALSE(form->page6->isVisible());
}

// Enter in a box of the property pages takes the entry, checked as leaving the box checks it,
// and goes on as Next does; where there is no Next to go to it does nothing.
TEST_F(Keyboard, EnterInAPropertyBoxGoesOn) {
    GoTo(Step::Thumbnails);
    TypeInto(form->page2->txtWidth, "300");
    QTest::keyClick(form->page2->txtWidth, Qt::Key_Return);
    EXPECT_EQ(form->CurrentStep, Step::Table);
    EXPECT_EQ(form->page2->scrWidth->value(), 300);
    TypeInto(form->page3->txtTable[0], "0");  // refused: put back
    QTest::keyClick(form->page3->txtTable[0], Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(form->CurrentStep, Step::Colors);
    EXPECT_EQ(form->page3->txtTable[0]->text(), "1");

    // Two steps: page 2 has no Next, and Enter does not write the files either.
    Click(form->cmdWizard[WizardButton::Back]);
    Click(form->cmdWizard[WizardButton::Back]);
    Click(form->cmdWizard[WizardButton::Back]);
    Click(form->page1->chkHTML);
    Click(form->cmdWizard[WizardButton::Next]);
    ASSERT_EQ(form->CurrentStep, Step::Thumbnails);
    TypeInto(form->page2->txtHeight, "90");
    QTest::keyClick(form->page2->txtHeight, Qt::Key_Return);
    EXPECT_EQ(form->CurrentStep, Step::Thumbnails);
    EXPECT_FALSE(form->Running());
}

// A control with the focus shows it, also where Qt's own drawing shows nothing: an empty list,
// and the spinners' arrows.
TEST_F(Keyboard, TheFocusShowsOnAnEmptyListAndOnTheSpinArrows) {
    auto looks = [](QWidget* w) { return w->grab().toImage(); };
    // Reached with Tab, as the keyboard user reaches it (a click shows where it went anyway).
    form->page1->List1->clear();
    form->page1->cmdBrowse->setFocus();
    const QImage listWithout = looks(form->page1->List1);
    QTest::keyClick(form->page1->cmdBrowse, Qt::Key_Tab);
    ASSERT_TRUE(form->page1->List1->hasFocus());
    EXPECT_NE(looks(form->page1->List1), listWithout) << "no focus mark on the empty list";

    GoTo(Step::Thumbnails);
    QScrollBar* spin = form->page2->scrQuality;
    form->page2->txtHeight->setFocus();
    const QImage spinWithout = looks(spin);
    // Tab from the box before it: its own arrows come next.
    QTest::keyClick(form->page2->txtHeight, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(spin->hasFocus()) << QApplication::focusWidget()->objectName().toStdString();
    EXPECT_NE(looks(spin), spinWithout) << "no focus mark on the spin arrows";
}

}  // namespace
}  // namespace galvista::test
