#include "selection/SelectionPage.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>

#include "wizard/Controls.h"
#include "wizard/Form1.h"

namespace galvista {

SelectionPage::SelectionPage(Form1& form, QWidget* parent) : QWidget(parent), form_(form) {
    lblUnselected = MakeLabel(this, "Unselected", 120, 600, 3135, 210, Qt::AlignHCenter);
    SetColors(lblUnselected, kSysTitleText, kSysActiveTitle);
    lblSelected = MakeLabel(this, "Selected", 3705, 600, 3135, 210, Qt::AlignHCenter);
    SetColors(lblSelected, kSysTitleText, kSysActiveTitle);

    List1 = new QListWidget(this);
    Place(List1, 120, 840, 3135, 1620);
    List2 = new QListWidget(this);
    Place(List2, 3705, 840, 3135, 1620);

    picContainer = new QWidget(this);
    Place(picContainer, 4080, 2565, 2520, 2520);
    imgPreview = new QLabel(picContainer);
    imgPreview->setScaledContents(true);
    Place(imgPreview, 120, 120, 660, 645);

    chkHTML = new QCheckBox("Create HTML", this);
    chkHTML->setFont(UiFont(8.25, true));
    chkHTML->setLayoutDirection(Qt::RightToLeft);
    chkHTML->setChecked(true);
    Place(chkHTML, 2535, 4545, 1455, 255);
    connect(chkHTML, &QCheckBox::clicked, this, [this] { form_.chkHTML_Click(); });

    chkPreview = new QCheckBox("Preview", this);
    chkPreview->setFont(UiFont(8.25, true));
    chkPreview->setLayoutDirection(Qt::RightToLeft);
    Place(chkPreview, 2535, 4815, 1455, 255);
}

void SelectionPage::ApplyHeadings() {
    lblUnselected->setText(QStringLiteral("Unselected - (%1) images").arg(List1->count()));
    lblSelected->setText(QStringLiteral("Selected - (%1) images").arg(List2->count()));
}

void SelectionPage::ClearPreview() {
    imgPreview->clear();
}

}  // namespace galvista
