/*
 * Checks the wizard's About page through the HelpFixture form and its recording platform stub. It
 * covers where the page's labels and Ok button stand, and how Ok, Esc and Enter give back the
 * wizard buttons, the page and the focus that were there before the page opened. It also checks
 * that the website link opens the address or offers What's This help, and that the link's hand
 * pointer is loaded from a cursor file in the application folder. Each test opens the page itself,
 * through the About button or through DoAbout.
 */
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <functional>

#include "common/ProductInfo.h"
#include "common/Twips.h"
#include "help/HelpFile.h"
#include "help/HelpSupport.h"

namespace galvista::test {
namespace {

class AboutPageTest : public HelpFixture {
  protected:
    // Encodes each wizard button's enabled state in index order as '1' or '0', so a whole button
    // state compares as one string; with five buttons, "11011" means every button but the one at
    // index 2 (Next) is enabled.
    QString Buttons() const {
        QString s;
        for (auto* b : form->cmdWizard) s += b->isEnabled() ? '1' : '0';
        return s;
    }
    LinkLabel* Link() const { return form->page6->lblLink; }
    // Opens About by clicking its wizard button, so the focus starts on that button;
    // LeavingAboutGivesTheFocusBack expects the focus to return there.
    void OpenAbout() { Click(form->cmdWizard[WizardButton::About]); }
};

TEST_F(AboutPageTest, LabelsStandWhereTheyBelong) {
    // One expected label: its object name, text, top and height in twips, point size, weight,
    // underline and text colour; the left edge and width are the same for all.
    struct Label {
        const char* name;
        QString text;
        int top, height;
        double points;
        bool bold, underline;
        QColor colour;
    };
    const QColor darkBlue(0, 0, 128), blue(0, 0, 255);
    const Label labels[] = {
        {"Label2(13)", "Galvista 4.0", 645, 495, 18, true, false, darkBlue},
        {"Label2(12)", "Designed and Developed by", 1125, 255, 9.75, false, false, darkBlue},
        {"Label2(15)", kAuthorCredit, 1365, 255, 8.25, false, false, darkBlue},
        {"Label2(16)", kNoticeLine, 1605, 255, 8.25, false, false, darkBlue},
        {"Label2(4)", "Press F1 for Help", 2205, 255, 8.25, false, false, darkBlue},
        {"Label2(17)", QString("Visit the %1 website:").arg(WebsiteName), 2805, 255, 8.25, false,
         false, darkBlue},
        {"lblLink", WebsiteURL, 3285, 255, 9.75, true, true, blue},
    };
    for (const Label& l : labels) {
        SCOPED_TRACE(l.name);
        auto* label = form->page6->findChild<QLabel*>(l.name);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), l.text);
        // Every label shares the left edge 645 and the width 5415 in twips, and only top and
        // height vary; the expected rectangle is stated in twips through TwipsRect.
        EXPECT_EQ(label->geometry(), TwipsRect(645, l.top, 5415, l.height));
        EXPECT_TRUE(label->alignment() & Qt::AlignHCenter);
        EXPECT_DOUBLE_EQ(label->font().pointSizeF(), l.points);
        EXPECT_EQ(label->font().bold(), l.bold);
        EXPECT_EQ(label->font().underline(), l.underline);
        EXPECT_EQ(label->palette().color(QPalette::WindowText), l.colour);
    }
    // The control array Label2 maps index 13 to the widget named "Label2(13)", the same widget the
    // loop above found by name.
    EXPECT_EQ(form->page6->Label2[13]->objectName(), "Label2(13)");
    EXPECT_EQ(form->page6->cmdOk->text(), "&Ok");
    EXPECT_EQ(form->page6->cmdOk->geometry(), TwipsRect(5085, 4125, 735, 375));
    EXPECT_TRUE(form->page6->cmdOk->font().bold());
}

TEST_F(AboutPageTest, OkReturnsToTheThumbnailPageAsLeft) {
    form->page1->chkHTML->click();  // two steps: Next is off on page 2
    form->page1->List2->addItem("a.jpg");
    // The buttons are recomputed after List2 gained an item, so that Next is enabled before it is
    // clicked.
    form->Manipulate_Wizard_Buttons();
    Click(form->cmdWizard[WizardButton::Next]);
    // A prefix typed on the thumbnails page, checked at the end to show that going through About
    // leaves the page's input alone.
    form->page2->txtPrefix->setText("pre_");
    const QString before = Buttons();
    // Next is off here, so this string is what Ok must restore.
    EXPECT_EQ(before, "11011");

    OpenAbout();
    // While About is up every wizard button is disabled, and the step caption keeps the step that
    // was left.
    EXPECT_EQ(Buttons(), "00000");
    EXPECT_FALSE(form->Frame1[Step::Thumbnails]->isVisible());
    EXPECT_TRUE(form->Frame1[Step::About]->isVisible());
    EXPECT_EQ(form->lblInfo[0]->text(), "Step 2 of 2");
    // Alt+O is the access key of the "&Ok" button, so this leaves About as a click on Ok would.
    QTest::keyClick(form.get(), Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(Buttons(), before);
    EXPECT_TRUE(form->Frame1[Step::Thumbnails]->isVisible());
    EXPECT_FALSE(form->Frame1[Step::About]->isVisible());
    EXPECT_EQ(form->CurrentStep, Step::Thumbnails);
    EXPECT_EQ(form->page2->txtPrefix->text(), "pre_");
}

// Ok, Esc and Enter leave the About page, and the focus goes back to where it was: never to Exit,
// where a Space would quit.
TEST_F(AboutPageTest, LeavingAboutGivesTheFocusBack) {
    // Each way of leaving About, with a name for the trace; the key presses go to whatever has the
    // focus, which is Ok as checked below.
    const struct {
        const char* how;
        std::function<void()> leave;
    } ways[] = {
        {"Ok clicked", [&] { Click(form->page6->cmdOk); }},
        {"Esc", [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }},
        {"Enter", [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }},
        {"keypad Enter", [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        // About is opened again on every pass, from the Selection page, because each way closed
        // it.
        OpenAbout();
        ASSERT_TRUE(form->Frame1[Step::About]->isVisible());
        EXPECT_TRUE(form->page6->cmdOk->hasFocus());
        way.leave();
        EXPECT_FALSE(form->Frame1[Step::About]->isVisible());
        EXPECT_TRUE(form->Frame1[Step::Selection]->isVisible());
        // The focus is back on the About button that opened the page.
        EXPECT_TRUE(form->cmdWizard[WizardButton::About]->hasFocus());
        EXPECT_FALSE(form->cmdWizard[WizardButton::Exit]->hasFocus());
    }
    // Opened by its access key from a list, About gives the focus back to the list.
    Click(form->page1->List1);
    ASSERT_TRUE(form->page1->List1->hasFocus());
    // DoAbout is called directly, so the focus stays on List1 while the page opens and Esc must
    // return it there, not to the About button.
    form->DoAbout();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(form->page1->List1->hasFocus());
}

TEST_F(AboutPageTest, LinkOpensTheWebsiteOnThePressAndOffersHelpOnTheRight) {
    OpenAbout();
    // Pressing opens the address at once. The release then opens nothing, and the middle click
    // opens it a second time, which makes two openings.
    QTest::mousePress(Link(), Qt::LeftButton);
    EXPECT_EQ(platform.openedUrls, QStringList{WebsiteURL});  // before any release
    QTest::mouseRelease(Link(), Qt::LeftButton);
    QTest::mouseClick(Link(), Qt::MiddleButton);
    EXPECT_EQ(platform.openedUrls.size(), 2);

    // The stub chooses the menu item, so the right click shows help instead of opening the site.
    // The count stays at 2, and the single What's This text starts with topic 1's title and a
    // blank line.
    platform.onPopupMenu = [](QWidget*, const QString&, const QPoint&, bool) { return true; };
    RightClick(Link());
    EXPECT_EQ(platform.openedUrls.size(), 2);
    ASSERT_EQ(platform.menuCalls.size(), 1u);
    EXPECT_TRUE(platform.menuCalls[0].rightButtonChooses);
    ASSERT_EQ(platform.whatsThisTexts.size(), 1);
    EXPECT_TRUE(platform.whatsThisTexts[0].startsWith(
        ReadHelpFile(form->HelpFile).Book.Topics.at(1).Title + "\n\n"));
}

// Without a browser the link says so, with the address to open by hand.
TEST_F(AboutPageTest, ALinkNoProgramCouldOpenGivesTheAddress) {
    OpenAbout();
    // The stub's opener returns an error text instead of succeeding. The report quotes it after a
    // fixed lead, adds a full stop, and puts the address on its own last line.
    platform.onOpenUrl = [](const QString&) {
        return QStringLiteral("the opener ended with status 4");
    };
    QTest::mouseClick(Link(), Qt::LeftButton);
    ASSERT_EQ(platform.messages.size(), 1);
    EXPECT_TRUE(platform.messages[0].startsWith(
        "The website could not be opened: the opener ended with status 4."));
    EXPECT_TRUE(platform.messages[0].endsWith("\n" + QString::fromUtf8(WebsiteURL)));
}

// A 32 x 32 cursor file with its hot spot at (5, 1).
QByteArray HandCursorFile() {
    // Size: 22 bytes of file header and directory entry, a 40-byte bitmap header, 32 x 32 pixels
    // of 4 bytes each, and a 1-bit mask of 32 rows of 4 bytes each. The zero fill leaves the mask
    // clear and the colour bytes black.
    QByteArray f(22 + 40 + 32 * 32 * 4 + 32 * 4, '\0');
    auto* d = reinterpret_cast<uchar*>(f.data());
    qToLittleEndian<quint16>(2, d + 2);  // a cursor
    qToLittleEndian<quint16>(1, d + 4);  // one image
    // Width and height of the image, one byte each in the directory entry.
    d[6] = 32;
    d[7] = 32;
    // The hot spot's x and y, which are the (5, 1) checked at the end of the test below.
    qToLittleEndian<quint16>(5, d + 10);
    qToLittleEndian<quint16>(1, d + 12);
    // Length of the image data, which is everything after the 22 header bytes, then the offset
    // where that data starts.
    qToLittleEndian<quint32>(f.size() - 22, d + 14);
    qToLittleEndian<quint32>(22, d + 18);
    uchar* bmp = d + 22;
    // The bitmap header: its own size 40 and a width of 32, then a height that covers both the
    // colour rows and the mask rows, one plane and 32 bits per pixel.
    qToLittleEndian<quint32>(40, bmp);
    qToLittleEndian<qint32>(32, bmp + 4);
    qToLittleEndian<qint32>(64, bmp + 8);  // colour and mask rows
    qToLittleEndian<quint16>(1, bmp + 12);
    qToLittleEndian<quint16>(32, bmp + 14);
    // Only the fourth byte of each pixel, its alpha, is set; the three colour bytes stay zero.
    for (int i = 0; i < 32 * 32; ++i) bmp[40 + i * 4 + 3] = 0xFF;  // opaque black
    return f;
}

TEST_F(AboutPageTest, HandPointerComesFromTheCursorFileWhereItReads) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The cursor file is looked for as msiehand.cur in AppPath, here an empty temporary folder.
    form->AppPath = dir.path();
    OpenAbout();
    // Reports the form's own cursor shape only when a cursor was set on the form, and counts the
    // form as showing the arrow otherwise.
    auto pointer = [&] {
        return form->testAttribute(Qt::WA_SetCursor) ? form->cursor().shape() : Qt::ArrowCursor;
    };
    const QString path = dir.filePath("msiehand.cur");
    auto write = [&](const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };

    // The file is read again on each move over the link: with no file, then a text file, then a
    // valid cursor, the pointer changes without the page being reopened.
    QTest::mouseMove(Link());
    EXPECT_EQ(pointer(), Qt::ArrowCursor) << "no cursor file";

    write("not a cursor at all");
    QTest::mouseMove(Link(), QPoint(3, 3));
    EXPECT_EQ(pointer(), Qt::ArrowCursor) << "unreadable cursor file";

    write(HandCursorFile());
    QTest::mouseMove(Link(), QPoint(5, 5));
    EXPECT_EQ(pointer(), Qt::BitmapCursor);
    // The hand comes from the file as a bitmap cursor and keeps the hot spot that HandCursorFile
    // wrote.
    EXPECT_EQ(form->cursor().hotSpot(), QPoint(5, 1));

    // Onto the page's free surface: the arrow again.
    QTest::mouseMove(form->page6, QPoint(5, 5));
    EXPECT_EQ(pointer(), Qt::ArrowCursor);
}

}  // namespace
}  // namespace galvista::test
