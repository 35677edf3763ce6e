#pragma once

#include <gtest/gtest.h>
#include <QApplication>
#include <QTest>
#include <memory>

#include "support/ScriptedPlatform.h"
#include "wizard/Form1.h"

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

    /// Clicks a widget with the left button, as a user does.
    static void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

    ScriptedPlatform platform;
    std::unique_ptr<Form1> form;
};

}  // namespace galvista::test
