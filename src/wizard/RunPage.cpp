#include "wizard/RunPage.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QUrl>
#include <algorithm>

#include "common/Numbers.h"
#include "common/Twips.h"
#include "controls/Controls.h"
#include "gallery/FailureText.h"
#include "help/Shell.h"
#include "wizard/RunController.h"
#include "wizard/RunReport.h"

namespace galvista {

RunPage::RunPage(RunController& runner, QWidget* parent) : QWidget(parent), runner_(runner) {
    lblInformation = MakeLabel(this, tr(kInformationStart), 765, 480, 5415, 1095, Qt::AlignHCenter);
    lblInformation->setObjectName("lblInformation");
    lblInformation->setFont(UiFont(12));
    SetColors(lblInformation, 0x00800000);
    lblSummary = MakeLabel(this, QString(), 765, 1080, 5415, 420, Qt::AlignHCenter);
    lblSummary->setObjectName("lblSummary");
    SetColors(lblSummary, 0x00800000);
    lblSummary->hide();
    lblInstructions =
        MakeLabel(this, tr(kInstructionsStart), 765, 2280, 5415, 615, Qt::AlignHCenter);
    lblInstructions->setObjectName("lblInstructions");
    lblInstructions->setFont(UiFont(13.5));
    SetColors(lblInstructions, 0x00800000);

    lstFailures = new QListWidget(this);
    lstFailures->setObjectName("lstFailures");
    lstFailures->setFont(UiFont());
    lstFailures->setSelectionMode(QAbstractItemView::NoSelection);
    // A reason is read in full: long lines wrap, and each entry's tooltip holds its whole text.
    lstFailures->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstFailures->setWordWrap(true);
    lstFailures->setTextElideMode(Qt::ElideNone);
    lstFailures->setResizeMode(QListView::Adjust);
    Place(lstFailures, 765, 2940, 5415, 2040);
    lstFailures->hide();
    lstFailures->setAccessibleName(tr("Not written"));

    lblFolder = MakeLabel(this, QString(), 765, 1620, 5415, 255, Qt::AlignHCenter);
    lblFolder->setObjectName("lblFolder");
    lblFolder->setTextFormat(Qt::PlainText);
    lblFolder->setWordWrap(false);
    lblFolder->hide();
    auto* open = new CommandButton(tr("&Open Gallery"), this);
    open->setObjectName("cmdOpen");
    open->setFont(UiFont(8.25, true));
    Place(open, 2565, 1890, 1815, 330);
    connect(open, &QPushButton::clicked, this, &RunPage::OpenResult);
    open->hide();
    cmdOpen = open;

    lblWorking = MakeLabel(this, tr("Working..."), 885, 3960, 5175, 210);
    lblWorking->setObjectName("lblWorking");
    lblWorking->setFont(UiFont(8.25, true));
    lblWorking->setWordWrap(false);
    lblWorking->hide();
    picProgress = new QWidget(this);
    picProgress->setObjectName("picProgress");
    Place(picProgress, 885, 4200, kProgressWidthTwips, 125);
    SetColors(picProgress, kSysButtonText, kSysWindow);
    picProgress->hide();
    lblProgress = new QLabel(picProgress);
    lblProgress->setObjectName("lblProgress");
    Place(lblProgress, 0, 0, 15, 55);
    SetColors(lblProgress, 0x00C00000, 0x00C00000);

    connect(&runner_, &RunController::progress, this, &RunPage::RunProgress);
    connect(&runner_, &RunController::finished, this, &RunPage::RunFinished);
}

void RunPage::Reset() {
    lblInstructions->setText(tr(kInstructionsStart));
    ShowOutcome(tr(kInformationStart), QString());
    ShowResult(QString(), false);
}

void RunPage::Begin(const GalleryJob& job, int imageCount) {
    lblInstructions->setText(tr("Please wait ..."));
    ShowOutcome(tr("Reading/Creating images."), QString());
    ShowFailures({});
    ShowResult(QString(), false);
    // The first picture is under way from the start; no text of an earlier run may show meanwhile.
    lblWorking->setText(ProcessingText(1, int(job.names.size())));
    ShowProgress();

    run_.imageCount = std::max(imageCount, 1);
    run_.perPage = job.rows * job.columns;
    // The strip grows by one step per picture, so the pictures fill the box.
    run_.progressStep = ToInt16(kProgressWidthTwips) / run_.imageCount;
    run_.total = int(job.names.size());
    run_.folder = job.folder;
    run_.htmlTarget = QDir(job.folder).filePath(QStringLiteral("Thumb001.html"));
    run_.openTarget.clear();
    run_.html = job.html;
    run_.pagesPhase = false;
}

void RunPage::ShowStopping() {
    lblWorking->setText(tr("Stopping after the pictures in progress..."));
}

void RunPage::RunProgress(RunPhase phase, int i, int n) {
    if (runner_.stopRequested()) return;
    if (phase == RunPhase::Pages && !run_.pagesPhase) {
        // Once the pages are begun they are all written (a part of a gallery would link pages
        // that are not there), so Stop can do nothing more: it says so instead of seeming to.
        run_.pagesPhase = true;
        lblInstructions->setText(tr(kFinishingPages));
    }
    if (phase == RunPhase::Images) {
        lblWorking->setText(ProcessingText(i, n));
        SetProgressTwips(1 + run_.progressStep * i);
    } else {
        // The pages phase starts with a fresh strip, which grows by the pictures placed.
        lblWorking->setText(WritingText(i, n));
        SetProgressTwips(1 + run_.progressStep * std::min(i * run_.perPage, run_.imageCount));
    }
}

void RunPage::RunFinished(const RunResult& result) {
    HideProgress();
    const RunReport report = DescribeRun(result, run_.total, run_.html, run_.folder);
    ShowOutcome(report.information, report.summary);
    // A refusal of the whole folder is said once, above; the list holds the files.
    std::vector<Failure> listed;
    for (const Failure& f : result.failures)
        if (!(report.refused && IsFolderFailure(f, run_.folder))) listed.push_back(f);
    ShowFailures(listed);
    // The gallery opens on its first page wherever one is there now, written by this run or
    // already up to date; without pages, the folder with the thumbnails.
    const bool gallery = run_.html && QFileInfo(run_.htmlTarget).isFile();
    run_.openTarget = gallery ? run_.htmlTarget : QDir::cleanPath(run_.folder);
    ShowResult(report.published ? run_.folder : QString(), gallery || report.published, gallery);
    lblInstructions->setText(tr("Select \"Restart\" to begin a new session."));
}

bool RunPage::FocusOpen() {
    if (!cmdOpen->isVisible()) return false;
    cmdOpen->setFocus(Qt::OtherFocusReason);
    return true;
}

void RunPage::OpenResult() {
    if (run_.openTarget.isEmpty()) return;
    const bool gallery = run_.openTarget == run_.htmlTarget;
    ShellDef(window(), QUrl::fromLocalFile(run_.openTarget).toString(QUrl::FullyEncoded),
             gallery ? tr("The gallery") : tr("The folder"),
             QDir::toNativeSeparators(run_.openTarget));
}

void RunPage::SetProgressTwips(int twips) {
    progressTwips_ = twips;
    lblProgress->resize(TwipsToPixelsX(twips), lblProgress->height());
}

void RunPage::ShowProgress() {
    picProgress->show();
    SetProgressTwips(1);
    lblWorking->show();
}

void RunPage::HideProgress() {
    picProgress->hide();
    SetProgressTwips(1);
    lblWorking->hide();
}

void RunPage::ShowFailures(const std::vector<Failure>& failures) {
    lstFailures->clear();
    for (const FailureKind kind :
         {FailureKind::Unreadable, FailureKind::Unwritten, FailureKind::Folder}) {
        for (const Failure& f : failures) {
            if (f.kind != kind) continue;
            auto* item = new QListWidgetItem(FailureLine(f), lstFailures);
            item->setToolTip(f.file + QStringLiteral(": ") + f.reason);
        }
    }
    lstFailures->setVisible(!failures.empty());
}

void RunPage::ShowOutcome(const QString& information, const QString& summary) {
    lblInformation->setText(information);
    lblSummary->setText(summary);
    lblSummary->setVisible(!summary.isEmpty());
    Arrange();
}

void RunPage::Arrange() {
    const QRect info = TwipsRect(765, 480, 5415, 1095);
    int y = info.top() + std::max(lblInformation->heightForWidth(info.width()),
                                  lblInformation->fontMetrics().height());
    if (!lblSummary->text().isEmpty()) {
        const int h = lblSummary->heightForWidth(info.width());
        lblSummary->setGeometry(info.left(), y + 2, info.width(), h);
        y += 2 + h;
    }
    // The information box keeps its own place where its text fits in it.
    lblInformation->setGeometry(info.left(), info.top(), info.width(),
                                std::max(info.height(), y - info.top()));
    auto below = [&y](QWidget* w, const QRect& own) {
        if (!w->isVisibleTo(w->parentWidget())) return;
        QRect r = own;
        r.moveTop(std::max(own.top(), y + 4));
        w->setGeometry(r);
        y = r.bottom() + 1;
    };
    below(lblFolder, TwipsRect(765, 1620, 5415, 255));
    below(cmdOpen, TwipsRect(2565, 1890, 1815, 330));
    below(lblInstructions, TwipsRect(765, 2280, 5415, 615));
    QRect list = TwipsRect(765, 2940, 5415, 2040);
    const int top = std::max(list.top(), y + 4);
    list.setTop(std::min(top, list.bottom() - 3 * lstFailures->fontMetrics().height()));
    lstFailures->setGeometry(list);
}

void RunPage::ShowResult(const QString& folder, bool canOpen, bool gallery) {
    cmdOpen->setText(gallery ? tr("&Open Gallery") : tr("&Open Folder"));
    // The folder's own name stays readable; a long path loses its middle.
    // Eliding measures advances, but the last glyph's overhang may still reach past the room:
    // narrowed until the drawn text fits inside the label's margins.
    const QString shown = tr("Written to: %1").arg(folder);
    const QFontMetrics metrics = lblFolder->fontMetrics();
    const int m = lblFolder->margin();
    const QRect room = lblFolder->contentsRect().adjusted(m, m, -m, -m);
    QString text = shown;
    for (int width = room.width(); width > 0; width -= 2) {
        text = metrics.elidedText(shown, Qt::ElideMiddle, width);
        if (metrics.boundingRect(room, int(lblFolder->alignment()), text).width() <= room.width())
            break;
    }
    lblFolder->setText(text);
    lblFolder->setToolTip(folder);
    lblFolder->setVisible(!folder.isEmpty());
    cmdOpen->setVisible(canOpen);
    Arrange();
}

}  // namespace galvista
