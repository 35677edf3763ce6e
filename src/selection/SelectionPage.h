#pragma once

#include <QWidget>
#include <array>

class QCheckBox;
class QLabel;
class QListWidget;

namespace galvista {

class Form1;

/// Page 1: the image folder, the two picture lists, the preview and the batch rename.
class SelectionPage : public QWidget {
    Q_OBJECT
  public:
    SelectionPage(Form1& form, QWidget* parent);

    QLabel* lblUnselected = nullptr;
    QLabel* lblSelected = nullptr;
    QListWidget* List1 = nullptr;
    QListWidget* List2 = nullptr;
    QCheckBox* chkHTML = nullptr;
    QCheckBox* chkPreview = nullptr;
    QWidget* picContainer = nullptr;
    QLabel* imgPreview = nullptr;

    /// The list headings: "Unselected - (n) images" and "Selected - (n) images".
    void ApplyHeadings();
    /// Removes the picture from the preview.
    void ClearPreview();

  private:
    Form1& form_;
};

}  // namespace galvista
