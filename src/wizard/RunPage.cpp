#include "wizard/RunPage.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "common/Twips.h"
#include "controls/Controls.h"
#include "wizard/Form1.h"

namespace galvista {

RunPage::RunPage(Form1& form, QWidget* parent) : QWidget(parent), form_(form) {
    lblInformation = MakeLabel(this, tr(kInformationStart), 765, 480, 5415, 1095, Qt::AlignHCenter);
    lblInformation->setObjectName("lblInformation");
    lblInformation->setFont(UiFont(12));
    SetColors(lblInformation, 0x00800000);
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
    connect(open, &QPushButton::clicked, this, [this] { form_.OpenResult(); });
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
    for (const Failure& f : failures) {
        auto* item = new QListWidgetItem(f.file + QStringLiteral(": ") + f.reason, lstFailures);
        item->setToolTip(item->text());
    }
    lstFailures->setVisible(!failures.empty());
}

void RunPage::ShowResult(const QString& folder, bool canOpen, bool gallery) {
    cmdOpen->setText(gallery ? tr("&Open Gallery") : tr("&Open Folder"));
    // The folder's own name stays readable; a long path loses its middle.
    const QString shown = tr("Written to: %1").arg(folder);
    lblFolder->setText(
        lblFolder->fontMetrics().elidedText(shown, Qt::ElideMiddle, lblFolder->width()));
    lblFolder->setToolTip(folder);
    lblFolder->setVisible(!folder.isEmpty());
    cmdOpen->setVisible(!folder.isEmpty() && canOpen);
}

}  // namespace galvista
