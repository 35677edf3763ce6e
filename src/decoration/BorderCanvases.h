#pragma once

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "decoration/BorderSurface.h"

class QPaintDevice;

namespace galvista {

/// A colour value as drawn: 0x00BBGGRR, or 0x80000000 plus a system colour index resolved through
/// `palette` (15 button face: Button, 16 button shadow: Dark, 20 3D highlight: Light, ...).
QColor ResolveColor(uint32_t color, const QPalette& palette);

/// The pixels that a line-to paints from `from` up to, but not including, `to`, as runs.
std::vector<QRect> LinePixels(QPoint from, QPoint to);

/// The scale mode of a widget as a drawing surface: kScalePixels until set. Kept on the widget,
/// so that every adapter of the same widget agrees on it.
int16_t WidgetScaleMode(const QWidget* widget);
void SetWidgetScaleMode(QWidget* widget, int16_t mode);

/// A canvas that paints with a QPainter; subclasses say where and with which system colours.
class PainterBorderCanvas : public BorderCanvas {
  public:
    void Line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint32_t color) override;
    void Box(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint32_t color) override;

  protected:
    /// Where to paint now; nullptr when nothing can be painted now.
    virtual QPaintDevice* Device() = 0;
    virtual QPalette Palette() const = 0;

  private:
    QPoint ToPixels(int16_t x, int16_t y) const;
    void Fill(const std::vector<QRect>& pixels, uint32_t color);
};

/// Paints on a widget. Drawing happens only during the widget's paintEvent (with no other painter
/// open on it); a call at any other time asks for a repaint instead.
class WidgetBorderCanvas final : public PainterBorderCanvas {
  public:
    explicit WidgetBorderCanvas(QWidget* widget = nullptr) : widget_(widget) {}
    void SetWidget(QWidget* widget) { widget_ = widget; }
    QWidget* Widget() const { return widget_; }

    int16_t ScaleMode() const override { return WidgetScaleMode(widget_); }
    void SetScaleMode(int16_t mode) override { SetWidgetScaleMode(widget_, mode); }

  protected:
    QPaintDevice* Device() override;
    QPalette Palette() const override;

  private:
    QPointer<QWidget> widget_;
};

/// Paints into a picture, for drawing a border into an image. Starts in pixels.
class ImageBorderCanvas final : public PainterBorderCanvas {
  public:
    ImageBorderCanvas(QImage& image, QPalette palette)
        : image_(image), palette_(std::move(palette)) {}

    int16_t ScaleMode() const override { return scaleMode_; }
    void SetScaleMode(int16_t mode) override;

  protected:
    QPaintDevice* Device() override { return &image_; }
    QPalette Palette() const override { return palette_; }

  private:
    QImage& image_;
    QPalette palette_;
    int16_t scaleMode_ = kScalePixels;
};

/// A child widget as a border's client: its place in its parent's scale mode, its parent and
/// itself as canvases.
class WidgetBorderClient final : public BorderClient {
  public:
    explicit WidgetBorderClient(QWidget* widget = nullptr) : widget_(widget) {}
    void SetWidget(QWidget* widget) { widget_ = widget; }
    QWidget* Widget() const { return widget_; }

    int32_t left() const override;
    int32_t top() const override;
    int32_t Width() const override;
    int32_t Height() const override;
    BorderCanvas* Parent() override;
    BorderCanvas* Self() override;
    int32_t ScaleWidth() const override;
    int32_t ScaleHeight() const override;

  private:
    int32_t Measure(int (QWidget::*pixels)() const, bool inParentUnits, bool across) const;

    QPointer<QWidget> widget_;
    WidgetBorderCanvas parent_;
    WidgetBorderCanvas self_;
};

}  // namespace galvista
