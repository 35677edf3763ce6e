#pragma once

#include <cstdint>

namespace galvista {

/// Scale modes of a drawing surface: the units in which positions are given and read.
constexpr int16_t kScaleTwips = 1;
constexpr int16_t kScalePixels = 3;

/// A surface that a border painter draws on. Positions are in the surface's current scale mode.
/// Colours are 0x00BBGGRR, or 0x80000000 plus a system colour index, resolved when drawn.
class BorderCanvas {
  public:
    virtual ~BorderCanvas() = default;

    virtual int16_t ScaleMode() const = 0;
    /// Takes kScaleTwips and kScalePixels; other values are ignored.
    virtual void SetScaleMode(int16_t mode) = 0;

    /// A one-pixel line that paints the start point and every pixel up to, but not including,
    /// the end point (a line of length zero paints nothing).
    virtual void Line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint32_t color) = 0;

    /// The one-pixel outline of the rectangle between two corners, both corners included.
    virtual void Box(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint32_t color) = 0;
};

/// A control that a border is drawn round: its place in its container's current units, the
/// container as a surface, and itself as a surface (for a border drawn inside it).
class BorderClient {
  public:
    virtual ~BorderClient() = default;

    /// Position and size in the units of the container's current scale mode. They are 32-bit
    /// so that a place beyond the 16-bit range reaches the painter unclipped.
    virtual int32_t left() const = 0;
    virtual int32_t top() const = 0;
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;

    /// The container as a surface; nullptr when the client has none.
    virtual BorderCanvas* Parent() = 0;
    /// The client itself as a surface; nullptr when it cannot be drawn on.
    virtual BorderCanvas* Self() = 0;

    /// The size of the client's own area in its own current scale mode.
    virtual int32_t ScaleWidth() const = 0;
    virtual int32_t ScaleHeight() const = 0;
};

}  // namespace galvista
