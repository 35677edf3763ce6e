/*
 * Checks that CBorder3D frames drawn through WidgetBorderCanvas and WidgetBorderClient land on the
 * expected pixels, and that they are drawn again on every paint. It also checks that a Refresh
 * called outside a paint asks for a repaint, and that a frame refreshed from a parent's paint does
 * not loop. The WidgetBorderClient checks read a widget's place in its container's scale mode and
 * its inner size in its own. The last tests cover colour values and line rasterising. Expected
 * images start as kUntouched, and PixelDiff returns an empty string when a grab matches.
 */
#include "decoration/BorderCanvases.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <algorithm>

#include "decoration/BorderTestSupport.h"
#include "decoration/CBorder3D.h"

using namespace galvista;
using namespace galvista::test;

namespace {

// The main window's side banner and info bar, in pixels.
const QRect kBanner(8, 8, 49, 368);
// The banner's right edge is x=56 and the info bar's left edge is x=64, so their outer rings, at
// x=59 and x=61, never touch.
const QRect kInfoBar(64, 8, 463, 18);

// Copies the border palette and swaps only Window, so a child fills itself with that colour while
// the highlight and shadow stay the same.
QPalette WithWindowColor(QRgb color) {
    QPalette palette = BorderPalette();
    palette.setColor(QPalette::Window, QColor(color));
    return palette;
}

// The parent owns the child. Auto-fill makes it paint a solid navy block for the frame to
// surround.
QWidget* NavyChild(QWidget* parent, QRect place) {
    auto* child = new QWidget(parent);
    child->setGeometry(place);
    child->setPalette(WithWindowColor(kNavy));
    child->setAutoFillBackground(true);
    return child;
}

}  // namespace

TEST(WidgetBorderCanvas, MainWindowFramesItsBannerAndInfoBarOnEveryPaint) {
    PaintedWidget window;
    window.resize(537, 418);
    window.setPalette(BorderPalette());
    window.setAutoFillBackground(true);
    WidgetBorderCanvas canvas(&window);
    std::array<WidgetBorderClient, 2> clients{WidgetBorderClient(NavyChild(&window, kBanner)),
                                              WidgetBorderClient(NavyChild(&window, kInfoBar))};
    std::array<CBorder3D, 2> borders;
    // Both borders share one canvas, so both frames are drawn on the main window around the
    // children.
    ConfigureProgramBorder(borders[0], clients[0], canvas);
    ConfigureProgramBorder(borders[1], clients[1], canvas);
    window.onPaint = [&] {
        borders[0].Refresh();
        borders[1].Refresh();
    };

    QImage expected(window.size(), QImage::Format_RGB32);
    expected.fill(kUntouched);
    for (const QRect& r : {kBanner, kInfoBar}) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) expected.setPixel(x, y, kNavy);
        // Each client gets two one-pixel rings, one 3 pixels out and one 1 pixel out. The ring 2
        // pixels out stays untouched.
        PaintRing(expected, r.adjusted(-3, -3, 3, 3), kHighlight, kShadow);
        PaintRing(expected, r.adjusted(-1, -1, 1, 1), kShadow, kHighlight);
    }
    // Nothing is kept between paints: each one draws the frames again.
    for (int paint = 1; paint <= 2; ++paint) {
        const QImage shot = window.grab().toImage();
        EXPECT_EQ(PixelDiff(shot, expected), "") << "paint " << paint;
        // The banner's outer ring has its top-right corner at x=56+3=59, y=8-3=5. The inner ring
        // has its corner at 57,7. Together they pin down which colour wins at the corner of each
        // ring.
        EXPECT_EQ(shot.pixel(59, 5), kShadow);
        EXPECT_EQ(shot.pixel(57, 7), kHighlight);
        // The canvas has to be back in pixels once a paint has finished.
        EXPECT_EQ(WidgetScaleMode(&window), kScalePixels);
    }
}

TEST(WidgetBorderCanvas, StyleFiveDrawsInsideTheClientOnItsOwnSurface) {
    QWidget window;
    window.resize(100, 60);
    window.setPalette(BorderPalette());
    window.setAutoFillBackground(true);
    auto* panel = new PaintedWidget(&window);
    panel->setGeometry(20, 10, 40, 30);
    panel->setPalette(WithWindowColor(kNavy));
    panel->setAutoFillBackground(true);
    WidgetBorderClient client(panel);
    CBorder3D border;
    border.SetClient(&client);
    border.SetStyle3D(5);
    // A bevel of 2 gives the two nested rings expected below: one on the panel's edge and one a
    // pixel inside it.
    border.SetBevelWidth(2);
    // Here the frame is drawn from the panel's own paint and not from the window's.
    panel->onPaint = [&] { border.Refresh(); };

    QImage expected(window.size(), QImage::Format_RGB32);
    expected.fill(kUntouched);
    const QRect inside = panel->geometry();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) expected.setPixel(x, y, kNavy);
    PaintRing(expected, inside, kHighlight, kShadow);
    PaintRing(expected, inside.adjusted(1, 1, -1, -1), kHighlight, kShadow);

    EXPECT_EQ(PixelDiff(window.grab().toImage(), expected), "");
    // No canvas was set, so the border draws on the client itself.
    EXPECT_EQ(border.Canvas(), client.Self()) << "the client stays the canvas";
    EXPECT_EQ(WidgetScaleMode(panel), kScalePixels);
}

TEST(WidgetBorderCanvas, RefreshOutsideAPaintAsksForARepaint) {
    PaintedWidget window;
    window.resize(80, 60);
    WidgetBorderCanvas canvas(&window);
    WidgetBorderClient client(NavyChild(&window, QRect(10, 10, 20, 20)));
    CBorder3D border;
    ConfigureProgramBorder(border, client, canvas);
    int paints = 0;
    window.onPaint = [&] {
        ++paints;
        border.Refresh();
    };
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();
    // Discards the paints caused by showing the window, so only a repaint asked for by the next
    // Refresh is counted.
    paints = 0;

    border.Refresh();
    EXPECT_EQ(WidgetScaleMode(&window), kScalePixels);
    // Runs the event loop for up to 2000 ms until the requested paint arrives.
    QTRY_VERIFY_WITH_TIMEOUT(paints > 0, 2000);
}

TEST(WidgetBorderCanvas, AFrameInsideAChildRefreshedByItsParentDoesNotRepaintForever) {
    PaintedWidget window;
    window.resize(80, 60);
    auto* panel = new QWidget(&window);  // not opaque: its repaint repaints the window too
    panel->setGeometry(10, 10, 30, 30);
    WidgetBorderClient client(panel);
    CBorder3D border;
    border.SetClient(&client);
    border.SetStyle3D(5);
    int paints = 0;
    window.onPaint = [&] {
        ++paints;
        border.Refresh();
    };
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(200);
    // A Refresh that asked for a repaint from inside the window's paint would keep the count
    // rising through the 200 ms wait. Three paints leave room for the ones that showing the window
    // causes.
    EXPECT_LE(paints, 3);
}

TEST(WidgetBorderClient, ReadsItsPlaceInItsContainersUnits) {
    // Sets 12 twips per pixel for this test only. The cases below multiply by it: 8*12=96 and
    // 368*12=4416.
    TwipsPerPixelScope scope(12);
    QWidget window;
    QWidget* child = NavyChild(&window, QRect(8, 9, 49, 368));
    WidgetBorderClient client(child);
    const struct {
        int16_t windowMode, childMode;
        int32_t left, top, width, height, scaleWidth, scaleHeight;
    } cases[] = {
        {kScalePixels, kScalePixels, 8, 9, 49, 368, 49, 368},
        {kScaleTwips, kScalePixels, 96, 108, 588, 4416, 49, 368},
        {kScalePixels, kScaleTwips, 8, 9, 49, 368, 588, 4416},
    };
    // Left, top, width and height follow the window's mode. ScaleWidth and ScaleHeight follow the
    // child's own mode.
    for (const auto& c : cases) {
        SetWidgetScaleMode(&window, c.windowMode);
        SetWidgetScaleMode(child, c.childMode);
        EXPECT_EQ(client.left(), c.left);
        EXPECT_EQ(client.top(), c.top);
        EXPECT_EQ(client.Width(), c.width);
        EXPECT_EQ(client.Height(), c.height);
        EXPECT_EQ(client.ScaleWidth(), c.scaleWidth);
        EXPECT_EQ(client.ScaleHeight(), c.scaleHeight);
    }
    ASSERT_NE(client.Parent(), nullptr);
    EXPECT_EQ(client.Parent()->ScaleMode(), WidgetScaleMode(&window));
    client.Parent()->SetScaleMode(2);  // points: not a mode of ours
    // The loop left the window in pixels, and it must still be in pixels after the unsupported
    // mode.
    EXPECT_EQ(WidgetScaleMode(&window), kScalePixels);

    WidgetBorderClient topLevel(&window);
    // A top-level widget has no container to report, and a default client wraps no widget.
    EXPECT_EQ(topLevel.Parent(), nullptr);
    EXPECT_EQ(WidgetBorderClient().Self(), nullptr);
}

// 0x000000FF gives red and 0x00FF0000 gives blue, so the lowest byte is red. Values with the top
// bit set are taken from the palette, and 0x800000FF comes out black.
TEST(ResolveColor, TakesPlainColoursAndSystemColours) {
    const QPalette palette = BorderPalette();
    const struct {
        uint32_t value;
        QRgb rgb;
    } cases[] = {
        {0x000000FF, qRgb(255, 0, 0)},
        {0x00FF0000, qRgb(0, 0, 255)},
        {0x00808080, qRgb(128, 128, 128)},
        {0x80000014, kHighlight},
        {0x80000010, kShadow},
        {0x8000000F, kFace},
        {0x80000002, palette.color(QPalette::Highlight).rgb()},
        {0x800000FF, qRgb(0, 0, 0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResolveColor(c.value, palette).rgb(), c.rgb) << std::hex << c.value;
}

// A line paints its start pixel but not its end pixel, whichever way it runs. From 0,0 to 3,1 this
// gives 0,0 then 1,0 then 2,1, and a zero-length line paints nothing.
TEST(LinePixels, PaintsTheStartAndStopsBeforeTheEnd) {
    const struct {
        QPoint from, to;
        std::vector<QPoint> pixels;
    } cases[] = {
        {{2, 5}, {5, 5}, {{2, 5}, {3, 5}, {4, 5}}}, {{5, 5}, {2, 5}, {{3, 5}, {4, 5}, {5, 5}}},
        {{1, 0}, {1, 3}, {{1, 0}, {1, 1}, {1, 2}}}, {{1, 3}, {1, 0}, {{1, 1}, {1, 2}, {1, 3}}},
        {{0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}}}, {{0, 0}, {3, 1}, {{0, 0}, {1, 0}, {2, 1}}},
        {{3, 1}, {0, 0}, {{3, 1}, {2, 1}, {1, 0}}}, {{4, 4}, {4, 4}, {}},
    };
    for (const auto& c : cases) {
        std::vector<QPoint> painted;
        // LinePixels returns rectangles. Expanding them to single pixels lets a run or a step be
        // compared pixel by pixel.
        for (const QRect& r : LinePixels(c.from, c.to))
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x) painted.emplace_back(x, y);
        // Sorting by row and then column makes the check blind to the order in which the
        // rectangles come back.
        const auto order = [](QPoint a, QPoint b) {
            return std::pair(a.y(), a.x()) < std::pair(b.y(), b.x());
        };
        std::sort(painted.begin(), painted.end(), order);
        std::vector<QPoint> expected = c.pixels;
        std::sort(expected.begin(), expected.end(), order);
        EXPECT_EQ(painted, expected)
            << "from " << c.from.x() << "," << c.from.y() << " to " << c.to.x() << "," << c.to.y();
    }
}
