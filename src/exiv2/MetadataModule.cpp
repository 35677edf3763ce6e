/*
 * Reads picture metadata with Exiv2 from bytes already in memory and exports it through a C
 * function table. ReadTexts collects date and description texts, and ExifForPublishedCopy builds a
 * trimmed EXIF payload for a published copy. Both go through Open, which runs the one-time library
 * setup and keeps whatever metadata was read before any damage. Neither lets an exception out,
 * since they are called through plain function pointers.
 */
#include "exiv2/MetadataModule.h"

#include <exiv2/exiv2.hpp>

#include <iterator>
#include <mutex>

namespace galvista::exiv2 {

namespace {

void SetUpExiv2() {
    // call_once runs the setup exactly once even when several threads open pictures at the same
    // time.
    static std::once_flag once;
    std::call_once(once, [] {
        // The XMP toolkit must be set up once before threads use it.
        Exiv2::XmpParser::initialize();
        // Damaged metadata is the picture's business, not the terminal's.
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    });
}

Exiv2::Image::AutoPtr Open(const unsigned char* data, std::size_t size) {
    SetUpExiv2();
    // The pointer is null when Exiv2 recognises no format in the bytes.
    auto image = Exiv2::ImageFactory::open(data, long(size));
    if (!image.get()) return image;
    try {
        image->readMetadata();
    } catch (...) {
        // What was read before the damage is still good.
    }
    return image;
}

// A missing tag and an empty one both give an empty string.
std::string ExifText(const Exiv2::ExifData& exif, uint16_t tag, const char* group) {
    const auto it = exif.findKey(Exiv2::ExifKey(tag, group));
    return it == exif.end() ? std::string() : it->toString();
}

std::string XmpDescription(const Exiv2::XmpData& xmp) {
    const auto it = xmp.findKey(Exiv2::XmpKey("Xmp.dc.description"));
    if (it == xmp.end()) return {};
    // For a language-alternative value, x-default wins, then the first language present, and empty
    // when there is none.
    if (const auto* alt = dynamic_cast<const Exiv2::LangAltValue*>(&it->value())) {
        const auto def = alt->value_.find("x-default");
        if (def != alt->value_.end()) return def->second;
        return alt->value_.empty() ? std::string() : alt->value_.begin()->second;
    }
    return it->toString();
}

bool ReadTexts(const unsigned char* data, std::size_t size, MetadataTexts* out) noexcept {
    try {
        auto image = Open(data, size);
        if (!image.get()) return false;
        const Exiv2::ExifData& exif = image->exifData();
        // The texts are filled in locally so that *out stays untouched if anything throws.
        MetadataTexts texts;
        texts.dateTimeOriginal = ExifText(exif, 0x9003, "Photo");
        texts.offsetTimeOriginal = ExifText(exif, 0x9011, "Photo");
        texts.subSecTimeOriginal = ExifText(exif, 0x9291, "Photo");
        texts.exifDescription = ExifText(exif, 0x010E, "Image");
        texts.xmpDescription = XmpDescription(image->xmpData());
        const Exiv2::IptcData& iptc = image->iptcData();
        const auto caption = iptc.findKey(Exiv2::IptcKey("Iptc.Application2.Caption"));
        if (caption != iptc.end()) texts.iptcCaption = caption->toString();
        *out = std::move(texts);
        return true;
    } catch (...) {
        return false;
    }
}

void ExifForPublishedCopy(const unsigned char* data, std::size_t size, std::string* out) noexcept {
    try {
        out->clear();
        auto image = Open(data, size);
        if (!image.get()) return;
        Exiv2::ExifData exif = image->exifData();
        if (exif.empty()) return;
        for (auto it = exif.begin(); it != exif.end();) {
            const std::string group = it->groupName();
            // Dropped are the orientation tag (the copy's pixels are already upright), the GPS
            // data and its pointer, the embedded thumbnail and the maker notes.
            const bool drop = it->key() == "Exif.Image.Orientation" || group == "GPSInfo" ||
                              it->key() == "Exif.Image.GPSTag" || group == "Thumbnail" ||
                              it->key() == "Exif.Photo.MakerNote" ||
                              Exiv2::ExifTags::isMakerGroup(group);
            it = drop ? exif.erase(it) : std::next(it);
        }
        if (exif.empty()) return;
        Exiv2::Blob blob;
        Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, exif);
        // One APP1 segment holds at most 65533 bytes with its "Exif\0\0".
        if (blob.empty() || blob.size() + 6 > 65533) return;
        // The length is given explicitly because the header holds NUL bytes, which a plain C
        // string would stop at.
        out->assign("Exif\0\0", 6);
        out->append(reinterpret_cast<const char*>(blob.data()), blob.size());
    } catch (...) {
        // Cleared so that a throw part way through never leaves a partial payload behind.
        out->clear();
    }
}

constexpr ModuleFunctions kFunctions = {kModuleVersion, &ReadTexts, &ExifForPublishedCopy};

}  // namespace

}  // namespace galvista::exiv2

// extern "C" keeps the name unmangled so that the accessor can be looked up by that name.
extern "C" __attribute__((visibility("default"))) const galvista::exiv2::ModuleFunctions*
galvista_exiv2_module() {
    return &galvista::exiv2::kFunctions;
}
