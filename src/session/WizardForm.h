#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "gallery/ImageRecord.h"
#include "session/SessionState.h"
#include "session/WizardSteps.h"

namespace galvista {

/// The wizard's window as its pages see it: the session state the window owns and the few window
/// operations a page calls. `Form1` is the one window; pages hold a reference of this type, so
/// that the window's folder depends on the pages' folders and never the reverse.
class WizardForm : public QWidget {
    Q_OBJECT
  public:
    using QWidget::QWidget;

    // Session state.
    Step CurrentStep = Step::Selection;
    /// What the info bar shows on each page (About shows none of its own).
    ByName<Step, Step::Selection, Step::Run, StepText> StepTexts;
    QString AppPath;
    QString HelpFile;
    int16_t ImageCount = 0;
    QString FolderPath;
    int16_t ThumbWidth = 0;
    int16_t ThumbHeight = 0;
    QString TextColor, BackgroundColor, LinkColor, VLinkColor, HoverColor;
    QWidget* HelpTarget = nullptr;
    std::vector<RenameEntry> RenamePlan;
    /// The pictures the last run published, in list order (Images[0] is the first).
    std::vector<ImageRecord> Images;

    /// The names of the pictures to publish (page 1's second list), in list order.
    virtual QStringList SelectedNames() const = 0;
    /// Enables the wizard buttons (and the rename controls of page 1) as the session allows.
    virtual void Manipulate_Wizard_Buttons() = 0;
    /// Shows the number of HTML pages the current table layout makes.
    virtual void RecountPages() = 0;
    /// Page 1's "HTML pages" box was clicked.
    virtual void chkHTML_Click() = 0;
    /// Closes the window when a close was asked while work was in hand and that work has ended.
    virtual void WorkEnded() = 0;
    /// Leaves the About page for the page it was opened from.
    virtual void cmdOk_Click() = 0;
};

}  // namespace galvista
