#pragma once

#include <QWidget>
#include <array>

class QLabel;
class QScrollBar;

namespace galvista {

class WizardForm;
class TextBox;

/// What page 3 hands to a run: the tables' shape and spacing.
struct TableSettings {
    int rows = 0;
    int columns = 0;
    int border = 0;
    int padding = 0;
    int spacing = 0;
};

/// Page 3: rows, columns, border, cell padding and cell spacing of the HTML tables, and the counts
/// of images and pages. The arrays are indexed by TableValue; the scroll bars hold the values.
class TablePage : public QWidget {
    Q_OBJECT
  public:
    TablePage(WizardForm& form, QWidget* parent);

    /// The entries of the `scrTable` and `txtTable` control arrays.
    enum TableValue : int { Rows, Columns, Border, Padding, Spacing };

    std::array<QScrollBar*, 5> scrTable{};
    std::array<TextBox*, 5> txtTable{};
    QLabel* lblNumImages = nullptr;
    QLabel* lblNumPages = nullptr;
    /// Captions, numbered as the window numbers them: 8 "Rows (Y)", 7 "Columns (X)",
    /// 10 "Border Size", 9 "Cell Padding", 11 "Cell Spacing", 17 "Images", 16 "html Pages"; the
    /// other entries belong to other pages.
    std::array<QLabel*, 18> Label1{};
    QLabel* lblDescription = nullptr;

    /// The page's values as they stand.
    TableSettings Settings() const;
    /// Shows how many pictures the run takes and how many pages they make.
    void ShowCounts(int images, int pages);
    /// Shows how many pages the pictures make.
    void ShowPageCount(int pages);

    void scrTable_Change(int index);
    void txtTable_LostFocus(int index);

  private:
    WizardForm& form_;
};

}  // namespace galvista
