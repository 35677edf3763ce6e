#pragma once

#include <QWidget>

namespace galvista {

class CommandButton;
class Form1;

/// The About page, shown over the current wizard page.
class AboutPage : public QWidget {
    Q_OBJECT
  public:
    AboutPage(Form1& form, QWidget* parent);

    CommandButton* cmdOk = nullptr;

  private:
    Form1& form_;
};

}  // namespace galvista
