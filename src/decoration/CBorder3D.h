#pragma once

#include <QString>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "decoration/BorderSurface.h"

namespace galvista {

/// An error raised by an object, as its caller reads it: a number, the raising object's name and
/// a description.
class ObjectError : public std::runtime_error {
  public:
    ObjectError(int32_t number, QString source, QString description);

    int32_t Number() const { return number_; }
    const QString& Source() const { return source_; }
    const QString& Description() const { return description_; }

  private:
    int32_t number_;
    QString source_;
    QString description_;
};

/// Draws a three-dimensional border of one-pixel lines in a highlight and a shadow colour round a
/// control (the client) or round a rectangle, on a surface (the canvas). It keeps no drawing of
/// its own: every Refresh paints the border again, so the owner calls it on every repaint.
///
/// Styles: 0 none (or, with ActOnNone, the ring round the client erased in Background),
/// 1 inset ring, 2 raised ring, 3 etched ring, 4 bevelled frame round the client, 5 bevelled
/// frame inside the client, 6 etched ring, 7 bevelled frame round, 8 bevelled frame inside the
/// left/top/Width/Height rectangle (in twips on the canvas).
///
/// How the main window frames a control (its imgTitle and picInfo):
///
///     WidgetBorderCanvas borderCanvas{this};           // the window itself
///     std::array<WidgetBorderClient, 2> borderClients; // imgTitle, picInfo
///     std::array<CBorder3D, 2> Borders;
///
///     // once, after the controls exist and before the window is shown:
///     borderClients[0].SetWidget(imgTitle);
///     ConfigureProgramBorder(Borders[0], borderClients[0], borderCanvas);
///     borderClients[1].SetWidget(picInfo);
///     ConfigureProgramBorder(Borders[1], borderClients[1], borderCanvas);
///
///     void Form1::paintEvent(QPaintEvent*) { Borders[0].Refresh(); Borders[1].Refresh(); }
///
/// Refresh opens its own painter on the window, so no other QPainter may be open on it then.
class CBorder3D {
  public:
    /// Raised by Refresh when neither a canvas nor a client is set (or the client is needed but
    /// missing, or has no surface to draw on).
    static constexpr int32_t kErrNotSet = static_cast<int32_t>(0x80040400);
    /// Raised by Refresh when no canvas is set and the style does not tell which surface to use.
    static constexpr int32_t kErrAmbiguous = static_cast<int32_t>(0x80040401);

    /// Takes the size of a screen pixel in twips from the screen (see Twips.h).
    CBorder3D();

    void SetClient(BorderClient* client) { client_ = client; }
    BorderClient* Client() const { return client_; }
    void SetCanvas(BorderCanvas* canvas) { canvas_ = canvas; }
    BorderCanvas* Canvas() const { return canvas_; }
    /// 0 to 8; other values are ignored.
    void SetStyle3D(int16_t style);
    int16_t Style3D() const { return style3D_; }
    /// 0 none, 1 lowered, 2 raised; other values are ignored.
    void SetBevelInner(int16_t bevel);
    int16_t BevelInner() const { return bevelInner_; }
    /// 0 none, 1 lowered, 2 raised; other values are ignored.
    void SetBevelOuter(int16_t bevel);
    int16_t BevelOuter() const { return bevelOuter_; }
    /// Pixels per bevel; 0 or less is ignored.
    void SetBevelWidth(int16_t width);
    int16_t BevelWidth() const { return bevelWidth_; }
    /// Pixels between the outer and the inner bevel; negative values are ignored.
    void SetBorderWidth(int16_t width);
    int16_t BorderWidth() const { return borderWidth_; }
    /// The rectangle of styles 6, 7 and 8, in twips on the canvas.
    void SetLeft(int16_t value) { left_ = value; }
    int16_t left() const { return left_; }
    void SetTop(int16_t value) { top_ = value; }
    int16_t top() const { return top_; }
    void SetWidth(int16_t value) { width_ = value; }
    int16_t Width() const { return width_; }
    void SetHeight(int16_t value) { height_ = value; }
    int16_t Height() const { return height_; }
    void SetHighlight(uint32_t color) { highlight_ = color; }
    uint32_t Highlight() const { return highlight_; }
    void SetShadow(uint32_t color) { shadow_ = color; }
    uint32_t Shadow() const { return shadow_; }
    void SetBackground(uint32_t color) { background_ = color; }
    uint32_t Background() const { return background_; }
    /// Whether style 0 erases the ring round the client.
    void SetActOnNone(bool act) { actOnNone_ = act; }
    bool ActOnNone() const { return actOnNone_; }

    /// Paints the border once. Throws ObjectError (source "CBorder3D") when it cannot tell where
    /// to draw. A canvas that it takes from the client stays set. The canvas's scale mode is the
    /// same afterwards as before.
    void Refresh();

  private:
    // One drawing call, kept until the whole border is known to fit 16-bit twips.
    struct Stroke {
        bool box;
        int32_t x1, y1, x2, y2;
        uint32_t color;
    };

    struct Rect {
        int32_t left, top, width, height;
    };

    BorderCanvas& FindCanvas();
    void Plan();
    int32_t Checked(int32_t value);
    Rect ClientRect();
    void DrawNone();
    void DrawInset();
    void DrawRaised();
    void DrawEtched();
    void DrawBevelAround();
    void DrawBevelInside();
    void DrawBevels();
    void DrawLoweredBevel();
    void DrawRaisedBevel();
    void RingRoundClient(int32_t pixelsOut);
    void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color);
    void Box(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color);

    BorderClient* client_ = nullptr;
    BorderCanvas* canvas_ = nullptr;
    int16_t style3D_ = 0;
    int16_t bevelInner_ = 0;
    int16_t bevelOuter_ = 2;
    int16_t bevelWidth_ = 3;
    int16_t borderWidth_ = 2;
    int16_t left_ = 0;
    int16_t top_ = 0;
    int16_t width_ = 0;
    int16_t height_ = 0;
    uint32_t highlight_ = 0x80000014;
    uint32_t shadow_ = 0x80000010;
    uint32_t background_ = 0x8000000F;
    bool actOnNone_ = false;

    int32_t p_;                                  // one screen pixel in twips, across
    int32_t q_;                                  // and down
    int32_t x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;  // working rectangle, both corners included
    std::vector<Stroke> strokes_;
    bool fits_ = true;  // every value read and computed fits 16 bits
};

/// The main window's frame round a control: a raised outer and a lowered inner one-pixel bevel
/// with a one-pixel gap, three pixels in all, drawn on `canvas` (the client's container).
void ConfigureProgramBorder(CBorder3D& border, BorderClient& client, BorderCanvas& canvas);

}  // namespace galvista
