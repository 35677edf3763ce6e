#pragma once

#include <gtest/gtest.h>
#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <ostream>

#include "selection/SelectionPage.h"
#include "support/QtPrinters.h"
#include "support/ScriptedPlatform.h"
#include "support/TestPictures.h"
#include "wizard/Form1.h"

namespace galvista {
/// Steps by number in failure messages.
inline void PrintTo(Step step, std::ostream* os) {
    *os << "Step " << int(step);
}
}  // namespace galvista

namespace galvista::test {

/// A shown, active main window with a scripted platform; checks that no window is left behind.
class FormFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        form = std::make_unique<Form1>();
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void TearDown() override {
        form.reset();
        QApplication::processEvents();
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(w->isVisible()) << "window left open: " << w->metaObject()->className();
    }

    /// Writes a small picture (format from the name's ending) and returns its path.
    static QString WritePicture(const QString& folder, const QString& name, int w = 40,
                                int h = 30) {
        const QString path = folder + "/" + name;
        EXPECT_TRUE(SavePicture(MakeImage(w, h), path)) << path.toStdString();
        return path;
    }

    /// Clicks a widget with the left button, as a user does.
    static void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

    /// Waits until the run that Finish started has ended (at once when none goes).
    void WaitForRun() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form->Running(); }, 120000)) << "run never ended";
    }

    /// Waits until the folder that Browse (or a start folder) chose is wholly listed.
    void WaitForListing() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form->page1->Listing(); }, 60000))
            << "listing never ended";
    }

    /// Clicks Finish (or Restart) and waits until the run it starts has ended.
    void ClickFinish() {
        Click(form->cmdWizard[WizardButton::Finish]);
        WaitForRun();
    }

    ScriptedPlatform platform;
    std::unique_ptr<Form1> form;
};

}  // namespace galvista::test
