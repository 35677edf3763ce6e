#pragma once

#include <QWidget>
#include <vector>

#include "engine/GalleryRun.h"
#include "gallery/GalleryJob.h"
#include "gallery/RunTypes.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace galvista {

class RunController;

/// Page 5: the run's progress and its result. The page follows the run controller's signals
/// itself; the window starts and stops the run and keeps its buttons.
class RunPage : public QWidget {
    Q_OBJECT
  public:
    RunPage(RunController& runner, QWidget* parent);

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
    static constexpr const char* kFinishingPages =
        QT_TRANSLATE_NOOP("galvista::RunPage", "Finishing the pages\u2026");

    /// The texts of a session that has not run yet.
    void Reset();
    /// Finish was pressed: the page shows `job` under way from its first picture. `imageCount`
    /// is the count the table page showed (the progress strip grows by its share per picture).
    void Begin(const GalleryJob& job, int imageCount);
    /// Stop was pressed: the page says the run ends after the pictures in progress.
    void ShowStopping();
    /// True once the run in progress (or the last one) began writing its pages.
    bool PagesPhase() const { return run_.pagesPhase; }
    /// After a run: gives the focus to the Open button when it is offered; false when it is not.
    bool FocusOpen();
    /// Opens what the last run wrote (its first page, or the folder) in the desktop's browser.
    void OpenResult();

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
    void RunProgress(RunPhase phase, int i, int n);
    void RunFinished(const RunResult& result);

    /// Stacks the result's texts under each other: a long text pushes the ones below it down,
    /// never over them; each stays at least at its own place.
    void Arrange();

    RunController& runner_;
    int progressTwips_ = 15;
    /// What the page keeps of the run in progress or last made.
    struct RunView {
        int imageCount = 1, perPage = 1, progressStep = 0, total = 0;
        QString folder, htmlTarget, openTarget;
        bool html = true, pagesPhase = false;
    } run_;
};

}  // namespace galvista
