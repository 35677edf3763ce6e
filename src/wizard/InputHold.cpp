/*
 * Holds back input for one window while the object lives: the constructor installs an
 * application-wide event filter and the destructor removes it. The filter swallows clicks, keys,
 * shortcuts, wheel, context-menu and touch events aimed at that window's widgets or its native
 * window, and lets every other event through.
 */
#include "wizard/InputHold.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace galvista {

InputHold::InputHold(QWidget* window) : window_(window) {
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
            // Returning true drops the event. A widget counts only when its top-level window is
            // window_ itself, so a widget in a separate top-level window, such as a dialog, still
            // gets its input.
            if (w != nullptr && w->window() == window_) return true;
            // Key events also reach the window (QWindow) before any widget.
            if (w == nullptr && watched->isWindowType() &&
                static_cast<QObject*>(window_->windowHandle()) == watched)
                return true;
            break;
        }
        default:
            break;
    }
    return false;
}

}  // namespace galvista
