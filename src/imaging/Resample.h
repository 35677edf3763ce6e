#pragma once

#include <QImage>
#include <QRectF>
#include <cstdint>

namespace galvista {

/// Scales a picture to exactly width x height with a Lanczos-3 filter (widened when shrinking,
/// so every source pixel contributes). The result is Format_RGB888.
///
/// area is the part of the source that the picture really covers, in source pixels; empty means
/// the whole source. A picture decoded at a reduced scale whose side is not a multiple of the
/// reduction has a part-filled row or column at one edge (681 rows decoded at 2/8 give 171 rows
/// of which 170.25 are real): only the real part is stretched onto the result, so that the
/// picture's edges land where they belong.
///
/// Shrinking by more than twice first averages whole blocks of source pixels (an integer box
/// reduction) down to between two and four times the result, then filters; time grows with the
/// source's pixels read once plus the result, and memory with a strip of source rows plus the
/// result, never with a source side alone. When a side is enlarged, each result pixel stays
/// between the two source pixels it lies between, so edges do not ring.
///
/// Reads Format_RGB888, Format_RGB32 and Format_ARGB32 in place (ARGB32's alpha laid on white);
/// any other format is converted a strip of rows at a time, alpha laid on white too. Null when
/// the source is null or a size is not positive.
QImage ResampleLanczos3(const QImage& source, int width, int height, QRectF area = QRectF());

/// Draws the whole Source stretched to exactly Width x Height pixels into dest (Format_RGB888),
/// with a Lanczos-3 filter. area, when given, is the part of Source the picture really covers
/// (see DecodedPicture::area); only that part is stretched.
void CreateThumb(int16_t Width, int16_t Height, const QImage& Source, QImage& dest,
                 const QRectF& area = QRectF());

}  // namespace galvista
