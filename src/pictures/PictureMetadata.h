#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace galvista {

/// What a picture says about itself, read through Exiv2 from the file's metadata (EXIF, XMP,
/// IPTC), never from its pixels.
struct PictureMetadata {
    /// When the photo was taken (CaptureInstant of EXIF DateTimeOriginal, OffsetTimeOriginal and
    /// SubSecTimeOriginal); nothing when it does not say.
    std::optional<qint64> taken;
    /// The picture's own description: EXIF ImageDescription, else XMP dc:description (its
    /// default language), else IPTC Caption, the first that says something. Blanks at either end
    /// are removed, and the texts cameras fill in by themselves ("OLYMPUS DIGITAL CAMERA") do not
    /// count. Empty when there is none.
    QString description;
};

/// The metadata of the picture file at path; a file that is not a regular file, cannot be read
/// or holds no readable metadata gives an empty one. Reads the file's head only where the format
/// keeps its metadata there (JPEG). Safe to call from several threads at once; never throws.
PictureMetadata ReadPictureMetadata(const QString& path);

/// The same from a file's bytes.
PictureMetadata ReadPictureMetadata(const QByteArray& data);

/// The EXIF of a picture file as an APP1 payload ("Exif\0\0" and the TIFF structure) for a copy
/// that is shown upright and published: without the orientation (the copy's pixels are already
/// turned), the GPS position, the embedded thumbnail and the maker's private notes. Empty when the
/// picture has no EXIF or it cannot be read; nothing else of the file is carried over.
QByteArray ExifForPublishedCopy(const QString& path);

}  // namespace galvista
