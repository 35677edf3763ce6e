#pragma once

#include <QPointer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>

#include "decoration/BorderCanvases.h"
#include "decoration/CBorder3D.h"
#include "gallery/GalleryJob.h"
#include "gallery/RunProgress.h"
#include "session/WizardForm.h"
#include "session/WizardSteps.h"

class QLabel;
class QShortcut;
class QPushButton;

namespace galvista {

struct RunResult;
class InputHold;
class RunController;
class SelectionPage;
class ThumbnailPage;
class TablePage;
class ColorPage;
class RunPage;
class AboutPage;

/// The number of HTML pages that hold `images` thumbnails at rows x columns per page: the
/// smallest count whose pages hold them all, and 0 when there are none.
int16_t PageCount(int images, int rows, int columns);

/// The program's one window: the session state (held in its page-facing base), the info bar, the
/// stacked pages and the row of wizard buttons. Pages reach each other through it.
class Form1 : public WizardForm {
    Q_OBJECT
  public:
    /// How much of the window the constructor makes.
    enum class Build {
        /// Every page.
        Whole,
        /// The window as page 1 shows it; the other pages (and the help texts read for screen
        /// readers) are made once it has painted, or when first needed, or after
        /// kOpenFolderLatestMs should it not be painted by then.
        PageOneFirst,
    };
    explicit Form1(QWidget* parent = nullptr, Build build = Build::Whole);
    ~Form1() override;

    // The window's own controls.
    QLabel* imgTitle = nullptr;
    QWidget* picInfo = nullptr;
    std::array<QLabel*, 2> lblInfo{};
    ByButton<QPushButton*> cmdWizard;
    /// The pages, each by its step.
    ByStep<QWidget*> Frame1;

    /// The bevelled frames round imgTitle and picInfo, painted on the window on every paint.
    std::array<CBorder3D, 2> Borders;

    // The pages (Frame1's entries are these widgets).
    SelectionPage* page1 = nullptr;
    ThumbnailPage* page2 = nullptr;
    TablePage* page3 = nullptr;
    ColorPage* page4 = nullptr;
    RunPage* page5 = nullptr;
    AboutPage* page6 = nullptr;

    void Initialize();
    QStringList SelectedNames() const override;
    void ShowInfo();
    void Manipulate_Wizard_Buttons() override;
    void DoNext();
    void DoBack();
    void CountSelection();
    void RecountPages() override;
    void chkHTML_Click() override;
    void cmdWizard_Click(WizardButton button);
    /// Finish: starts the run and returns; RunFinished shows its result.
    void DoFinish();
    /// The run's choices: the values the pages hand over, and the session's folder.
    GalleryJob BuildJob() const;
    /// True while a run is writing files.
    bool Running() const;
    /// Asks the run to stop after the pictures in progress; the window stays.
    void StopRun();
    void WorkEnded() override;
    void DoAbout();
    void cmdOk_Click() override;
    /// Opens `folder` on page 1 (as Browse would) once the window has first been painted, or
    /// after kOpenFolderLatestMs should it not be painted by then (shown minimized): the window
    /// paints first, and the listing's threads take nothing from that paint.
    void OpenFolderOnceShown(const QString& folder);
    static constexpr int kOpenFolderLatestMs = 500;

  protected:
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

  private:
    void RunProgress(RunPhase phase);
    void RunFinished(const RunResult& result);
    void Form_Load();
    /// The window as page 1 shows it.
    void BuildWindow();
    /// Pages 2 to 6, placed as page 1 is; does nothing once they are made.
    void BuildOtherPages();
    void PlacePage(Step step);
    /// For this long after a run, the Exit button (which read Stop) takes no press.
    static constexpr int kLateClickGuardMs = 1000;
    bool centred_ = false;
    bool exitGuard_ = false;
    /// Escape stops a run as Stop does; on only while a run goes.
    QShortcut* escapeStops_ = nullptr;
    bool closeAfterWork_ = false;
    bool borderErrorShown_ = false;
    /// The folder OpenFolderOnceShown waits to open; null once opened.
    QString folderAfterPaint_;
    void OpenFolderAfterPaint();
    QPointer<QWidget> focusBeforeAbout_;
    RunController* runner_ = nullptr;
    std::unique_ptr<InputHold> hold_;
    WidgetBorderCanvas borderCanvas_{this};
    std::array<WidgetBorderClient, 2> borderClients_;
};

}  // namespace galvista
