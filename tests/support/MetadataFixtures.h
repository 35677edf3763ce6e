#pragma once

// Photos with metadata, written through Exiv2 into JPEG bytes made by the tests.

#include <QByteArray>
#include <QString>

#include <exiv2/exiv2.hpp>

#include <map>
#include <string>

namespace galvista::test {

/// The JPEG bytes with the given metadata added: keys as Exiv2 names them ("Exif.Photo.
/// DateTimeOriginal", "Xmp.dc.description", "Iptc.Application2.Caption"), each with its text.
inline QByteArray WithMetadata(const QByteArray& jpeg,
                               const std::map<std::string, std::string>& values) {
    Exiv2::XmpParser::initialize();
    auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(jpeg.constData()),
                                           long(jpeg.size()));
    image->readMetadata();
    for (const auto& [key, text] : values) {
        if (key.rfind("Exif.", 0) == 0) {
            image->exifData()[key] = text;
        } else if (key.rfind("Xmp.", 0) == 0) {
            image->xmpData()[key] = text;
        } else {
            image->iptcData()[key] = text;
        }
    }
    image->writeMetadata();
    Exiv2::BasicIo& io = image->io();
    io.seek(0, Exiv2::BasicIo::beg);
    const Exiv2::DataBuf buf = io.read(long(io.size()));
    return QByteArray(reinterpret_cast<const char*>(buf.pData_), qsizetype(buf.size_));
}

}  // namespace galvista::test
