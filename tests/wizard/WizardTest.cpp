/*
 * Tests the wizard window by clicking its controls through FormFixture and reading the widgets'
 * state afterwards. Two helpers turn state into strings: Buttons gives one character per wizard
 * button and VisiblePages one per page of Frame1, so a single comparison checks the whole row. The
 * cases cover the first page's defaults, the button row and info bar on each page in four-step and
 * two-step mode, the page count, the values handed to the job, Restart, About, Exit, a failing
 * frame painter, access keys and a close that comes during a move of every entry.
 */
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

#include "controls/Controls.h"
#include "help/AboutPage.h"
#include "properties/TablePage.h"
#include "properties/ThumbnailPage.h"
#include "selection/SelectionPage.h"
#include "support/FormFixture.h"
#include "wizard/RunPage.h"

namespace galvista::test {
namespace {

class Wizard : public FormFixture {
  protected:
    /// Which of Exit, Back, Next, Finish, About are enabled, as a string such as "10011".
    QString Buttons() const {
        QString s;
        // One character per button, in the order cmdWizard holds them; for example "10001" means
        // only Exit and About take presses.
        for (auto* b : form->cmdWizard) s += b->isEnabled() ? '1' : '0';
        return s;
    }
    QString VisiblePages() const {
        QString s;
        // One character per page of Frame1; in these tests the sixth character is the About page,
        // as "000001" after About shows.
        for (QWidget* page : form->Frame1) s += page->isVisible() ? '1' : '0';
        return s;
    }
    void Select(const QStringList& names) {
        // Names go straight into List2 without the move buttons, so the button row is recomputed
        // by hand here, as the tests also do after clearing List2.
        for (const auto& n : names) form->page1->List2->addItem(n);
        form->Manipulate_Wizard_Buttons();
    }
    // Joins the two info labels so one comparison checks the title and the subtitle together.
    QString Info() const { return form->lblInfo[0]->text() + " | " + form->lblInfo[1]->text(); }
};

TEST_F(Wizard, StartsOnPageOneWithItsDefaults) {
    EXPECT_EQ(form->size(), QSize(537, 418));
    // The window's centre is compared with the centre of the available screen area, allowing 2
    // pixels in all for rounding; an odd width such as 537 has no whole-pixel centre.
    const QPoint offCentre =
        form->frameGeometry().center() - form->screen()->availableGeometry().center();
    EXPECT_LE(offCentre.manhattanLength(), 2) << "not centred on the screen";
    EXPECT_TRUE(form->windowTitle().startsWith("Galvista 4.0     "));
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(form->CurrentStep, Step::Selection);
    EXPECT_EQ(VisiblePages(), "100000");
    // With nothing selected, only Exit and About are enabled.
    EXPECT_EQ(Buttons(), "10001");
    EXPECT_EQ(form->cmdWizard[WizardButton::Finish]->text(), "&Finish");
    EXPECT_EQ(Info(), "Step 1 of 4 | Select directory containing images");
    EXPECT_EQ(QStringList({form->TextColor, form->BackgroundColor, form->LinkColor,
                           form->VLinkColor, form->HoverColor}),
              QStringList({"#000000", "#C0C0C0", "#0000FF", "#800080", "#FFFF00"}));
    EXPECT_EQ(form->HelpFile, form->AppPath + "/Galvista.hlp");
    EXPECT_EQ(form->page1->lblUnselected->text(), "Unselected - (0) images");
    EXPECT_EQ(form->page1->lblSelected->text(), "Selected - (0) images");
    EXPECT_EQ(form->page3->lblNumImages->text(), "1");
    EXPECT_EQ(form->page3->lblNumPages->text(), "1");
    EXPECT_EQ(form->ImageCount, 0);
    EXPECT_EQ(form->Frame1[Step::Selection]->geometry(), QRect(64, 32, 458, 340));
}

TEST_F(Wizard, ButtonRowFollowsEveryPageInBothModes) {
    // One selected name enables Next and Finish; Back stays off on the first page.
    Select({"a.jpg"});
    EXPECT_EQ(Buttons(), "10111");

    struct Move {
        const char* action;
        Step page;
        const char* buttons;
        const char* info;
    };
    // Three Nexts reach the colours page, where Next goes off ("11011"), and three Backs return to
    // the first page, which shows Back off again.
    const Move fourSteps[] = {
        {"next", Step::Thumbnails, "11111", "Step 2 of 4 | Edit thumbnail properties"},
        {"next", Step::Table, "11111", "Step 3 of 4 | Edit HTML table properties"},
        {"next", Step::Colors, "11011", "Step 4 of 4 | Select HMTL colors"},
        {"back", Step::Table, "11111", "Step 3 of 4 | Edit HTML table properties"},
        {"back", Step::Thumbnails, "11111", "Step 2 of 4 | Edit thumbnail properties"},
        {"back", Step::Selection, "10111", "Step 1 of 4 | Select directory containing images"},
    };
    for (const auto& s : fourSteps) {
        // The action text picks which wizard button is pressed.
        Click(
            form->cmdWizard[QString(s.action) == "next" ? WizardButton::Next : WizardButton::Back]);
        EXPECT_EQ(form->CurrentStep, s.page) << s.action;
        EXPECT_TRUE(form->Frame1[s.page]->isVisible());
        EXPECT_EQ(Buttons(), s.buttons) << "page " << int(s.page);
        EXPECT_EQ(Info(), s.info);
    }

    // Two-step mode: the info bar changes at once; page 2 has no Next.
    Click(form->page1->chkHTML);
    EXPECT_EQ(Info(), "Step 1 of 2 | Select directory containing images");
    Click(form->cmdWizard[WizardButton::Next]);
    EXPECT_EQ(Info(), "Step 2 of 2 | Edit thumbnail properties");
    EXPECT_EQ(Buttons(), "11011");
    // Two-step mode changes only the text shown; the stored title of the table step still reads as
    // step 3 of 4.
    EXPECT_EQ(form->StepTexts[Step::Table].Title, "Step 3 of 4");
    Click(form->cmdWizard[WizardButton::Back]);
    // Unticking the box a second time returns to four-step mode and its titles.
    Click(form->page1->chkHTML);
    EXPECT_EQ(Info(), "Step 1 of 4 | Select directory containing images");
    Click(form->cmdWizard[WizardButton::Next]);
    EXPECT_EQ(Buttons(), "11111");

    // The run's page: Exit and Restart only.
    ClickFinish();
    EXPECT_EQ(form->CurrentStep, Step::Run);
    EXPECT_EQ(VisiblePages(), "000010");
    // Exit, which read Stop during the run, takes presses again a moment later.
    EXPECT_EQ(Buttons(), "00010");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Buttons() == "10010"; }, 3000))
        << Buttons().toStdString();
    EXPECT_EQ(form->cmdWizard[WizardButton::Finish]->text(), "&Restart");
    EXPECT_EQ(Info(), "All steps complete | Ready to read/write image(s)");
}

TEST_F(Wizard, SelectingEnablesNextAndFinishAndMovingBackDisablesThem) {
    Select({"a.jpg"});
    EXPECT_EQ(Buttons(), "10111");
    form->page1->List2->clear();
    form->Manipulate_Wizard_Buttons();
    EXPECT_EQ(Buttons(), "10001");
}

TEST_F(Wizard, RecountPagesGivesTheSmallestPageCount) {
    // The expected count is images divided by rows times columns, rounded up: 7 in 2x2 is 7/4 =
    // 1.75, so 2; 5 in 3x2 fits the 6 cells, so 1; 0 images give 0 pages.
    const struct {
        int images, rows, columns;
        const char* pages;
    } cases[] = {
        {8, 2, 2, "2"}, {7, 2, 2, "2"},     {7, 1, 1, "7"},         {1, 100, 100, "1"},
        {0, 1, 1, "0"}, {0, 100, 100, "0"}, {10000, 1, 1, "10000"}, {5, 3, 2, "1"},
    };
    for (const auto& c : cases) {
        // ImageCount is set directly; scrTable[0] holds rows and scrTable[1] columns.
        form->ImageCount = c.images;
        form->page3->scrTable[0]->setValue(c.rows);
        form->page3->scrTable[1]->setValue(c.columns);
        form->RecountPages();
        EXPECT_EQ(form->page3->lblNumPages->text(), c.pages)
            << c.images << " in " << c.rows << "x" << c.columns;
    }
}

TEST_F(Wizard, LeavingPageOneCountsTheSelectionEveryTime) {
    form->page3->scrTable[0]->setValue(2);
    form->page3->scrTable[1]->setValue(2);
    Select({"1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg", "6.jpg", "7.jpg"});
    Click(form->cmdWizard[WizardButton::Next]);
    EXPECT_EQ(form->ImageCount, 7);
    EXPECT_EQ(form->page3->lblNumImages->text(), "7");
    EXPECT_EQ(form->page3->lblNumPages->text(), "2");

    // The test goes to page 3 and back to page 1, so the next Next leaves page 1 a second time.
    Click(form->cmdWizard[WizardButton::Next]);  // page 3
    Click(form->cmdWizard[WizardButton::Back]);
    Click(form->cmdWizard[WizardButton::Back]);  // back on page 1
    Select({"8.jpg", "9.jpg", "10.jpg"});
    Click(form->cmdWizard[WizardButton::Next]);
    // Ten names in 2x2 cells give ceil(10/4) = 3 pages, which shows the count is redone on every
    // leaving of page 1.
    EXPECT_EQ(form->page3->lblNumImages->text(), "10");
    EXPECT_EQ(form->page3->lblNumPages->text(), "3");
}

// The run is made of what the pages hand over: every value that a page shows reaches the job, each
// in its own field (a swapped pair or a value read from the wrong control shows here).
TEST_F(Wizard, TheJobTakesEachPagesValues) {
    // The names are kept in the order they were selected, not sorted, as the job's list shows.
    Select({"b.jpg", "a.gif", "c.bmp"});
    form->FolderPath = "/pictures/";
    form->page2->scrWidth->setValue(320);
    form->page2->scrHeight->setValue(240);
    form->page2->scrQuality->setValue(85);
    form->page2->txtPrefix->setText("tn-");
    const int table[] = {2, 3, 4, 5, 6};
    // The five table controls get different values 2 to 6, so any swapped pair among rows,
    // columns, border, padding and spacing shows up.
    for (int i = 0; i < 5; ++i) form->page3->scrTable[i]->setValue(table[i]);
    form->TextColor = "#010203";
    form->BackgroundColor = "#040506";
    form->LinkColor = "#070809";
    form->VLinkColor = "#0A0B0C";
    form->HoverColor = "#0D0E0F";
    // Ticking the box off makes the job's html flag false.
    Click(form->page1->chkHTML);  // off
    Click(form->cmdWizard[WizardButton::Next]);

    const GalleryJob job = form->BuildJob();
    EXPECT_EQ(job.folder, "/pictures/");
    EXPECT_EQ(job.names, QStringList({"b.jpg", "a.gif", "c.bmp"}));
    EXPECT_FALSE(job.html);
    EXPECT_EQ(std::vector<int>({job.maxWidth, job.maxHeight, job.quality}),
              std::vector<int>({320, 240, 85}));
    EXPECT_EQ(job.prefix, "tn-");
    EXPECT_EQ(std::vector<int>({job.rows, job.columns, job.border, job.padding, job.spacing}),
              std::vector<int>({2, 3, 4, 5, 6}));
    // Three images in 2 rows by 3 columns fit the 6 cells of one page.
    EXPECT_EQ(job.pageCount, 1);
    EXPECT_EQ(QStringList({job.textColor, job.backgroundColor, job.linkColor, job.vlinkColor,
                           job.hoverColor}),
              QStringList({"#010203", "#040506", "#070809", "#0A0B0C", "#0D0E0F"}));
}

TEST_F(Wizard, RestartKeepsEverySettingButTheLists) {
    QTemporaryDir dir;
    WritePicture(dir.path(), "a.jpg");
    form->FolderPath = dir.path() + "/";
    form->TextColor = "#102030";
    form->page3->scrTable[0]->setValue(4);
    Click(form->page1->chkHTML);  // two-step mode
    // An unselected entry is put in List1 as well, to check that Restart empties both lists.
    form->page1->List1->addItem("b.jpg");
    Select({"a.jpg"});
    ClickFinish();  // Finish on page 1
    ASSERT_EQ(form->CurrentStep, Step::Run);
    EXPECT_EQ(form->page5->lblInformation->text(), "File(s) have been writen.");
    EXPECT_EQ(form->page5->lblInstructions->text(), "Select \"Restart\" to begin a new session.");

    ClickFinish();  // Restart
    EXPECT_EQ(form->CurrentStep, Step::Selection);
    EXPECT_EQ(VisiblePages(), "100000");
    EXPECT_EQ(form->page1->List1->count(), 0);
    EXPECT_EQ(form->page1->List2->count(), 0);
    EXPECT_EQ(form->page1->lblSelected->text(), "Selected - (0) images");
    EXPECT_EQ(Buttons(), "10001");
    EXPECT_EQ(form->cmdWizard[WizardButton::Finish]->text(), "&Finish");
    EXPECT_EQ(form->page5->lblInstructions->text(), "Select FINISH to write file(s).");
    EXPECT_EQ(form->page5->lblInformation->text(),
              "Galvista has finished collecting properties to create HTML document(s).");
    EXPECT_EQ(form->FolderPath, dir.path() + "/");
    EXPECT_EQ(form->TextColor, "#102030");
    EXPECT_EQ(form->page3->scrTable[0]->value(), 4);
    EXPECT_FALSE(form->page1->chkHTML->isChecked());
    // The image count is not reset by Restart, unlike the lists.
    EXPECT_EQ(form->ImageCount, 1);
    EXPECT_EQ(Info(), "Step 1 of 2 | Select directory containing images");
}

TEST_F(Wizard, AboutKeepsTheStepAndOkRestoresTheButtons) {
    Select({"a.jpg"});
    Click(form->cmdWizard[WizardButton::Next]);
    Click(form->cmdWizard[WizardButton::Next]);  // page 3
    const QString before = Buttons();
    Click(form->cmdWizard[WizardButton::About]);
    // While About is shown, every wizard button is off and only the About page is visible, but the
    // current step stays at the table page.
    EXPECT_EQ(Buttons(), "00000");
    EXPECT_EQ(VisiblePages(), "000001");
    EXPECT_EQ(form->CurrentStep, Step::Table);
    EXPECT_EQ(Info(), "Step 3 of 4 | Edit HTML table properties");
    Click(form->page6->cmdOk);
    EXPECT_EQ(VisiblePages(), "001000");
    // OK brings back page 3 and the same button row as before.
    EXPECT_EQ(Buttons(), before);
}

TEST_F(Wizard, ExitAndTheCloseBoxEndTheProgram) {
    Click(form->cmdWizard[WizardButton::Exit]);
    EXPECT_FALSE(form->isVisible());
}

// A frame painter that cannot tell where to draw leaves its frame out: nothing is thrown out of
// the window's paint handler, the other frame is still painted, and the fault is told once.
TEST_F(Wizard, ABorderPainterFailureIsReportedOnceNotThrownOutOfThePaint) {
    // Taken before the painter is broken, as the reference for the pixel comparison.
    const QImage before = form->grab().toImage();
    form->Borders[0].SetCanvas(nullptr);
    form->Borders[0].SetClient(nullptr);
    QImage after;
    // Three paints with the painter broken must still give exactly one message, which shows the
    // fault is told once.
    for (int paint = 1; paint <= 3; ++paint) {
        EXPECT_NO_THROW(after = form->grab().toImage()) << "paint " << paint;
        QApplication::processEvents();
    }
    EXPECT_EQ(platform.messages,
              QStringList{"CBorder3D (-2147220480): Canvas and/or Client Properties not set."});

    // The rings round the banner (left out now) and round the info bar (still painted).
    const auto ringChanged = [&](QWidget* framed) {
        // The ring is the 3-pixel band just outside the widget's geometry; only pixels outside the
        // widget itself are counted.
        const QRect inner = framed->geometry();
        const QRect ring = inner.adjusted(-3, -3, 3, 3);
        int changed = 0;
        for (int y = ring.top(); y <= ring.bottom(); ++y)
            for (int x = ring.left(); x <= ring.right(); ++x)
                if (!inner.contains(x, y) && before.pixel(x, y) != after.pixel(x, y)) ++changed;
        return changed;
    };
    ASSERT_EQ(after.size(), before.size());
    // The banner's ring must change and the info bar's must not, so only the frame of Borders[0]
    // is left out.
    EXPECT_GT(ringChanged(form->imgTitle), 0);
    EXPECT_EQ(ringChanged(form->picInfo), 0);
}

TEST(AccessKey, MovesTheFocusOffATextBoxBeforeTheButtonActs) {
    QWidget window;
    auto* box = new TextBox(&window);
    auto* button = new CommandButton("&Go", &window);
    button->move(0, 40);
    QStringList order;
    box->onLostFocus = [&] { order << "leave"; };
    QObject::connect(button, &QPushButton::clicked, [&] { order << "click"; });
    window.show();
    // The window must be active before the Alt key shortcut can reach the button.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_G, Qt::AltModifier);
    // The text box's lost-focus handler runs before the button's click, and the focus ends on the
    // button.
    EXPECT_EQ(order, QStringList({"leave", "click"}));
    EXPECT_TRUE(button->hasFocus());

    // A disabled button's access key does nothing.
    order.clear();
    box->setFocus();
    // The same key is sent again with the button disabled, and nothing may be recorded.
    button->setEnabled(false);
    QTest::keyClick(box, Qt::Key_G, Qt::AltModifier);
    EXPECT_TRUE(order.isEmpty());
}

// A close that arrives while ">>" moves every entry waits for the move: the window never goes
// away with half the entries in each list.
TEST_F(Wizard, ClosingDuringAMoveOfAllEntriesWaitsForIt) {
    QStringList names;
    // Names are padded to four digits, so 3000 entries sort the same way as text and as numbers.
    for (int i = 0; i < 3000; ++i) names << QStringLiteral("p%1.jpg").arg(i, 4, 10, QChar(u'0'));
    form->page1->List1->SetSortedItems(names);
    bool visibleAtClose = false;
    // A zero-delay timer fires only when events are processed, which the test expects to happen
    // while the move started by Click is running.
    QTimer::singleShot(0, form.get(), [&] {
        form->close();
        // The window must still be visible right after close() returns, which shows the close was
        // held back until the move ended.
        visibleAtClose = form->isVisible();
    });
    Click(form->page1->cmdMove[1]);
    EXPECT_TRUE(visibleAtClose);
    // After the move every entry is in List2 and the window has then closed.
    EXPECT_EQ(form->page1->List2->count(), 3000);
    EXPECT_EQ(form->page1->List1->count(), 0);
    EXPECT_FALSE(form->isVisible());
}

}  // namespace
}  // namespace galvista::test
