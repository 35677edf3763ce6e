/*
 * Helpers the wizard pages build their controls with: twips placement, the UI font, colours with
 * system colour references resolved against the application palette, labels and scroll bars.
 * CommandButton moves the focus before it clicks on an access key, and TextBox turns Qt's focus
 * and key events into the pages' GotFocus, KeyPress and LostFocus hooks.
 */
#include "controls/Controls.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPalette>

#include "common/Twips.h"
#include "decoration/BorderCanvases.h"

namespace galvista {

void Place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(TwipsRect(left, top, width, height));
}

QFont UiFont(double points, bool bold, bool underline) {
    // Liberation Sans has the narrow metrics the layout was drawn for; DejaVu Sans is the fallback.
    QFont f;
    f.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setUnderline(underline);
    return f;
}

QColor ToQColor(uint32_t colour, const QPalette& palette) {
    return ResolveColor(colour, palette);
}

void SetColors(QWidget* w, uint32_t fore, uint32_t back) {
    QPalette p = w->palette();
    // Resolved against the application palette, not w's own, and set for Active and Inactive only,
    // so disabled text keeps the style's colour.
    const QColor fg = ToQColor(fore, QApplication::palette());
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Active, role, fg);
        p.setColor(QPalette::Inactive, role, fg);
    }
    // kTransparent turns auto-fill off so the parent shows through; otherwise Window and Base both
    // take the colour, which covers labels and edit fields alike.
    if (back != kTransparent) {
        const QColor bg = ToQColor(back, QApplication::palette());
        p.setColor(QPalette::Window, bg);
        p.setColor(QPalette::Base, bg);
        w->setAutoFillBackground(true);
    } else {
        w->setAutoFillBackground(false);
    }
    w->setPalette(p);
}

QString PlainCaption(const QString& caption) {
    QString plain;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // An '&' drops itself and keeps the next character: "&&" gives "&", "&File" gives "File";
        // a lone '&' at the end stays.
        if (caption[i] == u'&' && i + 1 < caption.size()) ++i;
        plain += caption[i];
    }
    return plain;
}

void NameByCaption(QLabel* label, QWidget* control, QWidget* also) {
    label->setBuddy(control);
    if (also) also->setAccessibleName(label->text());
}

QLabel* MakeLabel(QWidget* parent, const QString& caption, int left, int top, int width, int height,
                  Qt::Alignment align, bool border) {
    auto* l = new QLabel(caption, parent);
    l->setFont(UiFont());
    l->setAlignment(align | Qt::AlignTop);
    l->setWordWrap(true);
    // Plain text, so a caption holding '<' is never taken for rich text.
    l->setTextFormat(Qt::PlainText);
    if (border) l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Place(l, left, top, width, height);
    return l;
}

CommandButton::CommandButton(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent) {
    // Off, so taking the focus does not make the button a dialog's default; keyPressEvent handles
    // Enter instead.
    setAutoDefault(false);
}

void CommandButton::Press() {
    if (!isEnabled() || !isVisible()) return;
    setFocus(Qt::ShortcutFocusReason);
    // The focus change may have run a text box's check, which may disable this button.
    if (isEnabled()) click();
}

bool CommandButton::event(QEvent* e) {
    // The access key's Shortcut event goes through Press (focus, then click) instead of
    // QPushButton's own handling.
    if (e->type() == QEvent::Shortcut) {
        Press();
        return true;
    }
    return QPushButton::event(e);
}

void CommandButton::keyPressEvent(QKeyEvent* e) {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // Keypad Enter counts as Enter; with Shift, Ctrl or any other modifier the key falls through
    // to the base class.
    if (enter && !(e->modifiers() & ~Qt::KeypadModifier)) {
        e->accept();
        // A held key is still accepted, but it clicks only once.
        if (!e->isAutoRepeat()) click();
        return;
    }
    QPushButton::keyPressEvent(e);
}

TextBox::TextBox(QWidget* parent) : QLineEdit(parent) {
    setFont(UiFont());
}

void TextBox::SelectAll() {
    setSelection(0, text().size());
}

void TextBox::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    // Focus coming back from another window or a popup is not entering, so onGotFocus does not
    // fire.
    if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason) return;
    if (onGotFocus) onGotFocus();
    // The click that entered the box places the cursor right after; select the whole text again
    // then.
    reselectAfterPress_ = e->reason() == Qt::MouseFocusReason;
}

void TextBox::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason) return;
    if (onLostFocus) onLostFocus();
}

void TextBox::mousePressEvent(QMouseEvent* e) {
    QLineEdit::mousePressEvent(e);
    // By now the press has placed the cursor, so onGotFocus runs a second time, once per mouse
    // entry, and the hook can select again.
    if (reselectAfterPress_) {
        reselectAfterPress_ = false;
        if (onGotFocus) onGotFocus();
    }
}

void TextBox::keyPressEvent(QKeyEvent* e) {
    // Only typed characters go through the filter; editing keys and shortcuts pass untouched.
    const QString t = e->text();
    const bool shortcut =
        e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // The Delete key arrives with the text DEL (127) on X11; it edits, it types nothing.
    const char16_t c = t.size() == 1 ? t[0].unicode() : 0;
    // Only printable characters (32 and up, 127 excluded) and backspace (8) reach onKeyPress. A
    // return of 0 swallows the key; any other value lets QLineEdit type it.
    if (onKeyPress && !shortcut && ((c >= 32 && c != 127) || c == 8)) {
        if (onKeyPress(c) == 0) {
            e->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(e);
}

QScrollBar* MakeScrollBar(QWidget* parent, int min, int max, int smallChange, int largeChange,
                          int value, int left, int top, int width, int height) {
    auto* s = new QScrollBar(Qt::Horizontal, parent);
    s->setRange(min, max);
    s->setSingleStep(smallChange);
    s->setPageStep(largeChange);
    s->setValue(value);
    s->setFocusPolicy(Qt::StrongFocus);
    Place(s, left, top, width, height);
    return s;
}

}  // namespace galvista
