#pragma once

#include <QSize>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "selection/FolderLister.h"
#include "selection/ListBox.h"
#include "selection/PreviewLoader.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

namespace galvista {

class InputHold;
class WizardForm;
class TextBox;

/// What page 1 hands to a run: the pictures chosen, in list order, and whether pages are made.
struct SelectionSettings {
    QStringList names;
    bool html = true;
    /// The folder's .jpg files that the listing could not read (and so could not tell from the
    /// program's own thumbnails), with the reason: never listed, to be named by the run.
    std::vector<Failure> unlisted;
};

/// Page 1: the image folder, the two picture lists, the preview and the batch rename. The page's
/// own rules (the list headings, the rename controls' enabling, Next and Finish) live here.
class SelectionPage : public QWidget {
    Q_OBJECT
  public:
    SelectionPage(WizardForm& form, QWidget* parent);
    ~SelectionPage() override;

    std::array<QLabel*, 2> Label2{};  ///< index 1 used
    QLabel* lblPath = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QLabel* lblUnselected = nullptr;
    QLabel* lblSelected = nullptr;
    ListBox* List1 = nullptr;
    ListBox* List2 = nullptr;
    std::array<QPushButton*, 4> cmdMove{};
    std::array<QLabel*, 2> Label1{};
    TextBox* txtPre = nullptr;
    TextBox* txtStart = nullptr;
    QPushButton* cmdApply = nullptr;
    QFrame* picContainer = nullptr;
    QLabel* imgPreview = nullptr;
    QCheckBox* chkHTML = nullptr;
    QCheckBox* chkPreview = nullptr;
    /// Shown in the preview square instead of a picture that cannot be shown; the cause's own
    /// words are its tooltip.
    QLabel* lblPreviewProblem = nullptr;
    static constexpr const char* kPreviewProblem = QT_TRANSLATE_NOOP(
        "galvista::SelectionPage", "Cannot show this picture: damaged or not supported");

    /// Not a control: the picture names of the folder last listed, in list order (the hidden file
    /// list of the window).
    QStringList File1;

    /// The page's choices as they stand.
    SelectionSettings Settings() const;
    /// True when the run is to make pages ("Create HTML" checked).
    bool MakesPages() const;
    /// True while the second list holds a picture to publish.
    bool HasSelection() const;
    /// The page as a new session starts: no listing going, both lists empty, no preview.
    void Reset();

    /// The list headings: "Unselected - (n) images" and "Selected - (n) images".
    void ApplyHeadings();
    /// The rename controls are enabled while List2 holds an entry; Apply also needs both texts.
    /// Part of the window's button rule for this page (Form1::Manipulate_Wizard_Buttons), which
    /// the page's operations apply whenever List2 changes.
    void ApplyRenameEnabling();
    /// Removes the picture (or the word why there is none) from the preview; a picture still
    /// being decoded for it is not shown.
    void ClearPreview();
    /// The folder shown in lblPath, whole (the label may show it shortened).
    const QString& ShownFolder() const { return shownFolder_; }
    /// True while the preview's newest picture is being decoded.
    bool PreviewPending() const { return preview_->Pending(); }
    /// Decodes the preview's pictures with `decoder` instead of the engine's (a test's slow one).
    void SetPreviewDecoder(PreviewLoader::Decoder decoder) {
        preview_->SetDecoder(std::move(decoder));
    }

    void cmdBrowse_Click();
    /// Lists `path` as if it had been chosen with Browse (the folder the program was started
    /// with). A folder that cannot be listed leaves the lists empty, as Browse does, and the user
    /// is told why in one message. Returns that message, or empty text when the folder was listed.
    QString OpenFolder(const QString& path);
    void cmdMove_Click(int index);
    void List1_Click();
    void List2_Click();
    void chkPreview_Click();
    void txtPre_Change();
    void txtStart_Change();
    void cmdApply_Click();
    /// The message after a rename of `total` files of which those in `kept` kept their names.
    static QString RenameReport(int total, const QStringList& kept);

    /// Fits and centres `image`, whose picture is `pictureSize` pixels large (the picture's own
    /// size, whatever scale it was decoded at), in the square drawing area of `container`.
    static void ShowPreview(QFrame* container, QLabel* image, QSize pictureSize);

    /// True while a move of all entries runs.
    bool MoveRunning() const { return moving_; }
    /// True while the folder is being listed: its pictures arrive in List1 (and File1) by their
    /// names, then the first bytes of its .jpg files correct that, while the window goes on
    /// answering.
    bool Listing() const { return lister_->Running(); }
    /// True until the names have arrived in List1.
    bool NamesPending() const { return lister_->NamesPending(); }
    /// Stops a listing in progress; List1 keeps what arrived. A press waiting for it is dropped.
    void StopListing();
    /// Runs `then` once the listing is complete (at once when none goes). Going on from this page
    /// waits so: nothing is published from a file not yet known not to be one of the program's
    /// own thumbnails. Meanwhile the window takes no input but for `open` (the way out).
    void AfterListing(std::function<void()> then, QWidget* open);

  private:
    void ShowFolder(const QString& path);
    void ShowPath(const QString& path);
    void ShowPreviewProblem(const QString& detail);
    void ListFolder();
    void TakeListed(const QStringList& names);
    void TakeCorrection(const QStringList& gone, const QStringList& back,
                        const QStringList& pictures);
    void ListingFinished();
    void MoveOne(ListBox* from, ListBox* to);
    void MoveAll(ListBox* from, ListBox* to);
    void RebuildRenamePlan();
    void LoadPreview(const QString& name);
    void TakePreview(const QImage& shown, QSize fullSize, const QString& error);

    WizardForm& form_;
    FolderLister* lister_ = nullptr;
    PreviewLoader* preview_ = nullptr;
    bool moving_ = false;
    QString shownFolder_;
    /// A correction that came during a move of all entries, applied when the move ends.
    std::function<void()> correctionAfterMove_;
    /// A press that waits for the listing, and the window's input held off meanwhile.
    std::function<void()> afterListing_;
    std::unique_ptr<InputHold> listingHold_;
};

}  // namespace galvista
