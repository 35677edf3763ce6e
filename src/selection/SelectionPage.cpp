#include "selection/SelectionPage.h"

// Qt
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QSet>
#include <QWindow>
#include <algorithm>
#include <cmath>

// Local
#include "common/NameOrder.h"
#include "common/Numbers.h"
#include "common/Twips.h"
#include "controls/Controls.h"
#include "controls/InputHold.h"
#include "platform/Platform.h"
#include "selection/BrowseDirectorysOnly.h"
#include "selection/PathText.h"
#include "selection/PictureSource.h"
#include "selection/PreviewFit.h"
#include "selection/SafeRename.h"
#include "session/WizardForm.h"

namespace galvista {

namespace {

constexpr uint32_t kDarkBlue = 0x00800000;
/// How often a long move lets the window handle its pending events, in milliseconds.
constexpr qint64 kEventInterval = 15;
/// Up to how many names a correction of the listing inserts one at a time; more, and List1 is
/// filled afresh.
constexpr qsizetype kFewEntries = 256;

/// The number of a renamed file: at least four digits, zero-padded.
QString RenameNumber(long long number) {
    const QString digits =
        QStringLiteral("%1").arg(number < 0 ? -number : number, 4, 10, QChar(u'0'));
    return number < 0 ? QStringLiteral("-") + digits : digits;
}

QCheckBox* MakeCheckBox(QWidget* parent, const QString& caption, int left, int top, int width,
                        int height) {
    auto* c = new QCheckBox(caption, parent);
    c->setFont(UiFont(8.25, true));
    // The caption stands left of the box.
    c->setLayoutDirection(Qt::RightToLeft);
    Place(c, left, top, width, height);
    return c;
}

}  // namespace

SelectionPage::SelectionPage(WizardForm& form, QWidget* parent) : QWidget(parent), form_(form) {
    Label2[1] = MakeLabel(this, tr("Folder containing the desired images."), 120, 0, 3975, 255);
    Label2[1]->setObjectName("Label2(1)");
    SetColors(Label2[1], kDarkBlue);

    lblPath = MakeLabel(this, QString(), 120, 255, 5880, 285, Qt::AlignLeft, true);
    lblPath->setObjectName("lblPath");
    lblPath->setWordWrap(false);

    auto* browse = new CommandButton(tr("&Browse"), this);
    browse->setObjectName("cmdBrowse");
    browse->setFont(UiFont(8.25, true));
    Place(browse, 6045, 225, 795, 325);
    connect(browse, &QPushButton::clicked, this, [this] { cmdBrowse_Click(); });
    cmdBrowse = browse;

    lblUnselected = MakeLabel(this, tr("Unselected"), 120, 600, 3135, 210, Qt::AlignHCenter);
    lblUnselected->setObjectName("lblUnselected");
    SetColors(lblUnselected, kSysTitleText, kSysActiveTitle);
    lblSelected = MakeLabel(this, tr("Selected"), 3705, 600, 3135, 210, Qt::AlignHCenter);
    lblSelected->setObjectName("lblSelected");
    SetColors(lblSelected, kSysTitleText, kSysActiveTitle);

    List1 = new ListBox(this);
    List1->setObjectName("List1");
    Place(List1, 120, 840, 3135, 1620);
    connect(List1, &ListBox::Click, this, [this] { List1_Click(); });
    List2 = new ListBox(this);
    List2->setObjectName("List2");
    Place(List2, 3705, 840, 3135, 1620);
    connect(List2, &ListBox::Click, this, [this] { List2_Click(); });
    // A list is announced by its heading, with the count it shows (ApplyHeadings).
    lblUnselected->setBuddy(List1);
    lblSelected->setBuddy(List2);

    const char* moveCaptions[4] = {">", ">>", "<", "<<"};
    const int moveTops[4] = {840, 1200, 1680, 2040};
    for (int i = 0; i < 4; ++i) {
        auto* b = new CommandButton(QString::fromUtf8(moveCaptions[i]), this);
        b->setObjectName(QStringLiteral("cmdMove(%1)").arg(i));
        b->setFont(UiFont(8.25, true));
        Place(b, 3300, moveTops[i], 375, 375);
        connect(b, &QPushButton::clicked, this, [this, i] { cmdMove_Click(i); });
        cmdMove[i] = b;
    }
    // Arrows say nothing to a screen reader: the buttons are announced by what they do.
    cmdMove[0]->setAccessibleName(tr("Add selected"));
    cmdMove[1]->setAccessibleName(tr("Add all"));
    cmdMove[2]->setAccessibleName(tr("Remove selected"));
    cmdMove[3]->setAccessibleName(tr("Remove all"));

    Label1[0] = MakeLabel(this, tr("Prefix"), 150, 2490, 945, 210);
    Label1[1] = MakeLabel(this, tr("Start"), 2520, 2490, 645, 210);
    for (int i = 0; i < 2; ++i) Label1[i]->setObjectName(QStringLiteral("Label1(%1)").arg(i));

    txtPre = new TextBox(this);
    txtPre->setObjectName("txtPre");
    Place(txtPre, 150, 2685, 2265, 285);
    connect(txtPre, &QLineEdit::textChanged, this, [this] { txtPre_Change(); });

    txtStart = new TextBox(this);
    txtStart->setObjectName("txtStart");
    txtStart->setMaxLength(5);
    txtStart->onKeyPress = [](int key) { return NumberOnly(key) ? key : 0; };
    Place(txtStart, 2520, 2685, 735, 285);
    connect(txtStart, &QLineEdit::textChanged, this, [this] { txtStart_Change(); });
    NameByCaption(Label1[0], txtPre);
    NameByCaption(Label1[1], txtStart);

    auto* apply = new CommandButton(tr("Apply"), this);
    apply->setObjectName("cmdApply");
    Place(apply, 2520, 3030, 735, 315);
    connect(apply, &QPushButton::clicked, this, [this] { cmdApply_Click(); });
    cmdApply = apply;

    for (QWidget* w : {static_cast<QWidget*>(Label1[0]), static_cast<QWidget*>(Label1[1]),
                       static_cast<QWidget*>(txtPre), static_cast<QWidget*>(txtStart),
                       static_cast<QWidget*>(cmdApply)})
        w->setEnabled(false);

    picContainer = new QFrame(this);
    picContainer->setObjectName("picContainer");
    // A sunken single border two pixels wide; the square drawing area lies inside it.
    picContainer->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    picContainer->setLineWidth(2);
    Place(picContainer, 4080, 2565, 2520, 2520);
    imgPreview = new QLabel(picContainer);
    imgPreview->setObjectName("imgPreview");
    imgPreview->setScaledContents(true);
    // Places within the container are measured from its drawing area, inside the border.
    imgPreview->setGeometry(
        TwipsRect(120, 120, 660, 645).translated(picContainer->contentsRect().topLeft()));

    // Said in the square when a picture cannot be shown there.
    lblPreviewProblem = new QLabel(tr(kPreviewProblem), picContainer);
    lblPreviewProblem->setObjectName("lblPreviewProblem");
    lblPreviewProblem->setFont(UiFont());
    lblPreviewProblem->setWordWrap(true);
    lblPreviewProblem->setAlignment(Qt::AlignCenter);
    lblPreviewProblem->setTextFormat(Qt::PlainText);
    lblPreviewProblem->setGeometry(picContainer->contentsRect().adjusted(6, 6, -6, -6));
    lblPreviewProblem->hide();

    // Wide enough for "Create HTML" in DejaVu Sans too, and still clear of the preview.
    chkHTML = MakeCheckBox(this, tr("Create HTML"), 2535, 4545, 1530, 255);
    chkHTML->setObjectName("chkHTML");
    chkHTML->setChecked(true);
    connect(chkHTML, &QCheckBox::clicked, this, [this] { form_.chkHTML_Click(); });

    chkPreview = MakeCheckBox(this, tr("Preview"), 2535, 4815, 1530, 255);
    chkPreview->setObjectName("chkPreview");
    connect(chkPreview, &QCheckBox::clicked, this, [this] { chkPreview_Click(); });

    preview_ = new PreviewLoader(this);
    connect(preview_, &PreviewLoader::Ready, this,
            [this](const QImage& image, QSize fullSize, const QString& error) {
                TakePreview(image, fullSize, error);
            });

    lister_ = new FolderLister(this);
    connect(lister_, &FolderLister::NamesListed, this,
            [this](const QStringList& names) { TakeListed(names); });
    connect(lister_, &FolderLister::Corrected, this,
            [this](const QStringList& gone, const QStringList& back, const QStringList& pictures) {
                TakeCorrection(gone, back, pictures);
            });
    connect(lister_, &FolderLister::Finished, this, [this] { ListingFinished(); });
}

SelectionPage::~SelectionPage() {
    StopListing();
}

SelectionSettings SelectionPage::Settings() const {
    return {List2->Texts(), chkHTML->isChecked(), lister_->Unreadable()};
}

bool SelectionPage::MakesPages() const {
    return chkHTML->isChecked();
}

bool SelectionPage::HasSelection() const {
    return List2->count() > 0;
}

void SelectionPage::Reset() {
    StopListing();
    correctionAfterMove_ = nullptr;
    List1->clear();
    List2->clear();
    ApplyHeadings();
    ClearPreview();
}

void SelectionPage::ApplyHeadings() {
    lblUnselected->setText(tr("Unselected - (%1) images").arg(List1->count()));
    lblSelected->setText(tr("Selected - (%1) images").arg(List2->count()));
    // A list is not named by its label for a screen reader: it takes the heading's words.
    List1->setAccessibleName(lblUnselected->text());
    List2->setAccessibleName(lblSelected->text());
}

void SelectionPage::ApplyRenameEnabling() {
    const bool selected = List2->count() > 0;
    Label1[0]->setEnabled(selected);
    Label1[1]->setEnabled(selected);
    txtPre->setEnabled(selected);
    txtStart->setEnabled(selected);
    cmdApply->setEnabled(selected && !txtStart->text().isEmpty() && !txtPre->text().isEmpty());
}

void SelectionPage::ClearPreview() {
    preview_->Cancel();
    imgPreview->clear();
    imgPreview->setToolTip(QString());
    lblPreviewProblem->hide();
}

void SelectionPage::ShowPath(const QString& path) {
    shownFolder_ = path;
    // A long path keeps the folder's own name in view; the whole of it is in the tooltip.
    const int room = lblPath->contentsRect().width() - 2 * lblPath->margin() - 4;
    lblPath->setText(ElidePath(path, lblPath->fontMetrics(), room));
    lblPath->setToolTip(lblPath->text() == path ? QString() : path);
}

void SelectionPage::ShowPreviewProblem(const QString& detail) {
    ClearPreview();
    lblPreviewProblem->setToolTip(detail);
    lblPreviewProblem->show();
    lblPreviewProblem->raise();
}

// ---- Folder and listing ----

void SelectionPage::cmdBrowse_Click() {
    if (moving_) return;
    const QString path =
        BrowseDirectorysOnly::BrowseFolder(window(), tr("Select Image Folder"), shownFolder_);
    if (!path.isEmpty()) ShowFolder(path);
    form_.Manipulate_Wizard_Buttons();
}

void SelectionPage::ShowFolder(const QString& path) {
    form_.FolderPath = path.endsWith(u'/') ? path : path + u'/';
    // The folder is read while the lists of the last one are emptied.
    ListFolder();
    List1->clear();
    List2->clear();
    ShowPath(path);
    ApplyHeadings();
}

QString SelectionPage::OpenFolder(const QString& given) {
    const QFileInfo info(given);
    QString path = QDir::cleanPath(info.absoluteFilePath());
    QString why;
    if (!info.exists()) {
        why = tr("The folder \"%1\" does not exist.").arg(path);
    } else if (!info.isDir()) {
        why = tr("\"%1\" is not a folder.").arg(path);
    } else if (!info.isReadable() || !info.isExecutable()) {
        why = tr("The folder \"%1\" cannot be read: access is denied.").arg(path);
    }
    if (!moving_) {
        ShowFolder(path);
        form_.Manipulate_Wizard_Buttons();
    }
    if (!why.isEmpty()) CurrentPlatform().messageBox(window(), why);
    return why;
}

void SelectionPage::ListFolder() {
    // Always read afresh: files may have come, gone or been renamed since the last listing. A
    // folder that has vanished or cannot be read lists as empty. The folder is read off the
    // window's thread (a folder of thousands of pictures on a cold disk takes seconds), and its
    // pictures arrive in list order, each group after the one before.
    // The names come first, and List1 shows them at once; the first bytes of the .jpg files,
    // read next, take out the program's own thumbnails that the names did not tell (renamed, or
    // their pictures gone) and bring back what was named like one but is not.
    File1.clear();
    lister_->Start(form_.FolderPath);
}

void SelectionPage::StopListing() {
    lister_->Stop();
    afterListing_ = nullptr;
    if (listingHold_) {
        listingHold_.reset();
        QApplication::restoreOverrideCursor();
    }
}

void SelectionPage::AfterListing(std::function<void()> then, QWidget* open) {
    if (!Listing()) {
        then();
        return;
    }
    afterListing_ = std::move(then);
    if (!listingHold_) {
        listingHold_ = std::make_unique<InputHold>(window(), open);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
}

void SelectionPage::TakeListed(const QStringList& names) {
    File1 = names;
    // The lists were emptied when the listing began.
    List1->AppendInOrder(names);
    ApplyHeadings();
}

void SelectionPage::TakeCorrection(const QStringList& gone, const QStringList& back,
                                   const QStringList& pictures) {
    File1 = pictures;
    if (gone.isEmpty() && back.isEmpty()) return;
    if (moving_) {
        // The move takes entries from one list into the other as it goes: the lists are
        // corrected once it has ended.
        correctionAfterMove_ = [this, gone, back, pictures] {
            TakeCorrection(gone, back, pictures);
        };
        return;
    }
    const QSet<QString> goneNames(gone.begin(), gone.end());
    auto selectedName = [](ListBox* list) {
        const int row = list->SelectedIndex();
        return row < 0 ? QString() : list->Name(row);
    };
    const bool previewGone =
        goneNames.contains(selectedName(List1)) || goneNames.contains(selectedName(List2));
    // A name moved to List2 before its first bytes were read leaves it too.
    const int fromSelected = List2->RemoveNames(goneNames);
    if (qsizetype(back.size()) > kFewEntries) {
        const QStringList chosen = List2->Texts();
        const QSet<QString> inList2(chosen.begin(), chosen.end());
        QStringList unselected;
        unselected.reserve(pictures.size());
        for (const QString& name : pictures) {
            if (!inList2.contains(name)) unselected.push_back(name);
        }
        List1->ReplaceKeepingPlace(unselected);
    } else {
        List1->RemoveNames(goneNames);
        for (const QString& name : back) List1->InsertName(name);
    }
    ApplyHeadings();
    if (previewGone) ClearPreview();
    if (fromSelected > 0) {
        if (List2->count() > 0) RebuildRenamePlan();
        form_.Manipulate_Wizard_Buttons();
    }
}

void SelectionPage::ListingFinished() {
    form_.Manipulate_Wizard_Buttons();
    if (listingHold_) {
        listingHold_.reset();
        QApplication::restoreOverrideCursor();
    }
    if (afterListing_) {
        const std::function<void()> then = std::move(afterListing_);
        afterListing_ = nullptr;
        then();
    }
}

// ---- Moves ----

void SelectionPage::cmdMove_Click(int index) {
    // A move never starts inside a running move-all (input is held off then, and this guards
    // calls from code as well).
    if (moving_ || index < 0 || index > 3) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    switch (index) {
        case 0:
            MoveOne(List1, List2);
            break;
        case 1:
            MoveAll(List1, List2);
            break;
        case 2:
            MoveOne(List2, List1);
            break;
        case 3:
            MoveAll(List2, List1);
            break;
        default:
            break;
    }
    QApplication::restoreOverrideCursor();
    if (correctionAfterMove_) {
        const std::function<void()> correct = std::move(correctionAfterMove_);
        correctionAfterMove_ = nullptr;
        correct();
    }
    ApplyHeadings();
    if (List2->count() > 0) RebuildRenamePlan();
    form_.Manipulate_Wizard_Buttons();
    // A close asked for during a move of all entries waited for it.
    form_.WorkEnded();
}

void SelectionPage::MoveOne(ListBox* from, ListBox* to) {
    const int selected = from->SelectedIndex();
    if (selected < 0) return;
    const QString name = from->TakeName(selected);
    // The list the entry left has no selected entry afterwards.
    from->clearSelection();
    to->InsertName(name);
}

void SelectionPage::MoveAll(ListBox* from, ListBox* to) {
    if (from->count() == 0) return;
    moving_ = true;
    const InputHold hold(window());
    // Entries go one by one from the last to the first; each leaves `from` as it enters `to`, so
    // a name is never in both lists. The window gets its pending events (painting, the busy
    // pointer, the window system) as the move goes, once per frame rather than after every entry:
    // each round re-lays out both lists, which after every entry made a move of 10,000 entries take
    // some twenty seconds.
    QElapsedTimer sinceEvents;
    bool first = true;  // the first entry shows at once that the move has begun
    while (from->count() > 0) {
        to->InsertName(from->TakeName(from->count() - 1));
        if (first || sinceEvents.elapsed() >= kEventInterval) {
            first = false;
            QCoreApplication::processEvents();
            sinceEvents.restart();
        }
    }
    QCoreApplication::processEvents();
    from->clearSelection();
    moving_ = false;
}

void SelectionPage::RebuildRenamePlan() {
    std::vector<RenameEntry> plan;
    plan.reserve(List2->count());
    for (int k = 0; k < List2->count(); ++k) {
        const QString name = List2->Name(k);
        const qsizetype dot = name.indexOf(u'.');
        plan.push_back({name, QString(), dot < 0 ? QString() : name.mid(dot)});
    }
    form_.RenamePlan = std::move(plan);
}

// ---- Preview ----

void SelectionPage::List1_Click() {
    if (chkPreview->isChecked() && List1->SelectedIndex() >= 0)
        LoadPreview(List1->Name(List1->SelectedIndex()));
}

void SelectionPage::List2_Click() {
    if (chkPreview->isChecked() && List2->SelectedIndex() >= 0)
        LoadPreview(List2->Name(List2->SelectedIndex()));
}

void SelectionPage::chkPreview_Click() {
    if (!chkPreview->isChecked()) {
        ClearPreview();
        return;
    }
    if (List1->SelectedIndex() >= 0)
        LoadPreview(List1->Name(List1->SelectedIndex()));
    else if (List2->SelectedIndex() >= 0)
        LoadPreview(List2->Name(List2->SelectedIndex()));
}

void SelectionPage::LoadPreview(const QString& name) {
    // Decoded off the window's thread: keys held down over a list of camera pictures never make
    // the window wait, and only the newest entry's picture is shown. On a high-density screen
    // the area covers more device pixels than logical ones: the picture is decoded and scaled for
    // those, or it would be drawn stretched and soft.
    preview_->Request(form_.FolderPath + name, picContainer->contentsRect().size(),
                      std::max<qreal>(1.0, imgPreview->devicePixelRatioF()));
}

void SelectionPage::TakePreview(const QImage& shown, QSize fullSize, const QString& error) {
    if (!chkPreview->isChecked()) {
        ClearPreview();
        return;
    }
    if (shown.isNull()) {
        // An empty square would look like a slow preview, or like a blank picture.
        ShowPreviewProblem(error);
        return;
    }
    imgPreview->hide();
    lblPreviewProblem->hide();
    imgPreview->setPixmap(QPixmap::fromImage(shown));
    ShowPreview(picContainer, imgPreview, fullSize);
}

void SelectionPage::ShowPreview(QFrame* container, QLabel* image, QSize pictureSize) {
    image->hide();
    const QRect area = container->contentsRect();
    const PreviewPlacement p =
        FitPreview(area.width(), area.height(), pictureSize.width(), pictureSize.height());
    // The corner may fall on a half pixel; the widget sits on whole pixels, halves to even.
    image->setGeometry(area.left() + ToInt32(p.left), area.top() + ToInt32(p.top), p.width,
                       p.height);
    image->show();
}

// ---- Batch rename ----

void SelectionPage::txtPre_Change() {
    ApplyRenameEnabling();
}

void SelectionPage::txtStart_Change() {
    // The start number plus the count of the Unselected list may not pass 9999; with that many
    // entries or more, the cap stays at 0 rather than going negative.
    const int cap = std::max(0, 9999 - List1->count());
    if (!txtStart->text().isEmpty() && ReadNumber(txtStart->text()) > cap) {
        txtStart->setText(QString::number(cap));
        return;  // the assignment ran this handler again
    }
    ApplyRenameEnabling();
}

void SelectionPage::cmdApply_Click() {
    if (moving_ || List2->count() == 0) return;
    const long long start = static_cast<long long>(RoundHalfEven(ReadNumber(txtStart->text())));
    if (form_.RenamePlan.size() != static_cast<size_t>(List2->count())) RebuildRenamePlan();
    QStringList kept;
    for (int k = 0; k < List2->count(); ++k) {
        RenameEntry& entry = form_.RenamePlan[k];
        entry.NewName = txtPre->text() + RenameNumber(start + k) + entry.Extension;
        // A rename that fails (the new name exists, the file is gone, the name is refused) leaves
        // the file as it is and the batch goes on; no file is ever replaced. A name starting with
        // "." would hide the picture from every listing, so it is refused like a name the file
        // system refuses.
        if (entry.NewName.startsWith(u'.') ||
            !RenameNoReplace(form_.FolderPath, entry.OldName, entry.NewName))
            kept << entry.OldName;
    }
    const int total = List2->count();
    txtStart->setText(QString());
    ListFolder();
    List1->clear();
    List2->clear();
    ApplyHeadings();
    form_.Manipulate_Wizard_Buttons();
    CurrentPlatform().messageBox(window(), RenameReport(total, kept));
}

QString SelectionPage::RenameReport(int total, const QStringList& kept) {
    if (kept.isEmpty()) return tr("Finished");
    // A long list is cut so that the message still fits on the screen.
    constexpr int kShown = 15;
    QString text = tr("Finished: %1 of %n file(s) renamed. These kept their names (the new name "
                      "was taken or refused):",
                      nullptr, total)
                       .arg(total - kept.size());
    for (int i = 0; i < kept.size() && i < kShown; ++i) text += QStringLiteral("\n") + kept[i];
    if (kept.size() > kShown)
        text += u'\n' + tr("... and %n more.", nullptr, int(kept.size() - kShown));
    return text;
}

}  // namespace galvista
