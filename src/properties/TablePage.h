#pragma once

#include <QWidget>
#include <array>

class QLabel;
class QScrollBar;

namespace galvista {

class WizardForm;
class TextBox;

/// Page 3: rows, columns, border, cell padding and cell spacing of the HTML tables, and the counts
/// of images and pages. Index 0 of the arrays is the rows, 1 the columns, 2 the border, 3 the cell
/// padding and 4 the cell spacing; the scroll bars hold the values.
class TablePage : public QWidget {
    Q_OBJECT
  public:
    TablePage(WizardForm& form, QWidget* parent);

    std::array<QScrollBar*, 5> scrTable{};
    std::array<TextBox*, 5> txtTable{};
    QLabel* lblNumImages = nullptr;
    QLabel* lblNumPages = nullptr;
    /// Captions, numbered as the window numbers them: 8 "Rows (Y)", 7 "Columns (X)",
    /// 10 "Border Size", 9 "Cell Padding", 11 "Cell Spacing", 17 "Images", 16 "html Pages"; the
    /// other entries belong to other pages.
    std::array<QLabel*, 18> Label1{};
    QLabel* lblDescription = nullptr;

    void scrTable_Change(int index);
    void txtTable_LostFocus(int index);

  private:
    WizardForm& form_;
};

}  // namespace galvista
