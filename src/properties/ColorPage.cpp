#include "properties/ColorPage.h"

#include "wizard/Form1.h"

namespace galvista {

ColorPage::ColorPage(Form1& form, QWidget* parent) : QWidget(parent), form_(form) {
    (void)form_;
}

}  // namespace galvista
