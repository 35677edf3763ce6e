#include "properties/ThumbnailPage.h"

#include <QLabel>
#include <QScrollBar>

#include "wizard/Controls.h"
#include "wizard/Form1.h"

namespace galvista {

ThumbnailPage::ThumbnailPage(Form1& form, QWidget* parent) : QWidget(parent), form_(form) {
    txtWidth = new TextBox(this);
    txtWidth->setText("150");
    Place(txtWidth, 2505, 1200, 915, 295);
    scrWidth = MakeScrollBar(this, 1, 1500, 1, 1, 150, 2985, 1230, 405, 240);

    txtHeight = new TextBox(this);
    txtHeight->setText("150");
    Place(txtHeight, 2505, 1560, 915, 295);
    scrHeight = MakeScrollBar(this, 1, 1500, 1, 1, 150, 2985, 1590, 405, 240);

    lblQuality = MakeLabel(this, "65", 2505, 2535, 915, 300, Qt::AlignLeft, true);
    scrQuality = MakeScrollBar(this, 45, 100, 5, 5, 65, 2985, 2565, 405, 240);

    txtPrefix = new TextBox(this);
    txtPrefix->setText("th_");
    txtPrefix->setMaxLength(10);
    Place(txtPrefix, 2505, 3600, 915, 295);
    (void)form_;
}

}  // namespace galvista
