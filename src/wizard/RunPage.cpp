#include "wizard/RunPage.h"

#include <QLabel>

#include "wizard/Controls.h"
#include "wizard/Form1.h"

namespace galvista {

RunPage::RunPage(Form1& form, QWidget* parent) : QWidget(parent), form_(form) {
    lblInformation = MakeLabel(this, kInformationStart, 765, 480, 5415, 1095, Qt::AlignHCenter);
    lblInformation->setFont(UiFont(12));
    SetColors(lblInformation, 0x00800000);
    lblInstructions = MakeLabel(this, kInstructionsStart, 765, 2280, 5415, 615, Qt::AlignHCenter);
    lblInstructions->setFont(UiFont(13.5));
    SetColors(lblInstructions, 0x00800000);
    lblWorking = MakeLabel(this, "Working...", 885, 3960, 5175, 210);
    lblWorking->setFont(UiFont(8.25, true));
    lblWorking->hide();
    picProgress = new QWidget(this);
    Place(picProgress, 885, 4200, 5205, 125);
    picProgress->hide();
    lblProgress = new QLabel(picProgress);
    Place(lblProgress, 0, 0, 15, 55);
    SetColors(lblProgress, 0x00C00000, 0x00C00000);
    (void)form_;
}

}  // namespace galvista
