#pragma once

#include <QWidget>
#include <vector>

#include "gallery/RunTypes.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace galvista {

class Form1;

/// Page 5: the run's progress and its result.
class RunPage : public QWidget {
    Q_OBJECT
  public:
    RunPage(Form1& form, QWidget* parent);

    QLabel* lblInformation = nullptr;
    /// After a run: its counts, under the information text.
    QLabel* lblSummary = nullptr;
    QLabel* lblInstructions = nullptr;
    QLabel* lblWorking = nullptr;
    QWidget* picProgress = nullptr;
    QLabel* lblProgress = nullptr;
    /// What could not be written, file and reason; shown only after a run with failures.
    QListWidget* lstFailures = nullptr;
    /// After a run: the folder that holds the gallery, and the button that opens it.
    QLabel* lblFolder = nullptr;
    QPushButton* cmdOpen = nullptr;

    // In English; RunPage::tr gives them in the user's language.
    static constexpr const char* kInstructionsStart =
        QT_TRANSLATE_NOOP("galvista::RunPage", "Select FINISH to write file(s).");
    static constexpr const char* kInformationStart = QT_TRANSLATE_NOOP(
        "galvista::RunPage",
        "Galvista has finished collecting properties to create HTML document(s).");
    static constexpr int kProgressWidthTwips = 5205;

    /// The strip's width in twips.
    int ProgressTwips() const { return progressTwips_; }
    void SetProgressTwips(int twips);

    /// Shows the progress box with the strip at its start and the progress text.
    void ShowProgress();
    /// Hides the progress box and the text, the strip back at its start.
    void HideProgress();

    /// The failures of the last run, or none: pictures that could not be read first, then files
    /// that could not be written, each in plain words with the cause's own text as its tooltip.
    void ShowFailures(const std::vector<Failure>& failures);

    /// The information text and, under it, the run's counts (none when empty).
    void ShowOutcome(const QString& information, const QString& summary);

    /// Names `folder` ("Written to: ..."; an empty folder hides it) and offers, when `canOpen`, to
    /// open the gallery when `gallery`, the folder otherwise.
    void ShowResult(const QString& folder, bool canOpen, bool gallery = true);

  private:
    /// Stacks the result's texts under each other: a long text pushes the ones below it down,
    /// never over them; each stays at least at its own place.
    void Arrange();

    Form1& form_;
    int progressTwips_ = 15;
};

}  // namespace galvista
