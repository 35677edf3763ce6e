#pragma once

#include <QWidget>

class QLabel;
class QScrollBar;

namespace galvista {

class Form1;
class TextBox;

/// Page 2: the largest thumbnail size, the JPEG quality and the thumbnail prefix.
class ThumbnailPage : public QWidget {
    Q_OBJECT
  public:
    ThumbnailPage(Form1& form, QWidget* parent);

    QScrollBar* scrWidth = nullptr;
    TextBox* txtWidth = nullptr;
    QScrollBar* scrHeight = nullptr;
    TextBox* txtHeight = nullptr;
    QScrollBar* scrQuality = nullptr;
    QLabel* lblQuality = nullptr;
    TextBox* txtPrefix = nullptr;

  private:
    Form1& form_;
};

}  // namespace galvista
