/*
 * Draws borders through Qt. Colour values resolve either as 0x00BBGGRR or through a table of
 * system colour indexes into palette roles. Lines become lists of pixel runs, and
 * PainterBorderCanvas fills those runs with a fresh QPainter on the device a subclass supplies.
 * WidgetBorderCanvas yields a device only inside its widget's paintEvent, while ImageBorderCanvas
 * always paints into its QImage. WidgetBorderClient measures a widget in the scale mode stored as
 * a property on the widget or its parent, and lends a canvas adapter for each of the two.
 */
#include "decoration/BorderCanvases.h"

#include <QPainter>
#include <algorithm>
#include <cstdlib>

#include "common/Twips.h"

namespace galvista {
namespace {

const char* const kScaleModeProperty = "galvistaScaleMode";

// Twips multiply by the axis factor, so 10 pixels at 15 twips per pixel give 150; any other mode
// returns the pixels as they are.
int ToUnits(int pixels, int16_t mode, bool across) {
    if (mode != kScaleTwips) return pixels;
    return pixels * (across ? TwipsPerPixelX() : TwipsPerPixelY());
}

struct SystemColor {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The platform's system colour indexes, 0 to 24, in palette terms.
constexpr SystemColor kSystemColors[] = {
    {QPalette::Active, QPalette::Button},           // 0 scroll bar
    {QPalette::Active, QPalette::Dark},             // 1 desktop
    {QPalette::Active, QPalette::Highlight},        // 2 active caption
    {QPalette::Inactive, QPalette::Mid},            // 3 inactive caption
    {QPalette::Active, QPalette::Window},           // 4 menu
    {QPalette::Active, QPalette::Base},             // 5 window
    {QPalette::Active, QPalette::Shadow},           // 6 window frame
    {QPalette::Active, QPalette::WindowText},       // 7 menu text
    {QPalette::Active, QPalette::Text},             // 8 window text
    {QPalette::Active, QPalette::HighlightedText},  // 9 caption text
    {QPalette::Active, QPalette::Window},           // 10 active border
    {QPalette::Inactive, QPalette::Window},         // 11 inactive border
    {QPalette::Active, QPalette::Mid},              // 12 application workspace
    {QPalette::Active, QPalette::Highlight},        // 13 highlight
    {QPalette::Active, QPalette::HighlightedText},  // 14 highlight text
    {QPalette::Active, QPalette::Button},           // 15 button face
    {QPalette::Active, QPalette::Dark},             // 16 button shadow
    {QPalette::Disabled, QPalette::Text},           // 17 grey text
    {QPalette::Active, QPalette::ButtonText},       // 18 button text
    {QPalette::Disabled, QPalette::WindowText},     // 19 inactive caption text
    {QPalette::Active, QPalette::Light},            // 20 3D highlight
    {QPalette::Active, QPalette::Shadow},           // 21 3D dark shadow
    {QPalette::Active, QPalette::Midlight},         // 22 3D light
    {QPalette::Active, QPalette::ToolTipText},      // 23 info text
    {QPalette::Active, QPalette::ToolTipBase},      // 24 info background
};

// findChildren searches recursively, so a paint in any descendant of the window counts.
bool SomeWidgetPainting(const QWidget* window) {
    if (window->testAttribute(Qt::WA_WState_InPaintEvent)) return true;
    const auto children = window->findChildren<QWidget*>();
    return std::any_of(children.begin(), children.end(), [](const QWidget* w) {
        return w->testAttribute(Qt::WA_WState_InPaintEvent);
    });
}

}  // namespace

QColor ResolveColor(uint32_t color, const QPalette& palette) {
    // The top bit marks a system reference. The low 24 bits index kSystemColors, and an index of
    // 25 or more gives black.
    if ((color & 0x80000000u) != 0) {
        const uint32_t index = color & 0x00FFFFFFu;
        if (index >= std::size(kSystemColors)) return QColor(Qt::black);
        const SystemColor& sc = kSystemColors[index];
        return palette.color(sc.group, sc.role);
    }
    // Red sits in the low byte: 0x0000FF is red and 0xFF0000 is blue; bits 24 to 30 are ignored.
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

std::vector<QRect> LinePixels(QPoint from, QPoint to) {
    std::vector<QRect> runs;
    if (from == to) return runs;
    if (from.y() == to.y()) {
        // The run excludes the end point but keeps the start: (5,2) to (2,2) fills x 3 to 5, and
        // (2,2) to (5,2) fills x 2 to 4.
        const int x = from.x() < to.x() ? from.x() : to.x() + 1;
        runs.emplace_back(x, from.y(), std::abs(to.x() - from.x()), 1);
        return runs;
    }
    if (from.x() == to.x()) {
        const int y = from.y() < to.y() ? from.y() : to.y() + 1;
        runs.emplace_back(from.x(), y, 1, std::abs(to.y() - from.y()));
        return runs;
    }
    // Bresenham, stopping before the end point.
    const int dx = std::abs(to.x() - from.x()), sx = from.x() < to.x() ? 1 : -1;
    const int dy = -std::abs(to.y() - from.y()), sy = from.y() < to.y() ? 1 : -1;
    // Integer Bresenham with dy negative. For example, (0,0) to (2,1) has dx 2, dy -1 and err 1;
    // it yields (0,0) then (1,1) and stops on (2,1) without adding it.
    int err = dx + dy;
    QPoint at = from;
    while (at != to) {
        runs.emplace_back(at, QSize(1, 1));
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            at.rx() += sx;
        }
        if (e2 <= dx) {
            err += dx;
            at.ry() += sy;
        }
    }
    return runs;
}

int16_t WidgetScaleMode(const QWidget* widget) {
    if (widget == nullptr) return kScalePixels;
    const QVariant mode = widget->property(kScaleModeProperty);
    return mode.isValid() ? static_cast<int16_t>(mode.toInt()) : kScalePixels;
}

void SetWidgetScaleMode(QWidget* widget, int16_t mode) {
    // Only the two known modes are stored; any other value leaves the widget's mode unchanged.
    if (widget == nullptr || (mode != kScaleTwips && mode != kScalePixels)) return;
    widget->setProperty(kScaleModeProperty, static_cast<int>(mode));
}

void PainterBorderCanvas::Line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint32_t color) {
    Fill(LinePixels(ToPixels(x1, y1), ToPixels(x2, y2)), color);
}

void PainterBorderCanvas::Box(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint32_t color) {
    // A QRect built from two points includes both, so (0,0) to (9,4) outlines 10 by 5 pixels;
    // normalized() accepts the corners in either order.
    const QRect r = QRect(ToPixels(x1, y1), ToPixels(x2, y2)).normalized();
    // Only the outline: whatever lies inside (usually the client) stays as it is.
    Fill({QRect(r.left(), r.top(), r.width(), 1), QRect(r.left(), r.bottom(), r.width(), 1),
          QRect(r.left(), r.top(), 1, r.height()), QRect(r.right(), r.top(), 1, r.height())},
         color);
}

QPoint PainterBorderCanvas::ToPixels(int16_t x, int16_t y) const {
    // In twips mode, 150 at 15 twips per pixel becomes 10 pixels; pixel mode passes the values
    // through.
    if (ScaleMode() != kScaleTwips) return QPoint(x, y);
    return QPoint(TwipsToPixelsX(x), TwipsToPixelsY(y));
}

void PainterBorderCanvas::Fill(const std::vector<QRect>& pixels, uint32_t color) {
    // Returns before opening a QPainter when there is nothing to fill or nowhere to paint, and a
    // painter that fails to begin draws nothing.
    if (pixels.empty()) return;
    QPaintDevice* device = Device();
    if (device == nullptr) return;
    QPainter painter(device);
    if (!painter.isActive()) return;
    // Resolved once per call against the subclass palette: the widget's own, or the one the image
    // canvas was given.
    const QColor c = ResolveColor(color, Palette());
    for (const QRect& r : pixels) painter.fillRect(r, c);
}

QPaintDevice* WidgetBorderCanvas::Device() {
    if (widget_ == nullptr) return nullptr;
    if (widget_->testAttribute(Qt::WA_WState_InPaintEvent)) return widget_;
    // A widget can be painted on only while it handles a paint event. Outside any paint, ask for
    // a repaint: the owner's paintEvent draws the border again. During another widget's paint
    // (a frame inside a child refreshed from its parent's paintEvent) that repaint would paint
    // the other widget again, and so on without end: draw nothing then.
    if (!SomeWidgetPainting(widget_->window())) widget_->update();
    return nullptr;
}

QPalette WidgetBorderCanvas::Palette() const {
    return widget_ != nullptr ? widget_->palette() : QPalette();
}

void ImageBorderCanvas::SetScaleMode(int16_t mode) {
    // Other values are ignored, so the mode stays pixels until a known one is set.
    if (mode == kScaleTwips || mode == kScalePixels) scaleMode_ = mode;
}

int32_t WidgetBorderClient::Measure(int (QWidget::*pixels)() const, bool inParentUnits,
                                    bool across) const {
    if (widget_ == nullptr) return 0;
    // Position and outer size use the parent's scale mode, while ScaleWidth and ScaleHeight use
    // the widget's own; with no parent, WidgetScaleMode(nullptr) gives pixels.
    const QWidget* unitsOf = inParentUnits ? widget_->parentWidget() : widget_.data();
    // A 100-pixel-wide widget whose parent is in twips at 15 twips per pixel has a Width of 1500,
    // yet a ScaleWidth of 100 while the widget itself is in pixels.
    return ToUnits((widget_->*pixels)(), WidgetScaleMode(unitsOf), across);
}

int32_t WidgetBorderClient::left() const {
    return Measure(&QWidget::x, true, true);
}
int32_t WidgetBorderClient::top() const {
    return Measure(&QWidget::y, true, false);
}
int32_t WidgetBorderClient::Width() const {
    return Measure(&QWidget::width, true, true);
}
int32_t WidgetBorderClient::Height() const {
    return Measure(&QWidget::height, true, false);
}
int32_t WidgetBorderClient::ScaleWidth() const {
    return Measure(&QWidget::width, false, true);
}
int32_t WidgetBorderClient::ScaleHeight() const {
    return Measure(&QWidget::height, false, false);
}

BorderCanvas* WidgetBorderClient::Parent() {
    QWidget* parent = widget_ != nullptr ? widget_->parentWidget() : nullptr;
    if (parent == nullptr) return nullptr;
    // The one member adapter is re-pointed at the current parent on each call, so the returned
    // pointer stays valid as long as this client does.
    parent_.SetWidget(parent);
    return &parent_;
}

BorderCanvas* WidgetBorderClient::Self() {
    if (widget_ == nullptr) return nullptr;
    // Returns nullptr once the widget is gone, because the QPointer has been cleared.
    self_.SetWidget(widget_);
    return &self_;
}

}  // namespace galvista
