#pragma once

#include <QWidget>
#include <array>

class QLabel;
class QScrollBar;

namespace galvista {

class Form1;
class TextBox;

/// Page 3: rows, columns, border, cell padding and cell spacing of the HTML tables, and the counts
/// of images and pages.
class TablePage : public QWidget {
    Q_OBJECT
  public:
    TablePage(Form1& form, QWidget* parent);

    std::array<QScrollBar*, 5> scrTable{};
    std::array<TextBox*, 5> txtTable{};
    QLabel* lblNumImages = nullptr;
    QLabel* lblNumPages = nullptr;

  private:
    Form1& form_;
};

}  // namespace galvista
