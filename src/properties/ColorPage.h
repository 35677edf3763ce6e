#pragma once

#include <QWidget>

namespace galvista {

class Form1;

/// Page 4: the five colours of the gallery pages.
class ColorPage : public QWidget {
    Q_OBJECT
  public:
    ColorPage(Form1& form, QWidget* parent);

  private:
    Form1& form_;
};

}  // namespace galvista
