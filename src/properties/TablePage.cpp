/*
 * Builds page 3, where five table values are text boxes paired with scroll bars as spin fields,
 * laid out from kRows. The bars hold the values: a bar change rewrites its box and makes the
 * window recount pages. Leaving a box either moves the bar or restores the bar's value.
 */
#include "properties/TablePage.h"

#include <QLabel>
#include <QScrollBar>

#include "controls/Controls.h"
#include "gallery/GalleryJob.h"
#include "properties/PageParts.h"
#include "session/WizardForm.h"

namespace galvista {

namespace {
// One spin field: caption number, caption text, bar range, starting value and top in twips. The
// order matches TableValue, so kRows[i] describes scrTable[i].
struct TableRow {
    int caption;       // number of the caption label
    const char* text;  // its text
    int min, max;      // the scroll bar's range; a typed value must be 1 to max
    int start, y;
};
// The captions in English; TablePage::tr gives them in the user's language.
constexpr std::array<TableRow, 5> kRows{{
    {8, QT_TRANSLATE_NOOP("galvista::TablePage", "Rows (Y)"), kTableCellsRange.min,
     kTableCellsRange.max, 1, 1905},
    {7, QT_TRANSLATE_NOOP("galvista::TablePage", "Columns (X)"), kTableCellsRange.min,
     kTableCellsRange.max, 1, 2265},
    {10, QT_TRANSLATE_NOOP("galvista::TablePage", "Border Size"), kTableSpacingRange.min,
     kTableSpacingRange.max, 1, 2985},
    {9, QT_TRANSLATE_NOOP("galvista::TablePage", "Cell Padding"), kTableSpacingRange.min,
     kTableSpacingRange.max, 3, 3705},
    {11, QT_TRANSLATE_NOOP("galvista::TablePage", "Cell Spacing"), kTableSpacingRange.min,
     kTableSpacingRange.max, 2, 4065},
}};
// Shared left edge of the count labels and text boxes; the captions end just left of it.
constexpr int kBoxLeft = 3615;

QLabel* MakeCount(QWidget* page, const char* name, int top) {
    QLabel* l = MakeLabel(page, "1", kBoxLeft, top, 915, 285, Qt::AlignHCenter, true);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(UiFont(8.25, true));
    l->setAlignment(Qt::AlignCenter);
    SetColors(l, kSysButtonText, 0x00C0C0C0);
    return l;
}
}  // namespace

TablePage::TablePage(WizardForm& form, QWidget* parent) : QWidget(parent), form_(form) {
    lblDescription = MakeDescription(
        this,
        tr("Complete step 3 by editing the table properties for the html code. You have control "
           "over the number of display pages and table appearance."));

    lblNumImages = MakeCount(this, "lblNumImages", 1065);
    Label1[17] = MakeCaption(this, 17, tr("Images"), kBoxLeft, 1065);
    Label1[17]->setBuddy(lblNumImages);
    lblNumPages = MakeCount(this, "lblNumPages", 1425);
    Label1[16] = MakeCaption(this, 16, tr("html Pages"), kBoxLeft, 1425);
    Label1[16]->setBuddy(lblNumPages);

    for (int i = 0; i < 5; ++i) {
        const TableRow& r = kRows[i];
        txtTable[i] = MakeBox(this, "", QString::number(r.start), kBoxLeft, r.y, 915, 295);
        txtTable[i]->setObjectName(QStringLiteral("txtTable(%1)").arg(i));
        // The bar sits at 4095, inside the box that runs from 3615 to 4530, so it covers the box's
        // right end; 30 twips lower keeps it within the box's height.
        scrTable[i] = MakeScrollBar(this, r.min, r.max, 1, 1, r.start, 4095, r.y + 30, 405, 240);
        scrTable[i]->setObjectName(QStringLiteral("scrTable(%1)").arg(i));
        MakeSpinField(txtTable[i], scrTable[i]);
        Label1[r.caption] = MakeCaption(this, r.caption, tr(r.text), kBoxLeft, r.y);
        NameByCaption(Label1[r.caption], txtTable[i], scrTable[i]);

        // Capturing i lets one handler serve all five rows. A value set by CheckNumberBox fires
        // this too, so the box then shows the rounded number.
        connect(scrTable[i], &QScrollBar::valueChanged, this, [this, i] { scrTable_Change(i); });
        txtTable[i]->onLostFocus = [this, i] { txtTable_LostFocus(i); };
    }
}

// Reads the bars, not the boxes, so text typed in a box that has not yet been left is not
// included.
TableSettings TablePage::Settings() const {
    return {scrTable[Rows]->value(), scrTable[Columns]->value(), scrTable[Border]->value(),
            scrTable[Padding]->value(), scrTable[Spacing]->value()};
}

void TablePage::ShowCounts(int images, int pages) {
    lblNumImages->setText(QString::number(images));
    ShowPageCount(pages);
}

void TablePage::ShowPageCount(int pages) {
    lblNumPages->setText(QString::number(pages));
}

// Runs on every change, from the arrows, the keys, the wheel or the leave check, and asks the
// window to recount whichever value changed.
void TablePage::scrTable_Change(int index) {
    txtTable[index]->setText(QString::number(scrTable[index]->value()));
    form_.RecountPages();
}

void TablePage::txtTable_LostFocus(int index) {
    // A typed 0 is refused for every value; the border, padding and spacing reach 0 only by their
    // scroll bars.
    CheckNumberBox(txtTable[index], scrTable[index], 1, kRows[index].max);
}

}  // namespace galvista
