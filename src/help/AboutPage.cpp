/*
 * Builds the About page at fixed positions and routes the web-address label's mouse events back to
 * the page. LinkLabel forwards presses and moves to AboutPage, which opens the website on any
 * button but the right one. On a move, AboutPage loads a hand cursor file from the program's
 * folder, reading it again only when the file's path, size or modification time changes. Ok, Esc
 * and Enter all leave the page through the form's cmdOk_Click.
 */
#include "help/AboutPage.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMouseEvent>
#include <QShortcut>

#include "common/ProductInfo.h"
#include "controls/Controls.h"
#include "help/Shell.h"
#include "session/WizardForm.h"

namespace galvista {

namespace {
constexpr uint32_t kDarkBlue = 0x00800000;
constexpr uint32_t kBlue = 0x00FF0000;
// Every label shares this left edge and width, so their centred text lines up in one column.
constexpr int kLeft = 645;
constexpr int kWidth = 5415;
}  // namespace

LinkLabel::LinkLabel(AboutPage& page) : QLabel(&page), page_(page) {
    setMouseTracking(true);
}

void LinkLabel::mousePressEvent(QMouseEvent* e) {
    e->accept();
    page_.lblLink_MouseDown(e->button());
}

void LinkLabel::mouseMoveEvent(QMouseEvent* e) {
    // Taken here, so that the page under the label does not put the arrow back.
    e->accept();
    page_.lblLink_MouseMove();
}

AboutPage::AboutPage(WizardForm& form, QWidget* parent) : QWidget(parent), form_(form) {
    // Each entry gives the Label2 slot, text, top, height and font.
    const struct {
        int index;
        QString text;
        int top, height;
        QFont font;
    } labels[] = {
        {13, QString::fromUtf8(kAppTitle), 645, 495, UiFont(18, true)},
        {12, tr("Designed and Developed by"), 1125, 255, UiFont(9.75)},
        {15, QString::fromUtf8(kAuthorCredit), 1365, 255, UiFont()},
        {16, QCoreApplication::translate("galvista::ProductInfo", kNoticeLine), 1605, 255,
         UiFont()},
        {4, tr("Press F1 for Help"), 2205, 255, UiFont()},
        {17, tr("Visit the %1 website:").arg(QString::fromUtf8(WebsiteName)), 2805, 255, UiFont()},
    };
    for (const auto& l : labels) {
        QLabel* label = MakeLabel(this, l.text, kLeft, l.top, kWidth, l.height, Qt::AlignHCenter);
        label->setObjectName(QStringLiteral("Label2(%1)").arg(l.index));
        label->setFont(l.font);
        SetColors(label, kDarkBlue);
        // Only the listed slots of Label2 are filled; the others stay null.
        Label2[l.index] = label;
    }

    // LinkLabel takes the page as its parent, so it is destroyed with the page and its page_
    // reference never outlives it.
    lblLink = new LinkLabel(*this);
    lblLink->setObjectName(QStringLiteral("lblLink"));
    lblLink->setText(QString::fromUtf8(WebsiteURL));
    // Plain text keeps the address from being read as markup.
    lblLink->setTextFormat(Qt::PlainText);
    lblLink->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblLink->setFont(UiFont(9.75, true, true));
    SetColors(lblLink, kBlue);
    Place(lblLink, kLeft, 3285, kWidth, 255);

    cmdOk = new CommandButton(tr("&Ok"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setFont(UiFont(8.25, true));
    Place(cmdOk, 5085, 4125, 735, 375);
    connect(cmdOk, &QPushButton::clicked, this, [this] { form_.cmdOk_Click(); });
    // Esc and Enter leave the page as Ok does, wherever the focus is on it.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::Key_Return),
                                    QKeySequence(Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(key, this);
        // WidgetWithChildrenShortcut fires only while the focus is on the page or one of its
        // children.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        // Clicking cmdOk rather than calling cmdOk_Click directly means that a disabled button
        // blocks the keys too.
        connect(shortcut, &QShortcut::activated, cmdOk, [this] { cmdOk->click(); });
    }
}

void AboutPage::lblLink_MouseDown(Qt::MouseButton button) {
    if (button != Qt::RightButton) {
        const QString url = QString::fromUtf8(WebsiteURL);
        ShellDef(window(), url, tr("The website"), url);
    }
}

void AboutPage::lblLink_MouseMove() {
    // The path is rebuilt from form_.AppPath on each move, so a changed folder is followed.
    const QString path = form_.AppPath + QStringLiteral("/msiehand.cur");
    if (!FileExists(path)) return;
    const QFileInfo info(path);
    // Comparing path, size and modification time avoids reading the file on every move. A failed
    // read is kept too, as an empty optional, until the file changes.
    if (hand_.path != path || hand_.size != info.size() || hand_.modified != info.lastModified()) {
        hand_ = {path, info.size(), info.lastModified(), LoadCursorFile(path)};
    }
    // A file that does not read as a cursor leaves the standard pointer.
    if (hand_.cursor) form_.setCursor(*hand_.cursor);
}

}  // namespace galvista
