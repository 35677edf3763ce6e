#pragma once

#include <QtGlobal>

namespace galvista {

/// A colour channel c of a pixel whose alpha is a (0..255, not premultiplied) laid on white, the
/// window colour that transparent parts of a picture show: rounded to the nearest level.
constexpr uchar OnWhite(int c, int a) {
    return uchar((c * a + 255 * (255 - a) + 127) / 255);
}

}  // namespace galvista
