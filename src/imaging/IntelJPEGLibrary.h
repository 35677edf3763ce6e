#pragma once

// The JPEG writer (SaveJPG), on libjpeg-turbo's TurboJPEG API: the module keeps the name it had
// when a vendor library did this work.

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "imaging/DIBSection.h"

namespace galvista::mIntelJPEGLibrary {

/// A segment the writer inserts into the file: its marker (APPn) and payload, of at most 65533
/// bytes. None when the payload is empty.
struct ExtraSegment {
    unsigned char marker = 0;
    QByteArray payload;
};

/// Encodes the bitmap as a JPEG: Width x Height, upright (the bitmap's last memory row is the
/// picture's top row), three channels, 4:2:0 chroma, at the given quality on libjpeg's standard
/// scale. Empty when the bitmap holds no pixels (nothing is read then) or the library fails;
/// error, when given, receives the reason. The extra segment (a thumbnail's stamp) goes right
/// after the JFIF segment, which readers expect first.
QByteArray EncodeJPG(const cDIBSection& bitmap, int32_t quality, QString* error = nullptr,
                     const ExtraSegment& extra = {});

/// Writes the bitmap as a JPEG file (see EncodeJPG). The file is written under a temporary name
/// in the same folder and renamed over fileName when complete, so a failure never leaves half a
/// file. True when the file was written; any failure, of the encoder or of the disk, is false.
bool SaveJPG(const cDIBSection& bitmap, const QString& fileName, int32_t quality,
             QString* error = nullptr, const ExtraSegment& extra = {});

}  // namespace galvista::mIntelJPEGLibrary
