#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

namespace galvista {

/// The longest side accepted in any format, and the most one side may exceed the other by: a
/// header claiming more is refused before any pixel memory is allocated.
inline constexpr qint64 kMaxPictureSide = 65535;
inline constexpr qint64 kMaxAspectRatio = 10000;

/// Below this many pixels a picture is cheap whatever its file holds; above it, the file must
/// hold enough data to describe that many pixels.
inline constexpr qint64 kFreePixels = qint64(16) << 20;

/// Empty when a picture of width x height is within the sane limits (sides, aspect ratio, pixel
/// count); otherwise the reason for refusing it.
QString CheckPictureSides(qint64 width, qint64 height);

/// What the header of a GIF or BMP file says, checked against what the file can hold. `error`
/// is set (and size may be empty) when the file is refused before any pixel is decoded: a side or
/// aspect ratio beyond the limits, BMP pixel data shorter than the header claims, a GIF logical
/// screen or frame beyond the limits, or more pixels than the file's data could describe.
struct QtPictureHeader {
    QSize size;  ///< what the decoder allocates: a GIF's logical screen, a BMP's picture
    QString error;
};
QtPictureHeader CheckQtPictureHeader(const QByteArray& data, const QByteArray& format);

}  // namespace galvista
