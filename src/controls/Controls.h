#pragma once

// Small building blocks shared by the wizard's pages: placing a control by twips, the window's
// fonts and colours, and the few behaviours the pages expect of their buttons, text boxes and
// scroll bars.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <cstdint>
#include <functional>

namespace galvista {

/// Places `w` at a rectangle given in twips within its parent.
void Place(QWidget* w, int left, int top, int width, int height);

/// The window's sans-serif font at `points` (8.25 is the standard size).
QFont UiFont(double points = 8.25, bool bold = false, bool underline = false);

/// System colour references: 0x80000000 plus an index, resolved when drawn.
inline constexpr uint32_t kSysActiveTitle = 0x80000002;
inline constexpr uint32_t kSysWindow = 0x80000005;
inline constexpr uint32_t kSysTitleText = 0x80000009;
inline constexpr uint32_t kSysButtonFace = 0x8000000F;
inline constexpr uint32_t kSysButtonShadow = 0x80000010;
inline constexpr uint32_t kSysButtonText = 0x80000012;
inline constexpr uint32_t kSys3DHighlight = 0x80000014;

/// A colour value (0x00BBGGRR, or a system colour reference) as a QColor, system colours taken
/// from `palette`.
QColor ToQColor(uint32_t colour, const QPalette& palette);

/// Gives `w` a fore and, unless `back` is 0xFFFFFFFF (transparent), a back colour.
inline constexpr uint32_t kTransparent = 0xFFFFFFFF;
void SetColors(QWidget* w, uint32_t fore, uint32_t back = kTransparent);

/// A label: caption, alignment, optional single border.
QLabel* MakeLabel(QWidget* parent, const QString& caption, int left, int top, int width, int height,
                  Qt::Alignment align = Qt::AlignLeft, bool border = false);

/// A caption as read out: without its access-key marks ("&Bac&kground" is "Background", "&&" is
/// "&").
QString PlainCaption(const QString& caption);

/// Makes `label` the caption of `control` for a screen reader (its buddy), and gives `also` (the
/// scroll bar beside a box, say) the same name.
void NameByCaption(QLabel* label, QWidget* control, QWidget* also = nullptr);

/// A command button whose access key ("&" in its caption) presses it exactly as a mouse click does:
/// the focus moves to the button first, so a text box being left checks its entry before the
/// button acts.
class CommandButton : public QPushButton {
    Q_OBJECT
  public:
    CommandButton(const QString& caption, QWidget* parent);

    /// Presses the button as its access key does: the focus first (a text box being left checks
    /// its entry), then the click, if the button is still on.
    void Press();

  protected:
    bool event(QEvent* e) override;
    /// Enter and Return press the focused button, as Space does.
    void keyPressEvent(QKeyEvent* e) override;
};

/// A text box with the hooks the pages use: entering (GotFocus), each typed character (KeyPress,
/// which may drop the key by returning 0) and leaving (LostFocus). Leaving means the focus moved to
/// another control of the window; switching to another window or opening a popup is not leaving.
class TextBox : public QLineEdit {
    Q_OBJECT
  public:
    explicit TextBox(QWidget* parent);

    std::function<void()> onGotFocus;
    std::function<int(int)> onKeyPress;
    std::function<void()> onLostFocus;

    /// Selects the whole text, as entering a box by Tab or click does.
    void SelectAll();

  protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

  private:
    bool reselectAfterPress_ = false;
};

/// A small horizontal scroll bar with the classic Min, Max, SmallChange and LargeChange; its
/// valueChanged signal is the Change event (it fires only when the value really changes).
QScrollBar* MakeScrollBar(QWidget* parent, int min, int max, int smallChange, int largeChange,
                          int value, int left, int top, int width, int height);

}  // namespace galvista
