#include "pictures/PictureMetadata.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <exiv2/exiv2.hpp>

#include <cerrno>
#include <mutex>

#include "common/Printable.h"
#include "gallery/CaptureOrder.h"

namespace galvista {

namespace {

// JPEG keeps its metadata in the segments before the first scan; this much holds them in every
// file seen but those with extended XMP of several hundred kilobytes.
constexpr qint64 kJpegHeadBytes = qint64(1) << 20;
// Other formats may keep metadata anywhere (PNG after the pixels, HEIF wherever its item table
// points): the whole file is read up to this size.
constexpr qint64 kWholeFileBytes = qint64(256) << 20;

void SetUpExiv2() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The XMP toolkit must be set up once before threads use it.
        Exiv2::XmpParser::initialize();
        // Damaged metadata is the picture's business, not the terminal's.
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    });
}

// The file's first bytes (all of them up to kWholeFileBytes unless it is a JPEG), opened so
// that a FIFO or device never blocks the run.
QByteArray ReadHead(const QString& path) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return {};
    QByteArray data;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        unsigned char magic[2] = {0, 0};
        const bool jpeg = ::pread(fd, magic, 2, 0) == 2 && magic[0] == 0xFF && magic[1] == 0xD8;
        const qint64 want = std::min<qint64>(st.st_size, jpeg ? kJpegHeadBytes : kWholeFileBytes);
        data.resize(want);
        qint64 got = 0;
        while (got < want) {
            const ssize_t r = ::pread(fd, data.data() + got, size_t(want - got), off_t(got));
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) break;
            got += r;
        }
        data.truncate(got);
    }
    ::close(fd);
    return data;
}

QString Text(std::string bytes) {
    while (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();
    const QByteArray b = QByteArray::fromStdString(bytes);
    // Metadata texts are meant to be ASCII or UTF-8; older software wrote Latin-1.
    return (IsValidUtf8(b) ? QString::fromUtf8(b) : QString::fromLatin1(b)).trimmed();
}

// Texts that cameras write into every photo when the photographer wrote none.
bool SaysSomething(const QString& text) {
    static const char* const kCameraDefaults[] = {"OLYMPUS DIGITAL CAMERA",
                                                  "SONY DSC",
                                                  "DIGITAL CAMERA",
                                                  "MINOLTA DIGITAL CAMERA",
                                                  "KONICA MINOLTA DIGITAL CAMERA",
                                                  "SAMSUNG DIGITAL CAMERA",
                                                  "DCIM"};
    if (text.isEmpty()) return false;
    for (const char* d : kCameraDefaults) {
        if (text.compare(QLatin1String(d), Qt::CaseInsensitive) == 0) return false;
    }
    return true;
}

QString ExifText(const Exiv2::ExifData& exif, uint16_t tag, const char* group) {
    const auto it = exif.findKey(Exiv2::ExifKey(tag, group));
    return it == exif.end() ? QString() : Text(it->toString());
}

QString XmpDescription(const Exiv2::XmpData& xmp) {
    const auto it = xmp.findKey(Exiv2::XmpKey("Xmp.dc.description"));
    if (it == xmp.end()) return {};
    if (const auto* alt = dynamic_cast<const Exiv2::LangAltValue*>(&it->value())) {
        const auto def = alt->value_.find("x-default");
        if (def != alt->value_.end()) return Text(def->second);
        return alt->value_.empty() ? QString() : Text(alt->value_.begin()->second);
    }
    return Text(it->toString());
}

PictureMetadata FromImage(Exiv2::Image& image) {
    PictureMetadata meta;
    try {
        image.readMetadata();
    } catch (...) {
        // What was read before the damage is still good.
    }
    const Exiv2::ExifData& exif = image.exifData();
    meta.taken = CaptureInstant(ExifText(exif, 0x9003, "Photo"), ExifText(exif, 0x9011, "Photo"),
                                ExifText(exif, 0x9291, "Photo"));
    const QString candidates[] = {
        ExifText(exif, 0x010E, "Image"),
        XmpDescription(image.xmpData()),
        [&] {
            const Exiv2::IptcData& iptc = image.iptcData();
            const auto it = iptc.findKey(Exiv2::IptcKey("Iptc.Application2.Caption"));
            return it == iptc.end() ? QString() : Text(it->toString());
        }(),
    };
    for (const QString& c : candidates) {
        if (SaysSomething(c)) {
            meta.description = c;
            break;
        }
    }
    return meta;
}

}  // namespace

PictureMetadata ReadPictureMetadata(const QByteArray& data) {
    if (data.isEmpty()) return {};
    SetUpExiv2();
    try {
        auto image = Exiv2::ImageFactory::open(
            reinterpret_cast<const Exiv2::byte*>(data.constData()), long(data.size()));
        if (!image.get()) return {};
        return FromImage(*image);
    } catch (...) {
        return {};
    }
}

PictureMetadata ReadPictureMetadata(const QString& path) {
    try {
        return ReadPictureMetadata(ReadHead(path));
    } catch (...) {
        return {};
    }
}

QByteArray ExifForPublishedCopy(const QString& path) {
    try {
        const QByteArray data = ReadHead(path);
        if (data.isEmpty()) return {};
        SetUpExiv2();
        auto image = Exiv2::ImageFactory::open(
            reinterpret_cast<const Exiv2::byte*>(data.constData()), long(data.size()));
        if (!image.get()) return {};
        try {
            image->readMetadata();
        } catch (...) {
        }
        Exiv2::ExifData exif = image->exifData();
        if (exif.empty()) return {};
        for (auto it = exif.begin(); it != exif.end();) {
            const std::string group = it->groupName();
            const bool drop = it->key() == "Exif.Image.Orientation" || group == "GPSInfo" ||
                              it->key() == "Exif.Image.GPSTag" || group == "Thumbnail" ||
                              it->key() == "Exif.Photo.MakerNote" ||
                              Exiv2::ExifTags::isMakerGroup(group);
            it = drop ? exif.erase(it) : std::next(it);
        }
        if (exif.empty()) return {};
        Exiv2::Blob blob;
        Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, exif);
        // One APP1 segment holds at most 65533 bytes with its "Exif\0\0".
        if (blob.empty() || blob.size() + 6 > 65533) return {};
        QByteArray out("Exif\0\0", 6);
        out.append(reinterpret_cast<const char*>(blob.data()), qsizetype(blob.size()));
        return out;
    } catch (...) {
        return {};
    }
}

}  // namespace galvista
