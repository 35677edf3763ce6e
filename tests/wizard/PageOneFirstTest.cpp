// The window as the program starts it: page 1 first, the other pages once it has painted. Once
// they are there it must be the window made whole at once, control for control.

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "controls/Controls.h"
#include "help/AboutPage.h"
#include "help/ContextHelp.h"
#include "properties/ThumbnailPage.h"
#include "selection/SelectionPage.h"
#include "support/QtPrinters.h"
#include "support/ScriptedPlatform.h"
#include "wizard/Form1.h"

namespace galvista::test {
namespace {

/// Every widget of the window in the order of its parents' children (the order a screen reader
/// walks them), with what a user sees and hears of it.
QStringList Controls(const QWidget& window) {
    QStringList lines;
    std::function<void(const QWidget&, int)> walk = [&](const QWidget& w, int depth) {
        QString text;
        if (auto* l = qobject_cast<const QLabel*>(&w)) text = l->text();
        if (auto* b = qobject_cast<const QAbstractButton*>(&w)) text = b->text();
        if (auto* e = qobject_cast<const QLineEdit*>(&w)) text = e->text();
        const QRect g = w.geometry();
        lines.push_back(
            QStringLiteral("%1%2 %3 [%4] %5%6 %7,%8 %9x%10 %11 | %12 | %13 | %14")
                .arg(QString(depth, QChar(' ')), w.metaObject()->className(), w.objectName(), text)
                .arg(w.isVisibleTo(&window) ? "shown" : "hidden")
                .arg(w.isEnabled() ? "" : " off")
                .arg(g.x())
                .arg(g.y())
                .arg(g.width())
                .arg(g.height())
                .arg(w.palette().color(w.foregroundRole()).name(),
                     w.palette().color(w.backgroundRole()).name(), w.accessibleName(),
                     w.accessibleDescription()));
        for (QObject* child : w.children())
            if (auto* cw = qobject_cast<QWidget*>(child); cw && !cw->isWindow())
                walk(*cw, depth + 1);
    };
    walk(window, 0);
    return lines;
}

/// The window's Tab order: every widget after the window, as Tab goes from one to the next.
QStringList TabOrder(QWidget& window) {
    QStringList names;
    for (QWidget* w = window.nextInFocusChain(); w && w != &window; w = w->nextInFocusChain())
        names.push_back(QStringLiteral("%1 %2").arg(w->metaObject()->className(), w->objectName()));
    return names;
}

class PageOneFirst : public ::testing::Test {
  protected:
    void TearDown() override { QApplication::processEvents(); }
    ScriptedPlatform platform;
};

TEST_F(PageOneFirst, PaintsPageOneThenMakesTheSameWindowAsAWholeStart) {
    Form1 whole;
    Form1 quick(nullptr, Form1::Build::PageOneFirst);
    EXPECT_NE(quick.page1, nullptr);
    EXPECT_EQ(quick.page2, nullptr) << "the other pages were made before the first paint";
    EXPECT_EQ(quick.Frame1[Step::Run], nullptr);
    // The help texts that screen readers hear, from the help file the program installs.
    const QString helpFile = QStringLiteral(GALVISTA_SOURCE_DIR "/assets/Galvista.hlp");
    whole.HelpFile = helpFile;
    InstallContextHelp(whole)->DescribeControls();
    quick.HelpFile = helpFile;

    quick.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return quick.page6 != nullptr; }, 5000))
        << "the other pages were never made";
    whole.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&whole));
    QApplication::processEvents();
    whole.move(quick.pos());

    EXPECT_EQ(Controls(quick), Controls(whole));
    EXPECT_EQ(TabOrder(quick), TabOrder(whole));
    // Both as the window stood when it was made in one go: the pages in order before the
    // button row, which Tab walks last, as it stands on screen.
    QStringList topLevel;
    for (QObject* child : quick.children())
        if (child->isWidgetType()) topLevel.push_back(child->objectName());
    EXPECT_EQ(topLevel.filter(QRegularExpression("^(Frame1|cmdWizard)")),
              QStringList({"Frame1(1)", "Frame1(2)", "Frame1(3)", "Frame1(4)", "Frame1(5)",
                           "Frame1(6)", "cmdWizard(0)", "cmdWizard(1)", "cmdWizard(2)",
                           "cmdWizard(3)", "cmdWizard(4)"}));
    EXPECT_EQ(
        TabOrder(quick).mid(TabOrder(quick).size() - 5),
        QStringList({"galvista::CommandButton cmdWizard(0)", "galvista::CommandButton cmdWizard(4)",
                     "galvista::CommandButton cmdWizard(1)", "galvista::CommandButton cmdWizard(2)",
                     "galvista::CommandButton cmdWizard(3)"}));
    EXPECT_FALSE(quick.windowIcon().isNull());
    EXPECT_EQ(quick.CurrentStep, Step::Selection);
    EXPECT_FALSE(quick.page6->cmdOk->accessibleDescription().isEmpty());
    EXPECT_FALSE(quick.page1->cmdBrowse->accessibleDescription().isEmpty());
    whole.close();
    quick.close();
}

// A window never painted (started minimized) has every page soon all the same, and a button
// pressed before they are there makes them first.
TEST_F(PageOneFirst, APressOrTheLatestTimeMakesTheOtherPages) {
    {
        Form1 unseen(nullptr, Form1::Build::PageOneFirst);
        QElapsedTimer clock;
        clock.start();
        EXPECT_TRUE(QTest::qWaitFor([&] { return unseen.page2 != nullptr; }, 5000));
        EXPECT_GE(clock.elapsed(), Form1::kOpenFolderLatestMs - 50);
    }
    for (const WizardButton button : {WizardButton::Next, WizardButton::About}) {
        Form1 quick(nullptr, Form1::Build::PageOneFirst);
        quick.page1->List2->addItem(QStringLiteral("a.jpg"));
        quick.Manipulate_Wizard_Buttons();
        ASSERT_EQ(quick.page2, nullptr);
        quick.cmdWizard[button]->click();
        if (button == WizardButton::Next) {
            EXPECT_EQ(quick.CurrentStep, Step::Thumbnails);
            ASSERT_NE(quick.page2, nullptr);
            EXPECT_TRUE(quick.page2->isVisibleTo(&quick));
            EXPECT_EQ(quick.page2->txtWidth->text(), "150");
        } else {
            ASSERT_NE(quick.page6, nullptr);
            EXPECT_TRUE(quick.page6->isVisibleTo(&quick));
            EXPECT_FALSE(quick.page1->isVisibleTo(&quick));
        }
    }
}

}  // namespace
}  // namespace galvista::test
