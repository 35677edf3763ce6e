#pragma once

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include "controls/Controls.h"
#include "selection/SelectionPage.h"
#include "support/FormFixture.h"
#include "support/QtPrinters.h"

namespace galvista::test {

/// The main window on page 1 with a fresh picture folder per test.
class SelectionFixture : public FormFixture {
  protected:
    void SetUp() override {
        FormFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        folder = dir.path();
        page = form->page1;
    }

    /// Creates an empty file (or one with `bytes`) in the folder.
    void Touch(const QString& name, const QByteArray& bytes = "x") {
        QFile f(folder + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
        f.write(bytes);
    }
    /// Writes a real picture of w x h pixels (format by extension).
    void Picture(const QString& name, int w, int h, QColor colour = Qt::red) {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(colour);
        ASSERT_TRUE(img.save(folder + "/" + name)) << name.toStdString();
    }
    /// Presses Browse with the dialog answering `path` (empty: cancel).
    void Browse(const QString& path) {
        platform.onChooseFolder = [path](QWidget*, const QString&, const QString&) { return path; };
        Click(page->cmdBrowse);
    }
    void BrowseFolder() { Browse(folder); }
    /// Waits until the listing and the preview the last input asked for have come.
    void Settle() {
        WaitForListing();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page->PreviewPending(); }, 60000))
            << "the preview never came";
    }
    /// Clicks a widget with the left button, as a user does, and waits for what it asked for.
    void Click(QWidget* w) {
        FormFixture::Click(w);
        Settle();
    }
    /// Selects entry `row` of a list by clicking it, as the user does.
    void ClickRow(ListBox* list, int row) {
        list->ScrollToRow(row);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->RowRect(row).center());
        Settle();
    }
    static int Row(ListBox* list, const QString& text) {
        for (int i = 0; i < list->count(); ++i)
            if (list->Caption(i) == text) return i;
        return -1;
    }
    /// The files of the folder, sorted plainly.
    QStringList OnDisk() const {
        QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        return names;
    }
    QString Headings() const {
        return page->lblUnselected->text() + " | " + page->lblSelected->text();
    }
    /// Next, Finish, Label1(0), Label1(1), txtPre, txtStart, cmdApply enabled, as "1100000".
    QString Enabling() const {
        QString s;
        for (QWidget* w : std::initializer_list<QWidget*>{
                 form->cmdWizard[WizardButton::Next], form->cmdWizard[WizardButton::Finish],
                 page->Label1[0], page->Label1[1], page->txtPre, page->txtStart, page->cmdApply})
            s += w->isEnabled() ? '1' : '0';
        return s;
    }

    QTemporaryDir dir;
    QString folder;
    SelectionPage* page = nullptr;
};

}  // namespace galvista::test
