// Takes the README's pictures of the window: the wizard is driven through its pages on a folder
// of sample pictures and each page is saved as a PNG. Run under a real X server (make screenshots).

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <cstdio>

#include "common/Twips.h"
#include "platform/Platform.h"
#include "properties/TablePage.h"
#include "selection/SelectionPage.h"
#include "support/TestPictures.h"
#include "wizard/Form1.h"

namespace {

/// Answers the folder dialog with the sample folder; everything else as the real platform does.
class SamplePlatform final : public galvista::Platform {
  public:
    explicit SamplePlatform(QString folder) : folder_(std::move(folder)) {}
    QString chooseFolder(QWidget*, const QString&, const QString&) override { return folder_; }
    std::optional<uint32_t> chooseColor(QWidget*, uint32_t, std::array<uint32_t, 16>&) override {
        return {};
    }
    void messageBox(QWidget*, const QString&) override {}
    void openUrl(const QString&, std::function<void(const QString&)>) override {}
    bool popupMenu(QWidget*, const QString&, const QPoint&, bool) override { return false; }
    void showWhatsThis(QWidget*, const QString&, const QPoint&) override {}
    void showHelpWindow(QWidget*, const std::vector<galvista::HelpPage>&, size_t) override {}

  private:
    QString folder_;
};

void Save(galvista::Form1& form, const QString& path) {
    QApplication::processEvents();
    QTest::qWait(200);
    if (!form.grab().save(path)) std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs");
    QDir().mkpath(out);
    // A folder with a plain name, as a user's would be; removed at the end.
    QDir dir(QDir::tempPath() + "/Pictures/Holiday");
    dir.removeRecursively();
    QDir().mkpath(dir.path());
    const char* names[] = {"Beach.jpg",  "Harbour.jpg",   "Lighthouse.jpg", "Market.gif",
                           "Meadow.bmp", "Mountains.jpg", "Old town.jpg",   "Sunset.jpg"};
    int i = 0;
    for (const char* n : names) {
        galvista::test::SavePicture(galvista::test::MakeImage(640 - 40 * i, 400 + 30 * (i % 3)),
                                    dir.filePath(QString::fromUtf8(n)));
        ++i;
    }
    SamplePlatform platform(dir.absolutePath());
    galvista::SetPlatform(&platform);

    galvista::Form1 form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) std::fprintf(stderr, "the window was not shown\n");
    QTest::mouseClick(form.page1->cmdBrowse, Qt::LeftButton);
    if (!QTest::qWaitFor([&] { return !form.page1->Listing(); }, 60000))
        std::fprintf(stderr, "the folder was not listed\n");
    for (int k = 0; k < 5; ++k) {
        form.page1->List1->setCurrentRow(0);
        QTest::mouseClick(form.page1->cmdMove[0], Qt::LeftButton);
    }
    QTest::mouseClick(form.page1->chkPreview, Qt::LeftButton);
    galvista::ListBox* list = form.page1->List1;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->RowRect(1).center());
    Save(form, out + "/page1.png");
    QTest::mouseClick(form.cmdWizard[galvista::WizardButton::Next], Qt::LeftButton);
    Save(form, out + "/page2.png");
    QTest::mouseClick(form.cmdWizard[galvista::WizardButton::Next], Qt::LeftButton);
    form.page3->scrTable[0]->setValue(2);
    form.page3->scrTable[1]->setValue(2);
    Save(form, out + "/page3.png");
    QTest::mouseClick(form.cmdWizard[galvista::WizardButton::Next], Qt::LeftButton);
    Save(form, out + "/page4.png");
    QTest::mouseClick(form.cmdWizard[galvista::WizardButton::Finish], Qt::LeftButton);
    // The run goes on worker threads; the page shows its result once it has ended.
    if (!QTest::qWaitFor([&] { return !form.Running(); }, 120000)) {
        std::fprintf(stderr, "screenshots: the run did not end\n");
        return 1;
    }
    Save(form, out + "/page5.png");
    QTest::mouseClick(form.cmdWizard[galvista::WizardButton::Finish], Qt::LeftButton);  // Restart
    Save(form, out + "/window.png");
    galvista::SetPlatform(nullptr);
    dir.removeRecursively();
    return 0;
}
