#pragma once

// Pieces the property pages share: the bold caption beside a control, the page's description at
// its top, and the spin field (a text box with a small scroll bar over its right end) whose
// scroll bar holds the value while the text box only proposes a new one.

#include <QString>

class QLabel;
class QScrollBar;
class QWidget;

namespace galvista {

class TextBox;

/// A bold caption named "Label1(index)", right-aligned so that it ends just left of `controlLeft`,
/// level with a control whose top is `controlTop`.
QLabel* MakeCaption(QWidget* page, int index, const QString& text, int controlLeft, int controlTop);

/// The description at the top of a page.
QLabel* MakeDescription(QWidget* page, const QString& text);

/// A bold text box named `name` with `text`, at a place in twips.
TextBox* MakeBox(QWidget* page, const char* name, const QString& text, int left, int top, int width,
                 int height);

/// Lays `bar` over the right end of `field` (a text box or a label) so that the pair reads as one
/// spin field: Up, PageUp, Right (on the spinner) and the wheel turned up (over either part) step
/// the value up, the opposite ones down, and the spinner shows a focus mark. A text box also gets
/// the numeric box's manners: typed text kept clear of the spinner, the whole text selected on
/// entering and typed keys filtered by NumberOnly; the page adds the leave check.
void MakeSpinField(QWidget* field, QScrollBar* bar);

/// The leave check of a numeric box: a value from `low` to `high` (rounded, halves to even) moves
/// the scroll bar, whose Change handler rewrites the box; anything else puts the scroll bar's
/// value back into the box. Nothing is reported.
void CheckNumberBox(TextBox* box, QScrollBar* bar, int low, int high);

}  // namespace galvista
