#include "properties/ColorPage.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <exception>

#include "platform/Platform.h"
#include "properties/ColorToHtml.h"
#include "properties/CommonDialog.h"
#include "properties/PageParts.h"
#include "wizard/Controls.h"
#include "wizard/Form1.h"

namespace galvista {

namespace {
QPushButton* MakeColorButton(QWidget* page, const char* name, const char* caption, int top) {
    auto* b = new CommandButton(QString::fromUtf8(caption), page);
    b->setObjectName(QString::fromLatin1(name));
    b->setFont(UiFont(8.25, true));
    Place(b, 1410, top, 1815, 375);
    return b;
}

QLabel* MakeLinkLabel(QWidget* page, const char* name, const char* caption, uint32_t colour,
                      int top) {
    QLabel* l = MakeLabel(page, QString::fromUtf8(caption), 3450, top, 1455, 255, Qt::AlignHCenter);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(UiFont(8.25, true, true));
    l->setWordWrap(false);
    SetColors(l, colour);
    return l;
}
}  // namespace

ColorPage::ColorPage(Form1& form, QWidget* parent)
    : QWidget(parent), form_(form), textColor_(kSysButtonText), backColor_(kSysButtonFace) {
    lblDescription = MakeDescription(
        this, "Complete step 4 by selecting the desired html colors for your web pages");

    cmdForeColor = MakeColorButton(this, "cmdForeColor", "Fo&reground Color", 1530);
    cmdBackColor = MakeColorButton(this, "cmdBackColor", "&Bac&kground Color", 1950);
    // The caption marks both B and k; B already belongs to "<< Back" in the button row, so this
    // button answers to k alone and Alt+B keeps going back.
    cmdBackColor->setShortcut(QKeySequence(Qt::ALT | Qt::Key_K));
    cmdLinkColor = MakeColorButton(this, "cmdLinkColor", "&Link Color", 2490);
    cmdVLinkColor = MakeColorButton(this, "cmdVLinkColor", "&VLink Color", 2910);
    cmdHoverColor = MakeColorButton(this, "cmdHoverColor", "&Hover Color", 3330);

    lblTextColor = MakeLabel(this, "Text", 3330, 1530, 1695, 2175, Qt::AlignHCenter, true);
    lblTextColor->setObjectName("lblTextColor");
    lblTextColor->setFont(UiFont(13.5, true));
    SetColors(lblTextColor, textColor_, backColor_);
    lblTextColor->installEventFilter(this);

    // The link labels lie on the preview, transparent, so they show on its background.
    lblLinkColor = MakeLinkLabel(this, "lblLinkColor", "Hyper Link", 0x00FF0000, 2550);
    lblVLinkColor = MakeLinkLabel(this, "lblVLinkColor", "Visited Link", 0x00800080, 2970);
    lblHoverColor = MakeLinkLabel(this, "lblHoverColor", "Hover Over Link", 0x0000FFFF, 3390);

    connect(cmdForeColor, &QPushButton::clicked, this, [this] { cmdForeColor_Click(); });
    connect(cmdBackColor, &QPushButton::clicked, this, [this] { cmdBackColor_Click(); });
    connect(cmdLinkColor, &QPushButton::clicked, this, [this] { cmdLinkColor_Click(); });
    connect(cmdVLinkColor, &QPushButton::clicked, this, [this] { cmdVLinkColor_Click(); });
    connect(cmdHoverColor, &QPushButton::clicked, this, [this] { cmdHoverColor_Click(); });
}

template <typename Apply>
void ColorPage::ChooseInto(QString& field, Apply apply) {
    // A failure anywhere here ends the handler quietly; nothing half-done is reported.
    try {
        const ColorChoice choice = CommonDialog::ShowColorDialog(&form_);
        if (choice.Cancelled) return;
        const auto colour = static_cast<uint32_t>(choice.Color);
        apply(colour);
        field = ColorToHtml(choice.Color);
    } catch (const std::exception&) {
    }
}

void ColorPage::cmdForeColor_Click() {
    ChooseInto(form_.TextColor, [this](uint32_t c) {
        textColor_ = c;
        SetColors(lblTextColor, textColor_, backColor_);
    });
}

void ColorPage::cmdBackColor_Click() {
    ChooseInto(form_.BackgroundColor, [this](uint32_t c) {
        backColor_ = c;
        SetColors(lblTextColor, textColor_, backColor_);
    });
}

void ColorPage::cmdLinkColor_Click() {
    ChooseInto(form_.LinkColor, [this](uint32_t c) { SetColors(lblLinkColor, c); });
}

void ColorPage::cmdVLinkColor_Click() {
    ChooseInto(form_.VLinkColor, [this](uint32_t c) { SetColors(lblVLinkColor, c); });
}

void ColorPage::cmdHoverColor_Click() {
    ChooseInto(form_.HoverColor, [this](uint32_t c) { SetColors(lblHoverColor, c); });
}

void ColorPage::lblTextColor_DblClick() {
    CurrentPlatform().messageBox(&form_, form_.BackgroundColor);
}

bool ColorPage::eventFilter(QObject* watched, QEvent* e) {
    if (watched == lblTextColor && e->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        lblTextColor_DblClick();
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

}  // namespace galvista
