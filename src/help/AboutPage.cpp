#include "help/AboutPage.h"

#include "wizard/Controls.h"
#include "wizard/Form1.h"

namespace galvista {

AboutPage::AboutPage(Form1& form, QWidget* parent) : QWidget(parent), form_(form) {
    cmdOk = new CommandButton("&Ok", this);
    cmdOk->setFont(UiFont(8.25, true));
    Place(cmdOk, 5085, 4125, 735, 375);
    connect(cmdOk, &QPushButton::clicked, this, [this] { form_.cmdOk_Click(); });
}

}  // namespace galvista
