/*
 * Tests the right-click What's This help and the F1 help on the wizard form. A right click on a
 * control listed in the help table asks the platform stub for a one-item menu at the click point
 * and records the control as HelpTarget. When the stub's onPopupMenu chooses the item, the
 * control's topic is shown as its title, a blank line and its text. Controls outside the table, or
 * disabled ones, show no menu, and F1 opens a help window holding the contents and every topic.
 * The last tests drive QtPlatform's real menu and help window instead of the stub.
 */
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>

#include "help/HelpFile.h"
#include "help/HelpSupport.h"
#include "platform/QtPlatform.h"

namespace galvista::test {
namespace {

using ContextHelpTest = HelpFixture;

// Every control with its topic and whether the right button may choose the menu's item.
struct Expected {
    // The widget's object name, as it appears in the help table.
    const char* name;
    // The help topic number; 0 marks a control that shows no menu at all.
    int topic;
    // Whether a right-button press on the menu may choose its item, recorded by the stub as
    // rightButtonChooses.
    bool both;
};
// Holds as many rows as HelpTable, which the first test asserts. Labels share the topic of the
// control they caption, e.g. Label1(3) and txtWidth both give topic 15, while the cmdMove and
// txtTable rows let only the left button choose.
constexpr Expected kExpected[] = {
    {"cmdWizard(0)", 30, true},   {"cmdWizard(1)", 32, true},   {"cmdWizard(2)", 33, true},
    {"cmdWizard(3)", 34, true},   {"cmdWizard(4)", 31, true},   {"cmdBrowse", 6, true},
    {"List1", 7, true},           {"List2", 8, true},           {"picContainer", 9, true},
    {"imgPreview", 9, true},      {"cmdMove(0)", 10, false},    {"cmdMove(1)", 11, false},
    {"cmdMove(2)", 12, false},    {"cmdMove(3)", 13, false},    {"chkPreview", 14, true},
    {"Label1(0)", 0, true},       {"Label1(1)", 0, true},       {"Label1(3)", 15, true},
    {"txtWidth", 15, true},       {"Label1(4)", 16, true},      {"txtHeight", 16, true},
    {"Label1(5)", 17, true},      {"lblQuality", 17, true},     {"Label1(6)", 18, true},
    {"txtPrefix", 18, true},      {"Label1(17)", 19, true},     {"lblNumImages", 19, true},
    {"Label1(16)", 20, true},     {"lblNumPages", 20, true},    {"Label1(8)", 21, true},
    {"Label1(7)", 22, true},      {"Label1(10)", 23, true},     {"Label1(9)", 24, true},
    {"Label1(11)", 25, true},     {"txtTable(0)", 21, false},   {"txtTable(1)", 22, false},
    {"txtTable(2)", 23, false},   {"txtTable(3)", 24, false},   {"txtTable(4)", 25, false},
    {"cmdForeColor", 26, false},  {"cmdBackColor", 26, false},  {"lblTextColor", 26, false},
    {"cmdLinkColor", 27, false},  {"lblLinkColor", 27, false},  {"cmdVLinkColor", 28, false},
    {"lblVLinkColor", 28, false}, {"cmdHoverColor", 29, false}, {"lblHoverColor", 29, false},
    {"cmdOk", 5, false},          {"lblLink", 1, true},         {"cmdOpen", 36, true},
    {"lblSummary", 38, true},     {"lstFailures", 37, true},
};

TEST_F(ContextHelpTest, EveryControlOffersItsOwnTopic) {
    ASSERT_EQ(HelpTable().size(), std::size(kExpected));
    // The form's help file is read once, and gives the text each right click must show.
    const HelpBook book = ReadHelpFile(form->HelpFile).Book;
    // The stub always chooses the item, so every control with a topic produces its What's This
    // text.
    platform.onPopupMenu = [](QWidget*, const QString&, const QPoint&, bool) { return true; };
    for (const Expected& e : kExpected) {
        SCOPED_TRACE(e.name);
        QWidget* w = Control(e.name);
        Reach(w);
        // The records and HelpTarget are cleared for each control, so each check sees only this
        // control's click.
        platform.menuCalls.clear();
        platform.whatsThisTexts.clear();
        form->HelpTarget = nullptr;
        const QPoint at = RightClick(w);
        // A topic of 0 means no menu is offered and HelpTarget stays null.
        if (e.topic == 0) {
            EXPECT_TRUE(platform.menuCalls.empty());
            EXPECT_EQ(form->HelpTarget, nullptr);
            continue;
        }
        ASSERT_EQ(platform.menuCalls.size(), 1u);
        EXPECT_EQ(platform.menuCalls[0].item, "&What's This?");
        EXPECT_EQ(platform.menuCalls[0].rightButtonChooses, e.both);
        // The menu must open at the point RightClick returned.
        EXPECT_EQ(platform.menuCalls[0].pos, at);
        EXPECT_EQ(form->HelpTarget, w);
        ASSERT_EQ(platform.whatsThisTexts.size(), 1);
        ASSERT_TRUE(book.Topics.count(e.topic));
        const HelpTopic& topic = book.Topics.at(e.topic);
        EXPECT_EQ(platform.whatsThisTexts[0], topic.Title + "\n\n" + topic.Text);
        EXPECT_TRUE(w->isEnabled());
    }
}

// Strict once every page is built; until then the names other pages add are reported as missing.
TEST_F(ContextHelpTest, EveryControlOfTheTableIsInTheWindow) {
    // Each table entry's topic is also stored on its widget as the WhatsThisHelpID property, and
    // the two must match.
    for (const HelpEntry& e : HelpTable()) {
        QWidget* w = form->findChild<QWidget*>(e.Name);
        ASSERT_NE(w, nullptr) << e.Name;
        EXPECT_EQ(w->property("WhatsThisHelpID").toInt(), e.Topic) << e.Name;
    }
}

TEST_F(ContextHelpTest, TheMenuIsHiddenAndHoldsOneItem) {
    auto* help = form->findChild<ContextHelp*>();
    ASSERT_NE(help, nullptr);
    // The menu lives on a ContextHelp child of the form; it stays hidden and its only action is
    // the What's This item named mnuHelpWhat(0).
    EXPECT_EQ(help->mnuHelp->objectName(), "mnuHelp");
    EXPECT_EQ(help->mnuHelp->title(), "Help");
    EXPECT_FALSE(help->mnuHelp->isVisible());
    ASSERT_EQ(help->mnuHelp->actions().size(), 1);
    EXPECT_EQ(help->mnuHelpWhat[0]->objectName(), "mnuHelpWhat(0)");
    EXPECT_EQ(help->mnuHelpWhat[0]->text(), "&What's This?");
}

TEST_F(ContextHelpTest, OtherButtonsAndControlsOutsideTheTableShowNoMenu) {
    QWidget* list = Control("List1");
    Reach(list);
    // Left and middle clicks on the list, plus a right click on chkHTML (which has no table
    // entry), must leave the stub's menu records empty.
    QTest::mouseClick(form->page1->List1->viewport(), Qt::LeftButton);
    QTest::mouseClick(form->page1->List1->viewport(), Qt::MiddleButton);
    RightClick(form->page1->chkHTML);
    EXPECT_TRUE(platform.menuCalls.empty());
    EXPECT_EQ(form->HelpTarget, nullptr);
}

// A disabled control takes no mouse: while the About page is up, the wizard's buttons offer no
// help either, and they do again once Ok has enabled them.
TEST_F(ContextHelpTest, ADisabledControlShowsNoMenu) {
    Click(form->cmdWizard[WizardButton::About]);
    ASSERT_FALSE(form->cmdWizard[WizardButton::Exit]->isEnabled());
    RightClick(form->cmdWizard[WizardButton::Exit]);
    RightClick(form->cmdWizard[WizardButton::About]);
    EXPECT_TRUE(platform.menuCalls.empty());
    EXPECT_EQ(form->HelpTarget, nullptr);

    // Ok enables Exit again, and one right click on it then gives one menu with Exit as
    // HelpTarget.
    Click(form->page6->cmdOk);
    ASSERT_TRUE(form->cmdWizard[WizardButton::Exit]->isEnabled());
    RightClick(form->cmdWizard[WizardButton::Exit]);
    ASSERT_EQ(platform.menuCalls.size(), 1u);
    EXPECT_EQ(form->HelpTarget, form->cmdWizard[WizardButton::Exit]);
}

TEST_F(ContextHelpTest, RightClickOnAListNeitherSelectsNorClicks) {
    ListBox* list = form->page1->List1;
    list->AppendInOrder({"a.jpg", "b.jpg"});
    Control("List1");
    Reach(list);
    int clicks = 0;
    QObject::connect(list, &QAbstractItemView::clicked, [&] { ++clicks; });
    // The centre of a row's rectangle, so each click lands on that row.
    auto at = [&](int row) { return list->RowRect(row).center(); };
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at(0));
    ASSERT_EQ(list->currentRow(), 0);
    ASSERT_EQ(clicks, 1);
    // Right clicks on row 1 and then row 0 each show a menu, but neither moves the current row off
    // 0 nor emits clicked.
    RightClick(list, at(1));
    RightClick(list, at(0));
    EXPECT_EQ(platform.menuCalls.size(), 2u);
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(clicks, 1);
}

// The box is disabled while the menu is open and enabled afterwards, whether or not the item was
// chosen; the focus and the text stay, its leaving check does not run, and its own edit menu
// never appears.
TEST_F(ContextHelpTest, TextBoxIsDisabledOnlyWhileTheMenuIsOpen) {
    auto* box = static_cast<TextBox*>(Control("txtWidth"));
    Reach(box);
    box->setFocus();
    QTest::keyClicks(box, "12");
    const QString text = box->text();
    int left = 0;
    // onLostFocus is wrapped to count calls while still running the old handler; it is put back at
    // the end of the test.
    auto previous = box->onLostFocus;
    box->onLostFocus = [&] {
        ++left;
        if (previous) previous();
    };
    for (const bool choose : {false, true}) {
        SCOPED_TRACE(choose ? "chosen" : "dismissed");
        platform.whatsThisTexts.clear();
        bool enabledDuringMenu = true;
        // The stub samples the box's enabled state while the menu is up, and chooses the item only
        // on the second pass.
        platform.onPopupMenu = [&](QWidget*, const QString&, const QPoint&, bool) {
            enabledDuringMenu = box->isEnabled();
            return choose;
        };
        RightClick(box);
        EXPECT_FALSE(enabledDuringMenu);
        EXPECT_TRUE(box->isEnabled());
        EXPECT_EQ(platform.whatsThisTexts.size(), choose ? 1 : 0);
        // Pending events are processed so that any edit menu the box queued would be open by now
        // and caught below.
        QApplication::processEvents();
        EXPECT_FALSE(MenuOpen()) << "the box's own edit menu appeared";
        EXPECT_TRUE(box->hasFocus());
        EXPECT_EQ(box->text(), text);
    }
    EXPECT_EQ(left, 0);
    box->onLostFocus = previous;
}

// A right click that enters the box counts as the click that entered it: the next left click
// places the cursor as usual.
TEST_F(ContextHelpTest, TextBoxEnteredByTheRightButtonTakesTheNextClickNormally) {
    auto* box = static_cast<TextBox*>(Control("txtHeight"));
    Reach(box);
    auto previous = box->onGotFocus;
    // During this test, entering the box selects all of its text, so the right click that enters
    // it leaves a selection.
    box->onGotFocus = [box] { box->SelectAll(); };
    form->cmdWizard[WizardButton::Exit]->setFocus();
    RightClick(box);
    EXPECT_TRUE(box->hasFocus());
    EXPECT_TRUE(box->hasSelectedText());
    // The click goes through the window at a point near the box's right edge. Its clearing of the
    // selection shows it was treated as an ordinary click, not as the one that entered the box.
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {},
                      box->mapTo(form.get(), QPoint(box->width() - 4, box->height() / 2)));
    EXPECT_FALSE(box->hasSelectedText());
    box->onGotFocus = previous;
}

TEST_F(ContextHelpTest, F1OpensTheBrowseTopicOrTheContents) {
    const HelpBook book = ReadHelpFile(form->HelpFile).Book;
    // The help file must have a contents section, because it becomes the first page of every help
    // window.
    ASSERT_TRUE(book.Contents.has_value());
    QWidget* browse = Control("cmdBrowse");
    Reach(browse);
    browse->setFocus();
    // With the focus on cmdBrowse, F1 opens topic 6, and the window is titled after that topic.
    QTest::keyClick(form.get(), Qt::Key_F1);
    ASSERT_EQ(platform.helpWindows.size(), 1u);
    EXPECT_EQ(platform.helpWindows[0].title, "Galvista Help - " + book.Topics.at(6).Title);
    EXPECT_EQ(platform.helpWindows[0].text, book.Topics.at(6).Text);
    // The window holds the contents first and then every topic, so each can be reached.
    const auto& pages = platform.helpWindows[0].pages;
    // Pages are the contents followed by the topics in the map's order of numbers, so there is one
    // more page than there are topics.
    ASSERT_EQ(pages.size(), book.Topics.size() + 1);
    EXPECT_EQ(pages[0].title, book.Contents->Title);
    size_t i = 1;
    for (const auto& [n, topic] : book.Topics) EXPECT_EQ(pages[i++].title, topic.Title) << n;

    // Elsewhere, on the About page too, the contents.
    for (QWidget* elsewhere : {Control("List1"), Control("cmdOk")}) {
        platform.helpWindows.clear();
        Reach(elsewhere);
        elsewhere->setFocus();
        QTest::keyClick(form.get(), Qt::Key_F1);
        ASSERT_EQ(platform.helpWindows.size(), 1u);
        // One title, not the contents' title twice.
        EXPECT_EQ(platform.helpWindows[0].title, "Galvista Help");
        // The page shown is 0, the contents, for both List1 and Ok.
        EXPECT_EQ(platform.helpWindows[0].shown, 0u);
    }
}

TEST_F(ContextHelpTest, AMissingFileOrTopicIsReportedInOurOwnWords) {
    platform.onPopupMenu = [](QWidget*, const QString&, const QPoint&, bool) { return true; };
    QWidget* list = Control("List1");
    Reach(list);

    // The folder does not exist, so the file is absent. The right click and F1 each report the
    // same missing-file message, two messages in all, and nothing else is shown.
    form->HelpFile = form->AppPath + "/no-such-folder/Galvista.hlp";
    RightClick(list);
    QTest::keyClick(form.get(), Qt::Key_F1);
    EXPECT_EQ(platform.messages,
              QStringList(2,
                          "Cannot find the help file Galvista.hlp. Reinstall the program to "
                          "get its help back."));
    EXPECT_TRUE(platform.whatsThisTexts.isEmpty());
    EXPECT_TRUE(platform.helpWindows.empty());

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath("Galvista.hlp"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A file with topic 8 only and no contents. The right click does not find List1's topic 7, and
    // F1, which opens the contents there, finds none either, which gives the two fallback texts
    // checked below.
    file.write("[8] Selected images\nOnly the other list has help.\n");
    file.close();
    form->HelpFile = file.fileName();
    RightClick(list);
    QTest::keyClick(form.get(), Qt::Key_F1);
    EXPECT_EQ(platform.whatsThisTexts, QStringList{"No help topic is associated with this item."});
    ASSERT_EQ(platform.helpWindows.size(), 1u);
    EXPECT_EQ(platform.helpWindows[0].text, "The help file has no topic for this place.");
}

// The real menu: the right button chooses its item only where the control allows it.
TEST_F(ContextHelpTest, RealMenuTakesTheRightButtonOnlyWhereAllowed) {
    // The real platform's popupMenu runs the menu and returns once it closes, so the timer acts
    // while the menu is open.
    QtPlatform qt;
    for (const bool both : {false, true}) {
        SCOPED_TRACE(both ? "both buttons" : "left only");
        bool stayedOpen = false;
        // 50 ms after the menu opens, a right click lands on its only item. With both false the
        // menu stays open and Escape closes it, so popupMenu returns false.
        QTimer::singleShot(50, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            const QPoint item = menu->actionGeometry(menu->actions().first()).center();
            QTest::mouseClick(menu, Qt::RightButton, {}, item);
            stayedOpen = menu->isVisible();
            if (stayedOpen) QTest::keyClick(menu, Qt::Key_Escape);
        });
        const bool chosen =
            qt.popupMenu(form.get(), "&What's This?", form->mapToGlobal(QPoint(100, 100)), both);
        EXPECT_EQ(chosen, both);
        EXPECT_EQ(stayedOpen, !both);
    }
}

// The real help window: one per owner, filled again on each request, the texts shown as they
// stand; the contents links to every topic and each topic back to the contents.
TEST_F(ContextHelpTest, RealHelpWindowLinksEveryTopicAndShowsPlainText) {
    QtPlatform qt;
    const std::vector<HelpPage> pages = {
        {"Galvista Help", "<b>Step</b> 1"}, {"Browse", "Opens a folder."}, {"Ok", "Closes."}};
    // Two requests on the same owner, first for page 1 and then for page 0, must reuse one window,
    // which ends up showing the contents.
    qt.showHelpWindow(form.get(), pages, 1);
    qt.showHelpWindow(form.get(), pages, 0);
    const auto windows = form->findChildren<QWidget*>("HelpWindow", Qt::FindDirectChildrenOnly);
    ASSERT_EQ(windows.size(), 1);
    EXPECT_TRUE(windows[0]->isWindow());
    EXPECT_TRUE(windows[0]->isVisible());
    EXPECT_EQ(windows[0]->windowTitle(), "Galvista Help");
    auto* browser = windows[0]->findChild<QTextBrowser*>();
    ASSERT_NE(browser, nullptr);
    // The markup in the contents text is shown as literal characters, not as bold text.
    EXPECT_TRUE(browser->toPlainText().contains("<b>Step</b> 1"));

    // Follow each link of the contents, and back.
    for (size_t i = 1; i < pages.size(); ++i) {
        SCOPED_TRACE(pages[i].title.toStdString());
        // Page i is linked as page:#i. Following it retitles the window with that page's title,
        // and page:#0 returns to the contents.
        const QString anchor = QStringLiteral("page:#%1").arg(i);
        ASSERT_TRUE(browser->toHtml().contains(anchor));
        emit browser->anchorClicked(QUrl(anchor));
        EXPECT_EQ(windows[0]->windowTitle(), "Galvista Help - " + pages[i].title);
        EXPECT_TRUE(browser->toPlainText().contains(pages[i].text));
        emit browser->anchorClicked(QUrl("page:#0"));
        EXPECT_EQ(windows[0]->windowTitle(), "Galvista Help");
    }
    windows[0]->close();
}

// The help window closes with its Close button and with Escape.
TEST_F(ContextHelpTest, RealHelpWindowClosesWithItsButtonAndEscape) {
    QtPlatform qt;
    const std::vector<HelpPage> pages = {{"Galvista Help", "Contents"}, {"Stop", "Ends a run."}};
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Close");
        // A new window is shown on each pass, because the previous one was closed and deleted.
        qt.showHelpWindow(form.get(), pages, 1);
        auto* window = form->findChild<QWidget*>("HelpWindow", Qt::FindDirectChildrenOnly);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        auto* close = window->findChild<QPushButton*>("cmdClose");
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(close->text(), "&Close");
        if (escape) {
            // The window is made active so that the Escape pressed in its browser reaches it.
            QApplication::setActiveWindow(window);
            QTest::keyClick(window->findChild<QTextBrowser*>(), Qt::Key_Escape);
        } else {
            QTest::mouseClick(close, Qt::LeftButton);
        }
        EXPECT_FALSE(window->isVisible());
        QApplication::processEvents();  // closed windows delete themselves
        // The form is made active again for the next pass.
        QApplication::setActiveWindow(form.get());
    }
}

// During a run the Exit button reads Stop, and its help is the Stop topic.
TEST_F(ContextHelpTest, TheStopButtonsHelpSaysWhatItDoes) {
    QTemporaryDir dir;
    form->FolderPath = dir.path() + "/";
    // Thirty pictures of 1600 x 1200 keep the run busy long enough for the right click to land
    // during it.
    for (int i = 0; i < 30; ++i)
        WritePicture(dir.path(), QStringLiteral("p%1.jpg").arg(i, 2, 10, QChar('0')), 1600, 1200);
    for (int i = 0; i < 30; ++i)
        form->page1->List2->addItem(QStringLiteral("p%1.jpg").arg(i, 2, 10, QChar('0')));
    form->Manipulate_Wizard_Buttons();
    // Finish starts the run, and during the run the Exit button reads Stop.
    Click(form->cmdWizard[WizardButton::Finish]);
    ASSERT_TRUE(form->Running());
    platform.onPopupMenu = [](QWidget*, const QString&, const QPoint&, bool) { return true; };
    RightClick(form->cmdWizard[WizardButton::Exit]);
    ASSERT_EQ(platform.whatsThisTexts.size(), 1);
    EXPECT_TRUE(platform.whatsThisTexts[0].startsWith("Stop\n\n"))
        << platform.whatsThisTexts[0].toStdString();
    form->StopRun();
    WaitForRun();
    // Right after the run the button takes no press for a moment, help included.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return form->cmdWizard[WizardButton::Exit]->isEnabled(); }, 3000));
    RightClick(form->cmdWizard[WizardButton::Exit]);
    ASSERT_EQ(platform.whatsThisTexts.size(), 2);
    // After the run, the same button's help is the Exit topic again.
    EXPECT_TRUE(platform.whatsThisTexts[1].startsWith("Exit\n\n"));
}

}  // namespace
}  // namespace galvista::test
