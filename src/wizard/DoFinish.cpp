// Finish: the run that writes the thumbnails and pages goes on worker threads while the window
// keeps handling its events; the page shows its progress, and the Exit button, reading "Stop",
// ends it early.

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QUrl>
#include <algorithm>

#include "common/Numbers.h"
#include "controls/Controls.h"
#include "controls/InputHold.h"
#include "engine/GalleryRun.h"
#include "help/Shell.h"
#include "platform/Platform.h"
#include "properties/TablePage.h"
#include "properties/ThumbnailPage.h"
#include "selection/SelectionPage.h"
#include "wizard/Form1.h"
#include "wizard/RunController.h"
#include "wizard/RunPage.h"
#include "wizard/RunReport.h"

namespace galvista {

GalleryJob Form1::BuildJob() const {
    GalleryJob job;
    job.folder = FolderPath;
    job.names = page1->List2->Texts();
    // Files the listing could not read were never offered: the run names them, as it does a
    // picture it could not read.
    job.unlisted = page1->Unlisted();
    job.maxWidth = page2->scrWidth->value();
    job.maxHeight = page2->scrHeight->value();
    job.quality = page2->scrQuality->value();
    job.prefix = page2->txtPrefix->text();
    job.rows = page3->scrTable[0]->value();
    job.columns = page3->scrTable[1]->value();
    job.border = page3->scrTable[2]->value();
    job.padding = page3->scrTable[3]->value();
    job.spacing = page3->scrTable[4]->value();
    job.pageCount = PageCount(ImageCount, job.rows, job.columns);
    job.textColor = TextColor;
    job.backgroundColor = BackgroundColor;
    job.linkColor = LinkColor;
    job.vlinkColor = VLinkColor;
    job.hoverColor = HoverColor;
    job.html = page1->chkHTML->isChecked();
    return job;
}

void Form1::DoFinish() {
    if (Running()) return;
    const int entryStep = CurrentStep;
    if (entryStep == 1) CountSelection();
    page5->lblInstructions->setText(tr("Please wait ..."));
    page5->ShowOutcome(tr("Reading/Creating images."), QString());
    page5->ShowFailures({});
    page5->ShowResult(QString(), false);
    // The first picture is under way from the start; no text of an earlier run may show meanwhile.
    page5->lblWorking->setText(ProcessingText(1, page1->List2->count()));
    page5->ShowProgress();
    CurrentStep = 5;
    ShowInfo();
    Frame1[5]->show();
    if (entryStep != 5) Frame1[entryStep]->hide();

    const GalleryJob job = BuildJob();
    run_.imageCount = std::max<int>(ImageCount, 1);
    run_.perPage = job.rows * job.columns;
    // The strip grows by one step per picture, so the pictures fill the box.
    run_.progressStep = ToInt16(RunPage::kProgressWidthTwips) / run_.imageCount;
    run_.total = int(job.names.size());
    run_.htmlTarget = QDir(FolderPath).filePath(QStringLiteral("Thumb001.html"));

    run_.html = job.html;
    run_.pagesPhase = false;

    runner_->start(job);
    // A guard left from the last run must not keep Stop from working.
    exitGuard_ = false;
    // The pages take no input while the run goes; the Stop button (the Exit button) stays open.
    hold_ = std::make_unique<InputHold>(this, cmdWizard[0]);
    Manipulate_Wizard_Buttons();
    cmdWizard[0]->setFocus(Qt::OtherFocusReason);
    escapeStops_->setEnabled(true);
}

bool Form1::Running() const {
    return runner_->running();
}

void Form1::StopRun() {
    if (!Running()) return;
    runner_->stop();
    // One press is enough; a second one must not land on Exit once the run has ended.
    cmdWizard[0]->setEnabled(false);
    page5->lblWorking->setText(tr("Stopping after the pictures in progress..."));
}

void Form1::RunProgress(RunPhase phase, int i, int n) {
    if (runner_->stopRequested()) return;
    if (phase == RunPhase::Pages && !run_.pagesPhase) {
        // Once the pages are begun they are all written (a part of a gallery would link pages
        // that are not there), so Stop can do nothing more: it says so instead of seeming to.
        run_.pagesPhase = true;
        cmdWizard[0]->setEnabled(false);
        page5->lblInstructions->setText(QString::fromUtf8(kFinishingPages));
    }
    if (phase == RunPhase::Images) {
        page5->lblWorking->setText(ProcessingText(i, n));
        page5->SetProgressTwips(1 + run_.progressStep * i);
    } else {
        // The pages phase starts with a fresh strip, which grows by the pictures placed.
        page5->lblWorking->setText(WritingText(i, n));
        page5->SetProgressTwips(1 +
                                run_.progressStep * std::min(i * run_.perPage, run_.imageCount));
    }
}

void Form1::RunFinished(const RunResult& result) {
    hold_.reset();
    escapeStops_->setEnabled(false);
    page5->HideProgress();
    Images = result.Images;
    ShowInfo();
    const RunReport report = DescribeRun(result, run_.total, run_.html, FolderPath);
    page5->ShowOutcome(report.information, report.summary);
    // A refusal of the whole folder is said once, above; the list holds the files.
    std::vector<Failure> listed;
    for (const Failure& f : result.failures)
        if (!(report.refused && IsFolderFailure(f, FolderPath))) listed.push_back(f);
    page5->ShowFailures(listed);
    // The gallery opens on its first page wherever one is there now, written by this run or
    // already up to date; without pages, the folder with the thumbnails.
    const bool gallery = run_.html && QFileInfo(run_.htmlTarget).isFile();
    run_.openTarget = gallery ? run_.htmlTarget : QDir::cleanPath(FolderPath);
    page5->ShowResult(report.published ? FolderPath : QString(), gallery || report.published,
                      gallery);
    page5->lblInstructions->setText(tr("Select \"Restart\" to begin a new session."));
    // The Stop button reads Exit again from now on, in the same place: a Stop click that comes a
    // moment late must not quit the program and take the report with it.
    exitGuard_ = true;
    QTimer::singleShot(kLateClickGuardMs, this, [this] {
        exitGuard_ = false;
        // About covers the buttons with its own rule; a new run has its own.
        if (!Frame1[6]->isVisible() && !Running()) cmdWizard[0]->setEnabled(true);
    });
    Manipulate_Wizard_Buttons();
    // The focus goes where a stray Space or Enter does no harm: never to Exit.
    if (page5->cmdOpen->isVisible())
        page5->cmdOpen->setFocus(Qt::OtherFocusReason);
    else
        cmdWizard[3]->setFocus(Qt::OtherFocusReason);
    if (closeAfterWork_) close();
}

void Form1::OpenResult() {
    if (run_.openTarget.isEmpty()) return;
    const bool gallery = run_.openTarget == run_.htmlTarget;
    ShellDef(this, QUrl::fromLocalFile(run_.openTarget).toString(QUrl::FullyEncoded),
             gallery ? QStringLiteral("The gallery") : QStringLiteral("The folder"),
             QDir::toNativeSeparators(run_.openTarget));
}

void Form1::closeEvent(QCloseEvent* e) {
    if (Running() || page1->MoveRunning()) {
        // The work in hand ends first: a run stops after the pictures in progress, so no
        // half-written file is left, and a move of all entries completes. The window closes as
        // soon as it has.
        closeAfterWork_ = true;
        StopRun();
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

void Form1::WorkEnded() {
    if (closeAfterWork_ && !Running() && !page1->MoveRunning()) close();
}

}  // namespace galvista
