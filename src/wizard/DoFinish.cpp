// Finish: the run that writes the thumbnails and pages goes on worker threads while the window
// keeps handling its events; the run page shows its progress, and the Exit button, reading
// "Stop", ends it early.

#include <QCloseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>

#include "controls/InputHold.h"
#include "engine/GalleryRun.h"
#include "properties/ColorPage.h"
#include "properties/TablePage.h"
#include "properties/ThumbnailPage.h"
#include "selection/SelectionPage.h"
#include "wizard/Form1.h"
#include "wizard/RunController.h"
#include "wizard/RunPage.h"

namespace galvista {

GalleryJob Form1::BuildJob() const {
    const SelectionSettings chosen = page1->Settings();
    const ThumbnailSettings thumbnails = page2->Settings();
    const TableSettings table = page3->Settings();
    const PageColors colors = page4->Colors();
    GalleryJob job;
    job.folder = FolderPath;
    job.names = chosen.names;
    job.html = chosen.html;
    // Files the listing could not read were never offered: the run names them, as it does a
    // picture it could not read.
    job.unlisted = chosen.unlisted;
    job.maxWidth = thumbnails.maxWidth;
    job.maxHeight = thumbnails.maxHeight;
    job.quality = thumbnails.quality;
    job.prefix = thumbnails.prefix;
    job.rows = table.rows;
    job.columns = table.columns;
    job.border = table.border;
    job.padding = table.padding;
    job.spacing = table.spacing;
    job.pageCount = PageCount(ImageCount, job.rows, job.columns);
    job.textColor = colors.text;
    job.backgroundColor = colors.background;
    job.linkColor = colors.link;
    job.vlinkColor = colors.vlink;
    job.hoverColor = colors.hover;
    return job;
}

void Form1::DoFinish() {
    if (Running()) return;
    BuildOtherPages();
    const Step entryStep = CurrentStep;
    if (entryStep == Step::Selection) CountSelection();
    const GalleryJob job = BuildJob();
    page5->Begin(job, ImageCount);
    CurrentStep = Step::Run;
    ShowInfo();
    Frame1[Step::Run]->show();
    if (entryStep != Step::Run) Frame1[entryStep]->hide();

    runner_->start(job);
    // A guard left from the last run must not keep Stop from working.
    exitGuard_ = false;
    // The pages take no input while the run goes; the Stop button (the Exit button) stays open.
    QPushButton* stop = cmdWizard[WizardButton::Exit];
    hold_ = std::make_unique<InputHold>(this, stop);
    Manipulate_Wizard_Buttons();
    stop->setFocus(Qt::OtherFocusReason);
    escapeStops_->setEnabled(true);
}

bool Form1::Running() const {
    return runner_->running();
}

void Form1::StopRun() {
    if (!Running()) return;
    runner_->stop();
    // One press is enough; a second one must not land on Exit once the run has ended.
    cmdWizard[WizardButton::Exit]->setEnabled(false);
    page5->ShowStopping();
}

void Form1::RunProgress(RunPhase phase) {
    // Once the pages are begun Stop can do nothing more (the run page says so).
    if (phase == RunPhase::Pages && !runner_->stopRequested())
        cmdWizard[WizardButton::Exit]->setEnabled(false);
}

void Form1::RunFinished(const RunResult& result) {
    // The run page has shown the result already; the window takes back its buttons.
    hold_.reset();
    escapeStops_->setEnabled(false);
    Images = result.Images;
    ShowInfo();
    // The Stop button reads Exit again from now on, in the same place: a Stop click that comes a
    // moment late must not quit the program and take the report with it.
    exitGuard_ = true;
    QTimer::singleShot(kLateClickGuardMs, this, [this] {
        exitGuard_ = false;
        // About covers the buttons with its own rule; a new run has its own.
        if (!Frame1[Step::About]->isVisible() && !Running())
            cmdWizard[WizardButton::Exit]->setEnabled(true);
    });
    Manipulate_Wizard_Buttons();
    // The focus goes where a stray Space or Enter does no harm: never to Exit.
    if (!page5->FocusOpen()) cmdWizard[WizardButton::Finish]->setFocus(Qt::OtherFocusReason);
    if (closeAfterWork_) close();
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
