/*
 * Paints a 3D border afresh on each Refresh. FindCanvas picks the surface: the set canvas, or else
 * the client's container or the client itself, which then stays set. Plan then sends the style to
 * one Draw routine. The Draw routines only record Line and Box strokes in 32-bit twips, working
 * through the rectangle x1_..y2_. Refresh draws the strokes only when every stroke, and every
 * client value read on the way, fits 16 bits.
 */
#include "decoration/CBorder3D.h"

#include <algorithm>
#include <limits>

#include "common/Twips.h"

namespace galvista {
namespace {

const char* const kSource = "CBorder3D";

bool Fits16(int32_t value) {
    return value >= std::numeric_limits<int16_t>::min() &&
           value <= std::numeric_limits<int16_t>::max();
}

// Puts the canvas's scale mode back however the drawing ends.
class ScaleModeRestorer {
  public:
    explicit ScaleModeRestorer(BorderCanvas& canvas)
        : canvas_(canvas), saved_(canvas.ScaleMode()) {}
    // Runs on a throw as on a return, so the mode switched in Refresh is put back either way.
    ~ScaleModeRestorer() { canvas_.SetScaleMode(saved_); }
    ScaleModeRestorer(const ScaleModeRestorer&) = delete;
    ScaleModeRestorer& operator=(const ScaleModeRestorer&) = delete;

  private:
    BorderCanvas& canvas_;
    int16_t saved_;
};

}  // namespace

// The base is built before description is moved into description_, so what() still gets the text.
ObjectError::ObjectError(int32_t number, QString source, QString description)
    : std::runtime_error(description.toStdString()),
      number_(number),
      source_(std::move(source)),
      description_(std::move(description)) {}

// With 15 twips per pixel, p_ and q_ are 15, and each one-pixel step below adds or takes 15.
CBorder3D::CBorder3D() : p_(TwipsPerPixelX()), q_(TwipsPerPixelY()) {}

// A value out of range leaves the style as it was; the setters below do the same.
void CBorder3D::SetStyle3D(int16_t style) {
    if (style >= 0 && style <= 8) style3D_ = style;
}

void CBorder3D::SetBevelInner(int16_t bevel) {
    if (bevel >= 0 && bevel <= 2) bevelInner_ = bevel;
}

void CBorder3D::SetBevelOuter(int16_t bevel) {
    if (bevel >= 0 && bevel <= 2) bevelOuter_ = bevel;
}

void CBorder3D::SetBevelWidth(int16_t width) {
    if (width > 0) bevelWidth_ = width;
}

void CBorder3D::SetBorderWidth(int16_t width) {
    if (width >= 0) borderWidth_ = width;
}

void CBorder3D::Refresh() {
    // Found before the scale mode is touched, so an ObjectError leaves the canvas's mode as it
    // was.
    BorderCanvas& canvas = FindCanvas();
    ScaleModeRestorer restorer(canvas);
    // Twips from here on, so that the client's place reads in twips too.
    canvas.SetScaleMode(kScaleTwips);

    strokes_.clear();
    fits_ = true;
    Plan();
    // A border that does not fit 16-bit twips would land somewhere else: draw none of it.
    for (const Stroke& s : strokes_)
        fits_ = fits_ && Fits16(s.x1) && Fits16(s.y1) && Fits16(s.x2) && Fits16(s.y2);
    if (!fits_) return;

    for (const Stroke& s : strokes_) {
        const auto x1 = static_cast<int16_t>(s.x1), y1 = static_cast<int16_t>(s.y1);
        const auto x2 = static_cast<int16_t>(s.x2), y2 = static_cast<int16_t>(s.y2);
        if (s.box)
            canvas.Box(x1, y1, x2, y2, s.color);
        else
            canvas.Line(x1, y1, x2, y2, s.color);
    }
}

BorderCanvas& CBorder3D::FindCanvas() {
    // Styles 1 to 5 read the client's place or size, as style 0 does when it erases; 6 to 8 use
    // only the left/top/Width/Height properties.
    const bool readsClient = (style3D_ >= 1 && style3D_ <= 5) || (style3D_ == 0 && actOnNone_);
    const auto notSet = [] {
        return ObjectError(kErrNotSet, kSource, "Canvas and/or Client Properties not set.");
    };
    if (canvas_ != nullptr) {
        if (readsClient && client_ == nullptr) throw notSet();
        return *canvas_;
    }
    if (client_ == nullptr) throw notSet();

    BorderCanvas* found = nullptr;
    // Styles 0 to 3 draw round the client on its container and style 5 inside it; 4, 6, 7 and 8
    // throw kErrAmbiguous here.
    if (style3D_ <= 3)
        found = client_->Parent();
    else if (style3D_ == 5)
        found = client_->Self();
    else
        throw ObjectError(kErrAmbiguous, kSource, "Canvas Property ambiguous.");
    if (found == nullptr) throw notSet();
    canvas_ = found;
    return *canvas_;
}

void CBorder3D::Plan() {
    // In each pair 3/6, 4/7 and 5/8, the lower style takes its rectangle from the client and the
    // higher from the properties.
    switch (style3D_) {
        case 0:
            DrawNone();
            break;
        case 1:
            DrawInset();
            break;
        case 2:
            DrawRaised();
            break;
        case 3:
        case 6:
            DrawEtched();
            break;
        case 4:
        case 7:
            DrawBevelAround();
            break;
        default:  // 5 and 8
            DrawBevelInside();
            break;
    }
}

int32_t CBorder3D::Checked(int32_t value) {
    // Catches a client value beyond 16 bits even when sums made from it come back into range, so
    // the whole border is dropped.
    fits_ = fits_ && Fits16(value);
    return value;
}

CBorder3D::Rect CBorder3D::ClientRect() {
    return {Checked(client_->left()), Checked(client_->top()), Checked(client_->Width()),
            Checked(client_->Height())};
}

void CBorder3D::RingRoundClient(int32_t pixelsOut) {
    // With left 300, Width 1500 and 15 twips per pixel, one pixel out gives x1_ 285 and x2_ 1800,
    // one column past the client's last at 1785.
    const Rect c = ClientRect();
    x1_ = c.left - pixelsOut * p_;
    y1_ = c.top - pixelsOut * q_;
    x2_ = c.left + c.width;
    y2_ = c.top + c.height;
}

void CBorder3D::DrawNone() {
    if (!actOnNone_) return;
    RingRoundClient(1);
    Box(x1_, y1_, x2_, y2_, background_);
}

void CBorder3D::DrawInset() {
    RingRoundClient(1);
    // Right and bottom are repainted in highlight, with + q_ and + p_ reaching the end pixel that
    // Line leaves out; top and left stay in shadow, so the ring looks sunk.
    Box(x1_, y1_, x2_, y2_, shadow_);
    Line(x2_, y1_, x2_, y2_ + q_, highlight_);
    Line(x1_, y2_, x2_ + p_, y2_, highlight_);
}

void CBorder3D::DrawRaised() {
    RingRoundClient(1);
    Box(x1_, y1_, x2_, y2_, shadow_);
    Line(x1_, y1_, x2_ + p_, y1_, highlight_);
    Line(x1_, y1_, x1_, y2_ + q_, highlight_);
}

void CBorder3D::DrawEtched() {
    if (style3D_ == 3) {
        RingRoundClient(2);
    } else {
        x1_ = left_ - 2 * p_;
        y1_ = top_ - 2 * q_;
        x2_ = left_ + width_;
        y2_ = top_ + height_;
    }
    // A highlight box one pixel down and right of the shadow box makes the groove.
    Box(x1_, y1_, x2_, y2_, shadow_);
    Box(x1_ + p_, y1_ + q_, x2_ + p_, y2_ + q_, highlight_);
}

void CBorder3D::DrawBevelAround() {
    // Frame thickness in pixels: width 1 and gap 1 with both bevels, as ConfigureProgramBorder
    // sets them, give 3; with one bevel it is bevelWidth_.
    const int32_t f =
        (bevelInner_ != 0 && bevelOuter_ != 0) ? 2 * bevelWidth_ + borderWidth_ : bevelWidth_;
    const Rect r = style3D_ == 4 ? ClientRect() : Rect{left_, top_, width_, height_};
    x1_ = r.left - f * p_;
    y1_ = r.top - f * q_;
    // With left 300, Width 1500, f 3 and 15 twips: x1_ 255, x2_ 255 + 1500 + 90 - 15 = 1830, three
    // pixels past the client's last column, 1785.
    x2_ = x1_ + r.width + 2 * f * p_ - p_;
    y2_ = y1_ + r.height + 2 * f * q_ - q_;
    DrawBevels();
}

void CBorder3D::DrawBevelInside() {
    if (style3D_ == 5) {
        x1_ = 0;
        y1_ = 0;
        x2_ = Checked(client_->ScaleWidth()) - p_;
        y2_ = Checked(client_->ScaleHeight()) - q_;
    } else {
        x1_ = left_;
        y1_ = top_;
        x2_ = left_ + width_ - p_;
        y2_ = top_ + height_ - q_;
    }
    DrawBevels();
}

void CBorder3D::DrawBevels() {
    const auto bevel = [this](int16_t kind) {
        if (kind == 2)
            DrawRaisedBevel();
        else if (kind == 1)
            DrawLoweredBevel();
    };
    if (bevelOuter_ == 0) {
        bevel(bevelInner_);
        return;
    }
    bevel(bevelOuter_);
    // The inner bevel starts past the outer bevel and the gap; an inner kind of 0 draws nothing.
    const int32_t k = bevelWidth_ + borderWidth_;
    x1_ += k * p_;
    y1_ += k * q_;
    x2_ -= k * p_;
    y2_ -= k * q_;
    bevel(bevelInner_);
}

void CBorder3D::DrawRaisedBevel() {
    for (int32_t i = 0; i < bevelWidth_; ++i) {
        const int32_t a = x1_ + i * p_, b = y1_ + i * q_, c = x2_ - i * p_, d = y2_ - i * q_;
        Line(a, b, c, b, highlight_);
        Line(a, b, a, d, highlight_);
        Line(a, d, c, d, shadow_);
        // The right edge goes to d + q_ to take the corner pixel that the bottom line stops short
        // of.
        Line(c, b, c, d + q_, shadow_);
    }
}

void CBorder3D::DrawLoweredBevel() {
    for (int32_t i = 0; i < bevelWidth_; ++i) {
        const int32_t a = x1_ + i * p_, b = y1_ + i * q_, c = x2_ - i * p_, d = y2_ - i * q_;
        // Highlight goes first, and the shadow lines stop short of c and d, so the top-right and
        // bottom-left corners stay highlight.
        Line(a, d, c, d, highlight_);
        Line(c, b, c, d + q_, highlight_);
        Line(a, b, c, b, shadow_);
        Line(a, b, a, d, shadow_);
    }
}

void CBorder3D::Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color) {
    // Only recorded: nothing reaches the canvas until Refresh has checked that the whole border
    // fits.
    strokes_.push_back({false, x1, y1, x2, y2, color});
}

void CBorder3D::Box(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color) {
    strokes_.push_back({true, x1, y1, x2, y2, color});
}

void ConfigureProgramBorder(CBorder3D& border, BorderClient& client, BorderCanvas& canvas) {
    border.SetClient(&client);
    // Style 4 takes no canvas from the client, so without this one Refresh throws kErrAmbiguous.
    border.SetCanvas(&canvas);
    border.SetStyle3D(4);
    border.SetBevelOuter(2);
    border.SetBevelInner(1);
    border.SetBevelWidth(1);
    border.SetBorderWidth(1);
}

}  // namespace galvista
