#include "properties/TablePage.h"

#include <QLabel>
#include <QScrollBar>

#include "wizard/Controls.h"
#include "wizard/Form1.h"

namespace galvista {

namespace {
struct TableRow {
    int min, max, start, y;
};
constexpr std::array<TableRow, 5> kRows{
    {{1, 100, 1, 1905}, {1, 100, 1, 2265}, {0, 20, 1, 2985}, {0, 20, 3, 3705}, {0, 20, 2, 4065}}};
}  // namespace

TablePage::TablePage(Form1& form, QWidget* parent) : QWidget(parent), form_(form) {
    for (int i = 0; i < 5; ++i) {
        const TableRow& r = kRows[i];
        txtTable[i] = new TextBox(this);
        txtTable[i]->setText(QString::number(r.start));
        txtTable[i]->setFont(UiFont(8.25, true));
        Place(txtTable[i], 3615, r.y, 915, 295);
        scrTable[i] = MakeScrollBar(this, r.min, r.max, 1, 1, r.start, 4095, r.y + 30, 405, 240);
        connect(scrTable[i], &QScrollBar::valueChanged, this, [this, i](int v) {
            txtTable[i]->setText(QString::number(v));
            form_.RecountPages();
        });
    }
    lblNumImages = MakeLabel(this, "1", 3615, 1065, 915, 285, Qt::AlignHCenter, true);
    lblNumImages->setFont(UiFont(8.25, true));
    SetColors(lblNumImages, kSysButtonText, 0x00C0C0C0);
    lblNumPages = MakeLabel(this, "1", 3615, 1425, 915, 285, Qt::AlignHCenter, true);
    lblNumPages->setFont(UiFont(8.25, true));
    SetColors(lblNumPages, kSysButtonText, 0x00C0C0C0);
}

}  // namespace galvista
