// Finish: the run that writes the thumbnails and pages, on worker threads, while the window stays
// painted and shows every step of its progress.

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QThread>
#include <algorithm>

#include "common/Numbers.h"
#include "generation/GalleryRun.h"
#include "properties/TablePage.h"
#include "properties/ThumbnailPage.h"
#include "selection/SelectionPage.h"
#include "wizard/Controls.h"
#include "wizard/Form1.h"
#include "wizard/InputHold.h"
#include "wizard/RunPage.h"

namespace galvista {

GalleryJob Form1::BuildJob() const {
    GalleryJob job;
    job.folder = FolderPath;
    for (int i = 0; i < page1->List2->count(); ++i) job.names << page1->List2->item(i)->text();
    job.maxWidth = page2->scrWidth->value();
    job.maxHeight = page2->scrHeight->value();
    job.quality = ToInt32(ReadNumber(page2->lblQuality->text()));
    job.prefix = page2->txtPrefix->text();
    job.rows = page3->scrTable[0]->value();
    job.columns = page3->scrTable[1]->value();
    job.border = page3->scrTable[2]->value();
    job.padding = page3->scrTable[3]->value();
    job.spacing = page3->scrTable[4]->value();
    job.pageCount = ToInt16(ReadNumber(page3->lblNumPages->text()));
    job.textColor = TextColor;
    job.backgroundColor = BackgroundColor;
    job.linkColor = LinkColor;
    job.vlinkColor = VLinkColor;
    job.hoverColor = HoverColor;
    job.html = page1->chkHTML->isChecked();
    return job;
}

void Form1::DoFinish() {
    if (running_) return;
    const int entryStep = CurrentStep;
    if (entryStep == 1) CountSelection();
    page5->lblInstructions->setText("Please wait ...");
    page5->lblInformation->setText("Reading/Creating images.");
    page5->ShowFailures({});
    // The first picture is under way from the start; no text of an earlier run may show meanwhile.
    page5->lblWorking->setText(ProcessingText(1, page1->List2->count()));
    page5->ShowProgress();
    CurrentStep = 5;
    ShowInfo();
    Frame1[5]->show();
    if (entryStep != 5) Frame1[entryStep]->hide();
    for (auto* b : cmdWizard) b->setEnabled(false);
    repaint();

    const GalleryJob job = BuildJob();
    const int imageCount = std::max<int>(ImageCount, 1);
    // The strip grows by one step per picture, so the pictures fill the box.
    const int progressStep = ToInt16(RunPage::kProgressWidthTwips) / imageCount;
    const int perPage = job.rows * job.columns;

    auto onProgress = [this, progressStep, perPage, imageCount](RunPhase phase, int i, int n) {
        if (phase == RunPhase::Images) {
            page5->lblWorking->setText(ProcessingText(i, n));
            page5->SetProgressTwips(1 + progressStep * i);
        } else {
            // The pages phase starts with a fresh strip, which grows by the pictures placed.
            page5->lblWorking->setText(WritingText(i, n));
            page5->SetProgressTwips(1 + progressStep * std::min(i * perPage, imageCount));
        }
    };

    RunResult result;
    {
        const InputHold hold(this);
        running_ = true;
        GalleryRun run(job, [this, onProgress](RunPhase phase, int i, int n) {
            QMetaObject::invokeMethod(
                this, [onProgress, phase, i, n] { onProgress(phase, i, n); }, Qt::QueuedConnection);
        });
        run_ = &run;
        QEventLoop loop;
        QThread* worker = QThread::create([&run, &result] { result = run.run(); });
        connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
        worker->start();
        loop.exec();
        worker->wait();
        delete worker;
        // Progress posted by the worker before it ended is shown before the result.
        QCoreApplication::sendPostedEvents(this);
        run_ = nullptr;
        running_ = false;
    }

    page5->HideProgress();
    Images = result.Images;
    ShowInfo();
    if (result.failures.empty()) {
        page5->lblInformation->setText("File(s) have been writen.");
    } else {
        const QString failed =
            QStringLiteral("%1 file(s) could not be written.").arg(result.failures.size());
        page5->lblInformation->setText(
            result.Images.empty() ? failed + QStringLiteral(" No thumbnail was written.")
                                  : failed + QStringLiteral(" The others have been written."));
        page5->ShowFailures(result.failures);
    }
    page5->lblInstructions->setText("Select \"Restart\" to begin a new session.");
    Manipulate_Wizard_Buttons();
    if (closeRequested_) close();
}

void Form1::closeEvent(QCloseEvent* e) {
    if (running_) {
        // Let the pictures in progress finish so no half-written file is left; the window closes
        // as soon as the run has stopped.
        closeRequested_ = true;
        if (run_) run_->cancel();
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

}  // namespace galvista
