#pragma once

// HEIC (HEIF) pictures through libheif, in a unit of its own: a build without libheif leaves
// HeicReader.cpp out and reads no HEIC (CanReadHeic says which). The library is opened when the
// first HEIC picture is read; where it cannot be, each HEIC picture is refused saying so.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace galvista {

/// A decoded HEIC picture: its primary image, upright (the file's rotation and mirroring
/// applied), Format_RGB888; or the reason it could not be decoded.
struct HeicPicture {
    QImage image;
    QByteArray iccProfile;  ///< the embedded ICC profile; empty when none (sRGB)
    QString error;
};

/// Decodes the primary image of a HEIC file held in data. Refuses a picture whose sides,
/// aspect ratio or pixel count pass maxSide, maxRatio or maxPixels before any pixel memory is
/// taken. Safe to call from several threads at once; never throws.
HeicPicture DecodeHeic(const QByteArray& data, qint64 maxSide, qint64 maxRatio, qint64 maxPixels);

/// The upright size of the primary image as the head of a HEIC file states it; empty when the
/// head does not say (or this build reads no HEIC).
QSize HeicSize(const QByteArray& head);

}  // namespace galvista
