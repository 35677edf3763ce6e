#pragma once

#include <QObject>

class QWidget;

namespace galvista {

/// While alive, drops the user's input (mouse buttons, keys, wheel, shortcuts, context menus)
/// to every widget of one window, so that a long operation that lets pending events run cannot be
/// entered a second time or have its data changed under it. Painting, timers and mouse movement
/// go on as usual.
class InputHold final : public QObject {
  public:
    explicit InputHold(QWidget* window);
    ~InputHold() override;
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    QWidget* window_;
};

}  // namespace galvista
