#include <QApplication>
#include <QColorDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

#include "platform/QtColorDialog.h"
#include "platform/QtPlatform.h"
#include "properties/CommonDialog.h"
#include "properties/PropertiesFixture.h"

namespace galvista::test {
namespace {

TEST(CentredOver, PutsTheDialogsMiddleOnTheOwnersHalvesToEven) {
    struct Case {
        QRect owner;
        QSize dialog;
        QPoint at;
    };
    const Case cases[] = {
        {{100, 50, 600, 450}, {448, 320}, {176, 115}},
        {{100, 50, 600, 450}, {449, 320}, {176, 115}},  // 175.5 goes to the even 176
        {{100, 50, 600, 450}, {447, 321}, {176, 114}},  // 176.5 and 114.5 go down to even
        {{101, 51, 600, 450}, {449, 321}, {176, 116}},  // 176.5 down, 115.5 up
        {{0, 0, 537, 418}, {700, 500}, {-82, -41}},     // larger than its owner: -81.5, -41
    };
    for (const Case& c : cases)
        EXPECT_EQ(CentredOver(c.owner, QRect(QPoint(300, 300), c.dialog)), c.at)
            << c.dialog.width() << "x" << c.dialog.height();
}

class ShowColorDialogTest : public ::testing::Test {
  protected:
    void SetUp() override { CommonDialog::Reset(); }
    ScriptedPlatform platform;
};

TEST_F(ShowColorDialogTest, RemembersTheLastColourAndTheCustomColours) {
    std::array<uint32_t, 16> nearWhite;
    nearWhite.fill(0x00FEFEFE);
    QWidget owner;
    QWidget* seenOwner = nullptr;

    // First call: black, all custom colours near-white; the user stores one and confirms red.
    platform.onChooseColor = [&](QWidget* o, uint32_t, std::array<uint32_t, 16>& custom) {
        seenOwner = o;
        custom[3] = 0x00123456;
        return std::optional<uint32_t>(0x000000FF);
    };
    ColorChoice c = CommonDialog::ShowColorDialog(&owner);
    EXPECT_EQ(seenOwner, &owner);
    EXPECT_FALSE(c.Cancelled);
    EXPECT_EQ(c.Color, 0x000000FF);
    ASSERT_EQ(platform.colorCalls.size(), 1u);
    EXPECT_EQ(platform.colorCalls[0].initial, 0u);
    EXPECT_EQ(platform.colorCalls[0].custom, nearWhite);

    // Cancel: colour 0, nothing remembered changes.
    platform.onChooseColor = nullptr;
    c = CommonDialog::ShowColorDialog(&owner);
    EXPECT_TRUE(c.Cancelled);
    EXPECT_EQ(c.Color, 0);

    // The next call opens on red with the stored custom colour.
    platform.onChooseColor = [](QWidget*, uint32_t, std::array<uint32_t, 16>&) {
        return std::optional<uint32_t>(0x00008000);
    };
    c = CommonDialog::ShowColorDialog(&owner);
    EXPECT_EQ(c.Color, 0x00008000);
    auto expected = nearWhite;
    expected[3] = 0x00123456;
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(platform.colorCalls[i].initial, 0x000000FFu) << i;
        EXPECT_EQ(platform.colorCalls[i].custom, expected) << i;
    }
    CommonDialog::ShowColorDialog(&owner);
    EXPECT_EQ(platform.colorCalls.back().initial, 0x00008000u);
}

/// The real chooser, driven as a user would once it is up.
class QtColorChooser : public FormFixture {
  protected:
    void SetUp() override {
        // Qt keeps its own custom colours in the user's settings; keep tests out of them.
        QStandardPaths::setTestModeEnabled(true);
        FormFixture::SetUp();
    }
    /// Runs `user` on the chooser once it is shown and active.
    static void WhenShown(std::function<void(QColorDialog*)> user) {
        auto* timer = new QTimer;
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [timer, user] {
            auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isActiveWindow()) return;
            timer->stop();
            timer->deleteLater();
            user(dialog);
        });
        timer->start();
    }
    QtPlatform qt;
};

TEST_F(QtColorChooser, OpensCentredOnTheGivenColourAndHandsBackCustomColours) {
    std::array<uint32_t, 16> custom;
    custom.fill(0x00FEFEFE);
    custom[1] = 0x00563412;
    QColor initialShown;
    QColor customShown1;
    QPoint placed, expected;
    bool modal = false;
    QWidget* parent = nullptr;
    WhenShown([&](QColorDialog* d) {
        initialShown = d->currentColor();
        customShown1 = QColorDialog::customColor(1);
        placed = d->frameGeometry().topLeft();
        expected = CentredOver(form->frameGeometry(), d->frameGeometry());
        modal = d->isModal();
        parent = d->parentWidget();
        d->setCurrentColor(QColor(0x11, 0x22, 0x33));
        // The user stores the colour as a custom one, then confirms it.
        for (auto* b : d->findChildren<QPushButton*>())
            if (b->text().contains("Custom", Qt::CaseInsensitive)) b->click();
        d->accept();
    });
    const std::optional<uint32_t> chosen = qt.chooseColor(form.get(), 0x00CCBBAA, custom);

    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, 0x00332211u);
    EXPECT_EQ(initialShown, QColor(0xAA, 0xBB, 0xCC));
    EXPECT_EQ(customShown1, QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(placed, expected);
    EXPECT_TRUE(modal);
    EXPECT_EQ(parent, form.get());
    EXPECT_EQ(std::count(custom.begin(), custom.end(), 0x00332211u), 1);
    EXPECT_EQ(std::count(custom.begin(), custom.end(), 0x00563412u), 1);
}

TEST_F(QtColorChooser, CancelGivesNothing) {
    std::array<uint32_t, 16> custom{};
    WhenShown([](QColorDialog* d) { d->reject(); });
    EXPECT_FALSE(qt.chooseColor(form.get(), 0x00FF0000, custom).has_value());
}

}  // namespace
}  // namespace galvista::test
