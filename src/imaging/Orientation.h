#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <array>

namespace galvista {

/// What an EXIF orientation asks of the stored pixels to stand the picture upright: whether its
/// axes swap (a quarter turn or a transposition), and which axes of the stored picture run
/// backwards in the upright one. Upright (x, y) reads stored (x, y), or (y, x) when transposed,
/// then each flipped stored axis counts from its far end.
struct Orientation {
    bool transposed = false;
    bool flipX = false;  ///< the stored picture's x axis runs backwards
    bool flipY = false;  ///< the stored picture's y axis runs backwards
};

/// EXIF orientations 1 to 8, by their number; 0 stands for any value outside them (as 1).
inline constexpr std::array<Orientation, 9> kExifOrientations{{
    {false, false, false},  // not a valid value: as stored
    {false, false, false},  // 1: as stored
    {false, true, false},   // 2: mirrored left to right
    {false, true, true},    // 3: turned half round
    {false, false, true},   // 4: mirrored top to bottom
    {true, false, false},   // 5: transposed
    {true, false, true},    // 6: turned a quarter clockwise
    {true, true, true},     // 7: transverse
    {true, true, false},    // 8: turned a quarter anticlockwise
}};

/// The table's entry for an EXIF orientation value; anything but 1 to 8 leaves the picture as
/// stored.
constexpr Orientation OrientationOf(int exif) {
    return exif >= 1 && exif <= 8 ? kExifOrientations[size_t(exif)] : kExifOrientations[0];
}

/// The size of a picture stored as `stored` once stood upright.
constexpr QSize UprightSize(QSize stored, int exif) {
    return OrientationOf(exif).transposed ? stored.transposed() : stored;
}

/// Turns an RGB888 picture as EXIF orientation 1..8 asks (6: rotate 90 degrees clockwise).
QImage ApplyOrientation(const QImage& image, int exif);

/// Where the real part (`real`, from the top left) of a picture stored as `size` lies once
/// ApplyOrientation has turned it: a flipped axis puts the part-filled edge first.
QRectF OrientedArea(QSize size, QSizeF real, int exif);

}  // namespace galvista
