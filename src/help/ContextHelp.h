#pragma once

// What's This help on a right click, and F1 help, for the whole window. Controls are found by
// their object names ("cmdMove(2)", "Label1(3)", "txtWidth" ...), so the pages need not know about
// help at all.

#include <QHash>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <array>
#include <cstdint>
#include <span>

class QAction;
class QMenu;
class QWidget;

namespace galvista {

class WizardForm;

/// How a control answers the right button.
enum class HelpForm {
    Plain,         ///< the help menu at the mouse
    TopicChecked,  ///< as Plain, but only when the control's topic is greater than 0
    TextBox,       ///< disabled while the menu is open, so its own edit menu never appears
};

struct HelpEntry {
    const char* Name;  ///< the control's object name
    int32_t Topic;     ///< its What's This topic, 0 for none
    HelpForm Form;
    bool BothButtons;  ///< the menu's item may be chosen with the right button as well
};

/// Every control that offers What's This help.
std::span<const HelpEntry> HelpTable();

/// Topics that follow what a control does at the moment: the Exit button reads Stop during a run.
inline constexpr int32_t kExitTopic = 30;
inline constexpr int32_t kStopTopic = 35;

/// Gives `control` the What's This topic `topic` from now on.
void SetHelpTopic(QWidget* control, int32_t topic);

/// The one control that carries an F1 topic of its own; F1 elsewhere opens the contents.
inline constexpr const char* kF1Control = "cmdBrowse";
inline constexpr int32_t kF1Topic = 6;

/// The window's context help: the hidden menu and the handlers installed on the controls.
class ContextHelp : public QObject {
    Q_OBJECT
  public:
    explicit ContextHelp(WizardForm& form);

    /// The window's hidden help menu; never shown in a menu bar, popped up at the mouse.
    QMenu* mnuHelp = nullptr;
    std::array<QAction*, 1> mnuHelpWhat{};

    /// Installs the handlers on every control of the table found in the window and not yet wired.
    void Wire();

    /// Gives every wired control its What's This text, read from the window's help file, as its
    /// description for a screen reader (none where the help file or the topic is missing).
    void DescribeControls();

    /// The right-button handler of `control`, in the form the table gives it.
    void RightButtonDown(QWidget* control, const HelpEntry& entry, const QPoint& globalPos);
    void mnuHelpWhat_Click(int index);
    /// Shows `target`'s What's This topic in a small popup at the mouse position of the click.
    void ShowWhatsThis(QWidget* target);
    /// F1: the focused control's topic where it carries one, the contents otherwise.
    void ShowHelp();

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    struct Wired {
        QWidget* control;
        const HelpEntry* entry;
    };
    void ShowMenu(QWidget* control, const HelpEntry& entry, const QPoint& globalPos);

    WizardForm& form_;
    QHash<QObject*, Wired> wired_;  ///< event receivers (a list's viewport too) to their control
    QPoint menuPos_;
};

/// Installs the context help on `form` (once; a second call wires controls added since).
ContextHelp* InstallContextHelp(WizardForm& form);

}  // namespace galvista
