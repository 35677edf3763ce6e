#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace galvista {

/// While alive, drops the user's input (mouse buttons, keys, wheel, shortcuts, context menus)
/// to every widget of one window, so that a long operation that lets pending events run cannot be
/// entered a second time or have its data changed under it. Painting, timers and mouse movement
/// go on as usual. One control may be left open (the way to stop the operation): it still takes
/// clicks, and keys while it has the focus.
class InputHold final : public QObject {
  public:
    explicit InputHold(QWidget* window, QWidget* open = nullptr);
    ~InputHold() override;
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    QWidget* window_;
    QPointer<QWidget> open_;
};

}  // namespace galvista
