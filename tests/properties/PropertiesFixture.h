#pragma once

#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include "controls/Controls.h"
#include "properties/CommonDialog.h"
#include "selection/SelectionPage.h"
#include "support/FormFixture.h"

namespace galvista::test {

/// The main window with one image selected, the colour chooser as a fresh process has it, and a
/// few ways of using the property pages as a user does.
class PropertiesFixture : public FormFixture {
  protected:
    void SetUp() override {
        FormFixture::SetUp();
        CommonDialog::Reset();
        // Whatever a Finish in these tests writes goes to a folder of its own.
        ASSERT_TRUE(folder.isValid());
        form->FolderPath = folder.path() + "/";
        form->page1->List2->addItem("a.jpg");
        form->Manipulate_Wizard_Buttons();
    }

    /// Walks with Next from page 1 to `page`.
    void GoTo(Step page) {
        while (form->CurrentStep < page) Click(form->cmdWizard[WizardButton::Next]);
        ASSERT_EQ(form->CurrentStep, page);
    }

    /// Clicks into `box`, deletes what entering selected, types `text` key by key.
    static void TypeInto(TextBox* box, const QString& text) {
        Click(box);
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    }

    /// Types `text` into `box` and leaves it with Tab.
    static void Enter(TextBox* box, const QString& text) {
        TypeInto(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
        ASSERT_FALSE(box->hasFocus());
    }

    QTemporaryDir folder;
};

}  // namespace galvista::test
