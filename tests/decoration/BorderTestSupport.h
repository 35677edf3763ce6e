#pragma once

#include <QImage>
#include <QPalette>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <stdexcept>

#include "common/Twips.h"
#include "decoration/BorderSurface.h"

namespace galvista::test {

// Distinct colours, so that a pixel tells which colour painted it.
inline const QRgb kHighlight = qRgb(250, 250, 240);
inline const QRgb kShadow = qRgb(100, 90, 80);
inline const QRgb kFace = qRgb(192, 180, 170);
inline const QRgb kUntouched = qRgb(10, 20, 30);
inline const QRgb kNavy = qRgb(0, 0, 128);

/// A palette whose 3D highlight, button shadow and button face are the colours above.
inline QPalette BorderPalette() {
    QPalette palette;
    palette.setColor(QPalette::Light, QColor(kHighlight));
    palette.setColor(QPalette::Dark, QColor(kShadow));
    palette.setColor(QPalette::Button, QColor(kFace));
    palette.setColor(QPalette::Window, QColor(kUntouched));
    return palette;
}

/// The outline of `ring` with its top side and left side (each but its last pixel) in `topLeft`
/// and the rest in `bottomRight`: a raised ring is (highlight, shadow), a lowered one the reverse.
inline void PaintRing(QImage& image, QRect ring, QRgb topLeft, QRgb bottomRight) {
    for (int x = ring.left(); x <= ring.right(); ++x) {
        image.setPixel(x, ring.top(), x < ring.right() ? topLeft : bottomRight);
        image.setPixel(x, ring.bottom(), bottomRight);
    }
    for (int y = ring.top(); y <= ring.bottom(); ++y) {
        image.setPixel(ring.left(), y, y < ring.bottom() ? topLeft : bottomRight);
        image.setPixel(ring.right(), y, bottomRight);
    }
}

inline void PaintOutline(QImage& image, QRect r, QRgb color) {
    PaintRing(image, r, color, color);
}

/// The pixels where the two pictures differ (at most a few, for the failure message).
inline QString PixelDiff(const QImage& actual, const QImage& expected) {
    QStringList diffs;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb a = actual.pixel(x, y) | 0xFF000000u, e = expected.pixel(x, y) | 0xFF000000u;
            if (a != e && diffs.size() < 8)
                diffs << QString("(%1,%2) is %3, expected %4")
                             .arg(x)
                             .arg(y)
                             .arg(a, 8, 16, QChar('0'))
                             .arg(e, 8, 16, QChar('0'));
        }
    return diffs.join("; ");
}

/// A canvas that records what is drawn on it and in which scale mode.
class RecordingCanvas final : public BorderCanvas {
  public:
    int16_t ScaleMode() const override { return mode; }
    void SetScaleMode(int16_t m) override {
        log << QString("mode %1").arg(m);
        if (m == kScaleTwips || m == kScalePixels) mode = m;
    }
    void Line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint32_t) override {
        log << QString("line %1,%2 %3,%4 in mode %5").arg(x1).arg(y1).arg(x2).arg(y2).arg(mode);
        if (throwOnDraw) throw std::runtime_error("surface lost");
    }
    void Box(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint32_t) override {
        log << QString("box %1,%2 %3,%4 in mode %5").arg(x1).arg(y1).arg(x2).arg(y2).arg(mode);
    }

    int16_t mode = kScalePixels;
    bool throwOnDraw = false;
    QStringList log;
};

/// A client at a fixed place in pixels on its container `parent`, read in the container's units.
class FixedClient final : public BorderClient {
  public:
    FixedClient(QRect pixels, BorderCanvas* container) : rect(pixels), parent(container) {}

    int32_t left() const override { return Units(rect.x(), TwipsPerPixelX()); }
    int32_t top() const override { return Units(rect.y(), TwipsPerPixelY()); }
    int32_t Width() const override { return Units(rect.width(), TwipsPerPixelX()); }
    int32_t Height() const override { return Units(rect.height(), TwipsPerPixelY()); }
    BorderCanvas* Parent() override { return parent; }
    BorderCanvas* Self() override { return nullptr; }
    int32_t ScaleWidth() const override { return rect.width(); }
    int32_t ScaleHeight() const override { return rect.height(); }

    QRect rect;
    BorderCanvas* parent;

  private:
    int32_t Units(int pixels, int twipsPerPixel) const {
        const bool twips = parent != nullptr && parent->ScaleMode() == kScaleTwips;
        return twips ? pixels * twipsPerPixel : pixels;
    }
};

/// A widget whose paintEvent runs a hook after painting its background, as the main window's
/// paintEvent refreshes its borders.
class PaintedWidget final : public QWidget {
  public:
    explicit PaintedWidget(QWidget* parent = nullptr) : QWidget(parent) {}
    std::function<void()> onPaint;

  protected:
    void paintEvent(QPaintEvent*) override {
        if (onPaint) onPaint();
    }
};

/// Sets the screen's twips per pixel for one test and puts 15 back.
class TwipsPerPixelScope {
  public:
    explicit TwipsPerPixelScope(int tpp) { SetTwipsPerPixel(tpp, tpp); }
    ~TwipsPerPixelScope() { SetTwipsPerPixel(15, 15); }
};

}  // namespace galvista::test
