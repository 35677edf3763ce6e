#pragma once

#include <QRect>

namespace galvista {

/// Positions in the window are written in twips (1/1440 inch). The screen decides how many twips
/// make one pixel: 15 at 96 dots per inch. Set once at start-up from the primary screen.
int TwipsPerPixelX();
int TwipsPerPixelY();
void SetTwipsPerPixel(int x, int y);
/// Sets them from the screen's logical dots per inch across and down (15 where one is unknown).
void SetTwipsPerPixelFromDpi(double dpiX, double dpiY);

/// Twips to pixels, halves to even.
int TwipsToPixelsX(int twips);
int TwipsToPixelsY(int twips);

/// A rectangle given in twips (left, top, width, height), in pixels.
QRect TwipsRect(int left, int top, int width, int height);

}  // namespace galvista
