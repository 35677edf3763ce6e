#include "wizard/Form1.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <utility>

#include "common/Numbers.h"
#include "common/ProductInfo.h"
#include "common/Twips.h"
#include "controls/Controls.h"
#include "controls/InputHold.h"
#include "decoration/ProgramPictures.h"
#include "engine/GalleryRun.h"
#include "help/AboutPage.h"
#include "help/ContextHelp.h"
#include "help/HelpFile.h"
#include "platform/Platform.h"
#include "properties/ColorPage.h"
#include "properties/TablePage.h"
#include "properties/ThumbnailPage.h"
#include "selection/SelectionPage.h"
#include "wizard/RunController.h"
#include "wizard/RunPage.h"

namespace galvista {

namespace {
constexpr uint32_t kNavy = 0x00800000;
constexpr int kClientWidth = 8055;
constexpr int kClientHeight = 6270;
}  // namespace

int16_t PageCount(int images, int rows, int columns) {
    return images <= 0 ? int16_t(0) : ToInt16(PagesFor(images, rows, columns));
}

Form1::Form1(QWidget* parent, Build build)
    : WizardForm(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                             Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                             Qt::MSWindowsFixedSizeDialogHint) {
    BuildWindow();
    InstallContextHelp(*this);
    Form_Load();
    if (build == Build::Whole)
        BuildOtherPages();
    else
        QTimer::singleShot(kOpenFolderLatestMs, this, [this] { BuildOtherPages(); });
}

Form1::~Form1() = default;

void Form1::BuildWindow() {
    setWindowTitle(QString::fromUtf8(kAppTitle) + QStringLiteral("     ") +
                   QCoreApplication::translate("galvista::ProductInfo", kCaptionNotice));
    // A window without an icon of its own shows the program's, where the program has set it.
    if (QApplication::windowIcon().isNull()) setWindowIcon(ProgramIcon());
    setFixedSize(TwipsToPixelsX(kClientWidth), TwipsToPixelsY(kClientHeight));
    QPalette p = palette();
    p.setColor(QPalette::Window, ToQColor(kSysButtonFace, QApplication::palette()));
    setPalette(p);
    setAutoFillBackground(true);

    imgTitle = new QLabel(this);
    imgTitle->setObjectName("imgTitle");
    Place(imgTitle, 120, 120, 735, 5520);
    SetColors(imgTitle, 0x00FFFFFF, kNavy);
    imgTitle->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    imgTitle->setPixmap(BannerPicture());

    picInfo = new QWidget(this);
    picInfo->setObjectName("picInfo");
    Place(picInfo, 960, 120, 6945, 275);
    SetColors(picInfo, 0x00FFFFFF, kNavy);
    // The step's title is given the room "All steps complete" takes in bold DejaVu Sans, which is
    // wider than Liberation Sans; the description, right-aligned, keeps its right edge.
    lblInfo[0] = MakeLabel(picInfo, QString(), 120, 30, 1800, 255, Qt::AlignLeft);
    lblInfo[1] = MakeLabel(picInfo, QString(), 1935, 30, 4905, 255, Qt::AlignRight);
    for (QLabel* l : lblInfo) {
        l->setFont(UiFont(8.25, true));
        l->setWordWrap(false);
        SetColors(l, 0x00FFFFFF);
    }

    runner_ = new RunController(this);
    page1 = new SelectionPage(*this, this);
    Frame1[Step::Selection] = page1;
    PlacePage(Step::Selection);

    borderClients_[0].SetWidget(imgTitle);
    ConfigureProgramBorder(Borders[0], borderClients_[0], borderCanvas_);
    borderClients_[1].SetWidget(picInfo);
    ConfigureProgramBorder(Borders[1], borderClients_[1], borderCanvas_);

    const struct {
        WizardButton button;
        const char* caption;
        int left, width;
    } buttons[] = {{WizardButton::Exit, QT_TR_NOOP("&Exit"), 120, 885},
                   {WizardButton::Back, QT_TR_NOOP("<< &Back"), 4200, 1125},
                   {WizardButton::Next, QT_TR_NOOP("&Next >>"), 5325, 1245},
                   {WizardButton::Finish, QT_TR_NOOP("&Finish"), 6720, 1245},
                   {WizardButton::About, QT_TR_NOOP("&About"), 2115, 885}};
    for (const auto& entry : buttons) {
        auto* b = new CommandButton(tr(entry.caption), this);
        // The control array's names, "cmdWizard(0)" to "cmdWizard(4)".
        b->setObjectName(QStringLiteral("cmdWizard(%1)").arg(int(entry.button)));
        b->setFont(UiFont(8.25, true));
        Place(b, entry.left, 5865, entry.width, 330);
        connect(b, &QPushButton::clicked, this,
                [this, button = entry.button] { cmdWizard_Click(button); });
        cmdWizard[entry.button] = b;
    }
    // Read without the arrows.
    cmdWizard[WizardButton::Back]->setAccessibleName(tr("Back"));
    cmdWizard[WizardButton::Next]->setAccessibleName(tr("Next"));

    // Tab goes along the row as the buttons stand on screen: Exit, About, Back, Next, Finish.
    QWidget::setTabOrder(cmdWizard[WizardButton::Exit], cmdWizard[WizardButton::About]);
    QWidget::setTabOrder(cmdWizard[WizardButton::About], cmdWizard[WizardButton::Back]);
    QWidget::setTabOrder(cmdWizard[WizardButton::Back], cmdWizard[WizardButton::Next]);
    QWidget::setTabOrder(cmdWizard[WizardButton::Next], cmdWizard[WizardButton::Finish]);

    escapeStops_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escapeStops_->setContext(Qt::WindowShortcut);
    escapeStops_->setEnabled(false);
    connect(escapeStops_, &QShortcut::activated, this, [this] {
        if (Running() && cmdWizard[WizardButton::Exit]->isEnabled()) StopRun();
    });
}

void Form1::PlacePage(Step step) {
    QWidget* frame = Frame1[step];
    // The control array's names, "Frame1(1)" to "Frame1(6)".
    frame->setObjectName(QStringLiteral("Frame1(%1)").arg(int(step)));
    Place(frame, 960, 480, 6870, 5100);
    // Moving over a page's own surface puts the standard pointer back.
    frame->setMouseTracking(true);
    frame->installEventFilter(this);
}

void Form1::BuildOtherPages() {
    if (page2) return;
    page2 = new ThumbnailPage(*this, this);
    page3 = new TablePage(*this, this);
    page4 = new ColorPage(*this, this);
    page5 = new RunPage(*runner_, this);
    page6 = new AboutPage(*this, this);
    // The run page follows the run on its own (it connected first); the window keeps its buttons.
    connect(runner_, &RunController::progress, this,
            [this](RunPhase phase, int, int) { RunProgress(phase); });
    connect(runner_, &RunController::finished, this, &Form1::RunFinished);
    Frame1[Step::Thumbnails] = page2;
    Frame1[Step::Table] = page3;
    Frame1[Step::Colors] = page4;
    Frame1[Step::Run] = page5;
    Frame1[Step::About] = page6;
    // Made after the button row, the pages are put back before it: first in the order a screen
    // reader walks the window's controls, and their controls first in the Tab order, the row
    // after them as it stands on screen (Exit, About, Back, Next, Finish).
    for (Step step : {Step::Thumbnails, Step::Table, Step::Colors, Step::Run, Step::About}) {
        PlacePage(step);
        Frame1[step]->setVisible(step == CurrentStep);
        Frame1[step]->stackUnder(cmdWizard[WizardButton::Exit]);
    }
    QWidget* last = previousInFocusChain();
    for (WizardButton button : {WizardButton::Exit, WizardButton::About, WizardButton::Back,
                                WizardButton::Next, WizardButton::Finish}) {
        QWidget::setTabOrder(last, cmdWizard[button]);
        last = cmdWizard[button];
    }

    // Enter in a box of the property pages takes the entry and goes on, as Next does (its check
    // runs as the box is left). The rename boxes of page 1 are left out: there Enter going on
    // would surprise, and Apply renames files.
    for (QWidget* page : {Frame1[Step::Thumbnails], Frame1[Step::Table]}) {
        for (TextBox* box : page->findChildren<TextBox*>()) {
            connect(box, &QLineEdit::returnPressed, this, [this] {
                if (auto* next = qobject_cast<CommandButton*>(cmdWizard[WizardButton::Next]))
                    next->Press();
            });
        }
    }

    // The help topics' texts are read for screen readers once every control is there.
    InstallContextHelp(*this)->DescribeControls();
    page4->ShowColors();
    page5->Reset();
}

void Form1::Form_Load() {
    AppPath = QCoreApplication::applicationDirPath();
    HelpFile = LocalHelpFile(AppPath);
    // The pages' colours start as a run's do.
    const GalleryJob defaults;
    TextColor = defaults.textColor;
    BackgroundColor = defaults.backgroundColor;
    LinkColor = defaults.linkColor;
    VLinkColor = defaults.vlinkColor;
    HoverColor = defaults.hoverColor;
    StepTexts[Step::Selection] = {tr("Step 1 of 4"), tr("Select directory containing images")};
    StepTexts[Step::Thumbnails] = {tr("Step 2 of 4"), tr("Edit thumbnail properties")};
    StepTexts[Step::Table] = {tr("Step 3 of 4"), tr("Edit HTML table properties")};
    StepTexts[Step::Colors] = {tr("Step 4 of 4"), tr("Select HMTL colors")};
    StepTexts[Step::Run] = {tr("All steps complete"), tr("Ready to read/write image(s)")};
    Initialize();
}

void Form1::Initialize() {
    // Restart is a deliberate press: the last run's report is gone, and Exit is plain Exit.
    exitGuard_ = false;
    CurrentStep = Step::Selection;
    for (QWidget* frame : Frame1)
        if (frame) frame->setVisible(frame == Frame1[CurrentStep]);
    page1->Reset();
    Manipulate_Wizard_Buttons();
    ShowInfo();
    if (page5) page5->Reset();
}

void Form1::ShowInfo() {
    if (CurrentStep == Step::About) return;
    lblInfo[0]->setText(StepTexts[CurrentStep].Title);
    lblInfo[1]->setText(StepTexts[CurrentStep].Description);
}

void Form1::Manipulate_Wizard_Buttons() {
    const bool selected = page1->HasSelection();
    auto set = [this](bool exit, bool back, bool next, bool finish, bool about) {
        // Right after a run the button that read Stop takes no press for a moment; in the pages
        // phase a stop can do nothing.
        cmdWizard[WizardButton::Exit]->setEnabled(exit && !exitGuard_ &&
                                                  !(Running() && page5->PagesPhase()));
        cmdWizard[WizardButton::Back]->setEnabled(back);
        cmdWizard[WizardButton::Next]->setEnabled(next);
        cmdWizard[WizardButton::Finish]->setEnabled(finish);
        cmdWizard[WizardButton::About]->setEnabled(about);
    };
    // While a run goes, Exit is the way to stop it; its help follows what it does.
    QPushButton* exit = cmdWizard[WizardButton::Exit];
    exit->setText(Running() ? tr("&Stop") : tr("&Exit"));
    SetHelpTopic(exit, Running() ? kStopTopic : kExitTopic);
    switch (CurrentStep) {
        case Step::Selection:
            cmdWizard[WizardButton::Finish]->setText(tr("&Finish"));
            set(true, false, selected, selected, true);
            // The rename controls follow the same selection.
            page1->ApplyRenameEnabling();
            break;
        case Step::Thumbnails:
            set(true, true, page1->MakesPages(), true, true);
            break;
        case Step::Table:
            set(true, true, true, true, true);
            break;
        case Step::Colors:
            set(true, true, false, true, true);
            break;
        case Step::Run:
            if (Running()) {
                set(true, false, false, false, false);
            } else {
                cmdWizard[WizardButton::Finish]->setText(tr("&Restart"));
                set(true, false, false, true, false);
            }
            break;
        case Step::About:
            break;
    }
}

void Form1::DoNext() {
    BuildOtherPages();
    if (CurrentStep == Step::Selection) CountSelection();
    Frame1[CurrentStep]->hide();
    CurrentStep = NextStep(CurrentStep);
    Frame1[CurrentStep]->show();
    ShowInfo();
    Manipulate_Wizard_Buttons();
}

void Form1::DoBack() {
    Frame1[CurrentStep]->hide();
    CurrentStep = PreviousStep(CurrentStep);
    Frame1[CurrentStep]->show();
    Manipulate_Wizard_Buttons();
    ShowInfo();
}

void Form1::CountSelection() {
    BuildOtherPages();
    const SelectionSettings chosen = page1->Settings();
    ImageCount = ToInt16(chosen.names.size());
    const TableSettings table = page3->Settings();
    // The caption shows the count; BuildJob computes it again from the same values.
    page3->ShowCounts(ImageCount, PageCount(ImageCount, table.rows, table.columns));
}

QStringList Form1::SelectedNames() const {
    return page1->Settings().names;
}

void Form1::RecountPages() {
    const TableSettings table = page3->Settings();
    page3->ShowPageCount(PageCount(ImageCount, table.rows, table.columns));
}

void Form1::chkHTML_Click() {
    const bool four = page1->MakesPages();
    StepTexts[Step::Selection].Title = four ? tr("Step 1 of 4") : tr("Step 1 of 2");
    StepTexts[Step::Thumbnails].Title = four ? tr("Step 2 of 4") : tr("Step 2 of 2");
    ShowInfo();
}

void Form1::cmdWizard_Click(WizardButton button) {
    BuildOtherPages();
    switch (button) {
        case WizardButton::Exit:
            // While a run goes this button reads "Stop" and ends the run, not the program.
            if (Running())
                StopRun();
            else
                close();
            break;
        case WizardButton::Back:
            DoBack();
            break;
        case WizardButton::Next:
            DoNext();
            break;
        case WizardButton::Finish:
            // After a run the button reads Restart.
            if (CurrentStep == Step::Run)
                Initialize();
            else
                DoFinish();
            break;
        case WizardButton::About:
            DoAbout();
            break;
    }
}

void Form1::DoAbout() {
    BuildOtherPages();
    // Ok gives the focus back to where it was, never to a button that happens to come first.
    focusBeforeAbout_ = focusWidget();
    for (auto* b : cmdWizard) b->setEnabled(false);
    Frame1[CurrentStep]->hide();
    Frame1[Step::About]->show();
    page6->cmdOk->setFocus(Qt::OtherFocusReason);
}

void Form1::cmdOk_Click() {
    Manipulate_Wizard_Buttons();
    Frame1[Step::About]->hide();
    Frame1[CurrentStep]->show();
    QWidget* back = focusBeforeAbout_;
    focusBeforeAbout_ = nullptr;
    // Where that control is gone or off now, About itself takes the focus (on again here).
    if (back == nullptr || back == page6->cmdOk || !back->isVisible() || !back->isEnabled())
        back = cmdWizard[WizardButton::About];
    back->setFocus(Qt::OtherFocusReason);
}

void Form1::OpenFolderOnceShown(const QString& folder) {
    folderAfterPaint_ = folder;
    QTimer::singleShot(kOpenFolderLatestMs, this, [this] { OpenFolderAfterPaint(); });
}

void Form1::OpenFolderAfterPaint() {
    if (folderAfterPaint_.isNull()) return;
    const QString folder = std::exchange(folderAfterPaint_, QString());
    page1->OpenFolder(folder);
}

void Form1::paintEvent(QPaintEvent* e) {
    // Once this paint is drawn and shown, the folder waiting to be listed is opened and the other
    // pages are made.
    if (!folderAfterPaint_.isNull() || !page2) {
        QTimer::singleShot(0, this, [this] {
            OpenFolderAfterPaint();
            BuildOtherPages();
        });
    }
    QWidget::paintEvent(e);
    {
        QPainter painter(this);
        // The etched rule above the buttons: a grey line with a white one directly under it.
        painter.setPen(ToQColor(0x00808080, palette()));
        painter.drawLine(TwipsToPixelsX(120), TwipsToPixelsY(5715), TwipsToPixelsX(7920) - 1,
                         TwipsToPixelsY(5715));
        painter.setPen(ToQColor(0x00FFFFFF, palette()));
        painter.drawLine(TwipsToPixelsX(120), TwipsToPixelsY(5730), TwipsToPixelsX(7890) - 1,
                         TwipsToPixelsY(5730));
    }
    // The border painters open their own painter on the window. A painter that cannot tell
    // where to draw leaves its frame out; nothing may leave the paint handler, and the fault is
    // reported once, after the paint, rather than on every paint.
    for (CBorder3D& border : Borders) {
        try {
            border.Refresh();
        } catch (const ObjectError& error) {
            if (borderErrorShown_) continue;
            borderErrorShown_ = true;
            const QString text = QStringLiteral("%1 (%2): %3")
                                     .arg(error.Source())
                                     .arg(error.Number())
                                     .arg(error.Description());
            QMetaObject::invokeMethod(
                this, [this, text] { CurrentPlatform().messageBox(this, text); },
                Qt::QueuedConnection);
        }
    }
}

bool Form1::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::MouseMove) {
        for (QWidget* frame : Frame1) {
            if (watched == frame) {
                unsetCursor();
                break;
            }
        }
    }
    return QWidget::eventFilter(watched, e);
}

void Form1::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!centred_) {
        centred_ = true;
        if (QScreen* s = screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(s->availableGeometry().center());
            move(frame.topLeft());
        }
    }
}

}  // namespace galvista
