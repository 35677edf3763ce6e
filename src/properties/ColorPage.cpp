#include "properties/ColorPage.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <exception>

#include "controls/Controls.h"
#include "platform/Platform.h"
#include "properties/ColorToHtml.h"
#include "properties/CommonDialog.h"
#include "properties/PageParts.h"
#include "session/WizardForm.h"

namespace galvista {

namespace {
QPushButton* MakeColorButton(QWidget* page, const char* name, const QString& caption, int top) {
    auto* b = new CommandButton(caption, page);
    b->setObjectName(QString::fromLatin1(name));
    b->setFont(UiFont(8.25, true));
    Place(b, 1410, top, 1815, 375);
    return b;
}

QLabel* MakeLinkLabel(QWidget* page, const char* name, const QString& caption, int top) {
    // Centred on the preview, and wide enough for "Hover Over Link" in DejaVu Sans too.
    QLabel* l = MakeLabel(page, caption, 3390, top, 1575, 255, Qt::AlignHCenter);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(UiFont(8.25, true, true));
    l->setWordWrap(false);
    return l;
}
}  // namespace

namespace {
/// The colour value 0x00BBGGRR of an HTML colour string "#RRGGBB"; black when it is not one.
uint32_t HtmlToColor(const QString& html) {
    bool ok = false;
    const uint32_t rgb =
        html.size() == 7 && html.startsWith(u'#') ? html.mid(1).toUInt(&ok, 16) : 0;
    if (!ok) return 0;
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}
}  // namespace

ColorPage::ColorPage(WizardForm& form, QWidget* parent) : QWidget(parent), form_(form) {
    lblDescription = MakeDescription(
        this, tr("Complete step 4 by selecting the desired html colors for your web pages"));

    cmdForeColor = MakeColorButton(this, "cmdForeColor", tr("Fo&reground Color"), 1530);
    // One access key a control: B belongs to "<< Back" in the button row, so this one is k.
    cmdBackColor = MakeColorButton(this, "cmdBackColor", tr("Bac&kground Color"), 1950);
    cmdLinkColor = MakeColorButton(this, "cmdLinkColor", tr("&Link Color"), 2490);
    cmdVLinkColor = MakeColorButton(this, "cmdVLinkColor", tr("&VLink Color"), 2910);
    cmdHoverColor = MakeColorButton(this, "cmdHoverColor", tr("&Hover Color"), 3330);

    lblTextColor = MakeLabel(this, tr("Text"), 3330, 1530, 1695, 2175, Qt::AlignHCenter, true);
    lblTextColor->setObjectName("lblTextColor");
    lblTextColor->setFont(UiFont(13.5, true));
    lblTextColor->installEventFilter(this);

    // The link labels lie on the preview, transparent, so they show on its background.
    lblLinkColor = MakeLinkLabel(this, "lblLinkColor", tr("Hyper Link"), 2550);
    lblVLinkColor = MakeLinkLabel(this, "lblVLinkColor", tr("Visited Link"), 2970);
    lblHoverColor = MakeLinkLabel(this, "lblHoverColor", tr("Hover Over Link"), 3390);
    // The window paints the preview (ShowColors) once its colour strings have their values.

    connect(cmdForeColor, &QPushButton::clicked, this, [this] { cmdForeColor_Click(); });
    connect(cmdBackColor, &QPushButton::clicked, this, [this] { cmdBackColor_Click(); });
    connect(cmdLinkColor, &QPushButton::clicked, this, [this] { cmdLinkColor_Click(); });
    connect(cmdVLinkColor, &QPushButton::clicked, this, [this] { cmdVLinkColor_Click(); });
    connect(cmdHoverColor, &QPushButton::clicked, this, [this] { cmdHoverColor_Click(); });
}

void ColorPage::ChooseInto(QString& field) {
    // Nothing may leave a click handler; a chooser that fails says so instead of staying silent.
    try {
        const ColorChoice choice = CommonDialog::ShowColorDialog(&form_);
        if (choice.Cancelled) return;
        field = ColorToHtml(choice.Color);
        ShowColors();
    } catch (const std::exception& e) {
        CurrentPlatform().messageBox(
            &form_, tr("The colour could not be chosen: %1").arg(QString::fromUtf8(e.what())));
    }
}

PageColors ColorPage::Colors() const {
    return {form_.TextColor, form_.BackgroundColor, form_.LinkColor, form_.VLinkColor,
            form_.HoverColor};
}

void ColorPage::ShowColors() {
    // Text in the text colour on the background colour; the link labels lie on it.
    SetColors(lblTextColor, HtmlToColor(form_.TextColor), HtmlToColor(form_.BackgroundColor));
    SetColors(lblLinkColor, HtmlToColor(form_.LinkColor));
    SetColors(lblVLinkColor, HtmlToColor(form_.VLinkColor));
    SetColors(lblHoverColor, HtmlToColor(form_.HoverColor));
}

void ColorPage::cmdForeColor_Click() {
    ChooseInto(form_.TextColor);
}

void ColorPage::cmdBackColor_Click() {
    ChooseInto(form_.BackgroundColor);
}

void ColorPage::cmdLinkColor_Click() {
    ChooseInto(form_.LinkColor);
}

void ColorPage::cmdVLinkColor_Click() {
    ChooseInto(form_.VLinkColor);
}

void ColorPage::cmdHoverColor_Click() {
    ChooseInto(form_.HoverColor);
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
