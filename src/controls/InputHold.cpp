#include "controls/InputHold.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace galvista {

InputHold::InputHold(QWidget* window, QWidget* open) : window_(window), open_(open) {
    qApp->installEventFilter(this);
}

InputHold::~InputHold() {
    qApp->removeEventFilter(this);
}

bool InputHold::eventFilter(QObject* watched, QEvent* e) {
    switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd: {
            auto* w = qobject_cast<QWidget*>(watched);
            if (w != nullptr && w->window() == window_) return w != open_;
            // Input also reaches the window (QWindow) before any widget. With a control left
            // open, the mouse goes on (the widgets' own filter above holds the rest) and keys
            // go on only while that control has the focus.
            if (w == nullptr && watched->isWindowType() &&
                static_cast<QObject*>(window_->windowHandle()) == watched) {
                if (open_ == nullptr) return true;
                const bool key = e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease ||
                                 e->type() == QEvent::ShortcutOverride;
                return key && QApplication::focusWidget() != open_;
            }
            break;
        }
        default:
            break;
    }
    return false;
}

}  // namespace galvista
