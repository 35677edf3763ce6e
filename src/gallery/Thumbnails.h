#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>
#include <cstdint>

namespace galvista {

/// The thumbnail size of a picture in the box MaxWidth x MaxHeight. The picture's orientation
/// alone picks the side that drives: a landscape picture takes MaxWidth, any other MaxHeight; the
/// ratio is kept in single precision and the other side rounded half to even, and it is not
/// limited to the box (300 x 250 in a 200 x 100 box gives 200 x 167). A side that would round to
/// 0 becomes 1. Picture sizes are taken as int so that very large pictures do not overflow.
void GetActualXY(int16_t MaxWidth, int16_t MaxHeight, int ImageWidth, int ImageHeight,
                 int16_t& ThumbWidth, int16_t& ThumbHeight);

/// The least size a picture of the given full size is decoded at for its thumbnail in box: half
/// as large again as the thumbnail (GetActualXY) in each direction, rounded up. A picture that
/// was scaled while decoded (DCT scaling, block averages) is already averaged; the resampling
/// filter needs this room above the thumbnail's size to make a sharp one.
QSize ThumbnailDecodeRequest(QSize box, QSize full);

/// Pixels to twips with the screen's twips per pixel, rounded half to even.
int32_t PixelsToTwips_width(int pxls);
int32_t PixelsToTwips_height(int pxls);

/// A byte count as the pages show it: digits grouped by threes with ",", then " bytes"
/// (12345 -> "12,345 bytes", 987 -> "987 bytes").
QString FormatFileSize(int64_t Size);

/// The thumbnail file name of a listed picture: prefix + the name less its last three
/// characters + "jpg" (photo.gif with th_ gives th_photo.jpg); for the extensions of the other
/// formats (.jpeg, .jpe, .png, .webp, .heic, .heif) prefix + the name up to its last "." + ".jpg"
/// (IMG_1.jpeg gives th_IMG_1.jpg).
QString ThumbnailName(const QString& prefix, const QString& fileName);

}  // namespace galvista
