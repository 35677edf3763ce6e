/*
 * Holds each axis's twips-per-pixel factor in file-level state, 15 until set to a positive value,
 * and turns twips into pixels by dividing and rounding halves to even.
 */
#include "common/Twips.h"

#include "common/Numbers.h"

namespace galvista {
namespace {
int g_tppX = 15;
int g_tppY = 15;
}  // namespace

int TwipsPerPixelX() {
    return g_tppX;
}
int TwipsPerPixelY() {
    return g_tppY;
}

void SetTwipsPerPixelFromDpi(double dpiX, double dpiY) {
    // Rounded to nearest: 96 dpi gives 15, 120 dpi gives 12.
    SetTwipsPerPixel(dpiX > 0 ? int(1440.0 / dpiX + 0.5) : 15,
                     dpiY > 0 ? int(1440.0 / dpiY + 0.5) : 15);
}

void SetTwipsPerPixel(int x, int y) {
    if (x > 0) g_tppX = x;
    if (y > 0) g_tppY = y;
}

int TwipsToPixelsX(int twips) {
    return ToInt32(static_cast<double>(twips) / g_tppX);
}
int TwipsToPixelsY(int twips) {
    return ToInt32(static_cast<double>(twips) / g_tppY);
}

QRect TwipsRect(int left, int top, int width, int height) {
    return QRect(TwipsToPixelsX(left), TwipsToPixelsY(top), TwipsToPixelsX(width),
                 TwipsToPixelsY(height));
}

}  // namespace galvista
