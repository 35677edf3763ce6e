/*
 * Turns pixels as an EXIF orientation asks, and finds where a real sub-rectangle lands after that
 * turn. Both functions use the same table entry from OrientationOf.
 */
#include "imaging/Orientation.h"

namespace galvista {

QImage ApplyOrientation(const QImage& image, int exif) {
    const Orientation o = OrientationOf(exif);
    // Orientation 1, any invalid value and a null picture return the input as it is, without a
    // format conversion.
    if ((!o.transposed && !o.flipX && !o.flipY) || image.isNull()) return image;
    const QImage src = image.format() == QImage::Format_RGB888
                           ? image
                           : image.convertToFormat(QImage::Format_RGB888);
    const int w = src.width(), h = src.height();
    QImage dst(o.transposed ? h : w, o.transposed ? w : h, QImage::Format_RGB888);
    // Allocation failure gives a null picture.
    if (dst.isNull()) return {};
    for (int y = 0; y < dst.height(); ++y) {
        uchar* out = dst.scanLine(y);
        for (int x = 0; x < dst.width(); ++x, out += 3) {
            // For orientation 6 with a stored 4x3 picture, dst is 3x4, and dst (0,0) reads stored
            // x 0, y 2 (the bottom-left).
            int sx = o.transposed ? y : x;
            int sy = o.transposed ? x : y;
            if (o.flipX) sx = w - 1 - sx;
            if (o.flipY) sy = h - 1 - sy;
            const uchar* in = src.constScanLine(sy) + 3 * sx;
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
        }
    }
    return dst;
}

QRectF OrientedArea(QSize size, QSizeF real, int exif) {
    const Orientation o = OrientationOf(exif);
    const double w = size.width(), h = size.height();
    const double ew = real.width(), eh = real.height();
    // The stored x range [0, ew) and y range [0, eh), each from the far end where flipped.
    const double left = o.flipX ? w - ew : 0, top = o.flipY ? h - eh : 0;
    // Transposing swaps the axes of the rectangle's origin and of its size.
    return o.transposed ? QRectF(top, left, eh, ew) : QRectF(left, top, ew, eh);
}

}  // namespace galvista
