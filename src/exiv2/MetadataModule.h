#pragma once

// The half of the metadata reader that calls Exiv2, built as a module of its own that the engine
// opens (dlopen) the first time a picture's metadata is needed. Linked into the programs, Exiv2
// (some 19,000 relocations, its tables of tags built as it loads) cost every start of the window
// and of galvista-batch about a millisecond, for metadata that only a run reads. Only plain
// standard types cross between the two halves, both built by the same compiler.

#include <cstddef>
#include <string>

namespace galvista::exiv2 {

/// The texts of a picture's metadata that the reader looks at, as Exiv2 gives them; empty where
/// the picture has none.
struct MetadataTexts {
    std::string dateTimeOriginal;    ///< EXIF DateTimeOriginal
    std::string offsetTimeOriginal;  ///< EXIF OffsetTimeOriginal
    std::string subSecTimeOriginal;  ///< EXIF SubSecTimeOriginal
    std::string exifDescription;     ///< EXIF ImageDescription
    std::string xmpDescription;      ///< XMP dc:description in its default language
    std::string iptcCaption;         ///< IPTC Caption
};

/// What the module offers. Neither function throws.
struct ModuleFunctions {
    int version;  ///< kModuleVersion of the sources the module was built from
    /// Reads the texts from a picture file's bytes (or its head); false where Exiv2 does not know
    /// the picture or its metadata cannot be read at all (what was read before damage is kept).
    bool (*readTexts)(const unsigned char* data, std::size_t size, MetadataTexts* out);
    /// The EXIF of the picture as an APP1 payload for a published copy ("Exif\0\0" and the TIFF
    /// structure, without the orientation, the GPS position, the embedded thumbnail and the
    /// maker's notes); left empty where there is none or it cannot be read.
    void (*exifForPublishedCopy)(const unsigned char* data, std::size_t size, std::string* out);
};

/// Changes whenever MetadataTexts or ModuleFunctions change, so that a module left over from
/// another build is refused instead of misread.
inline constexpr int kModuleVersion = 1;
/// The module's file name, found through the programs' library search path.
inline constexpr const char* kModuleFile = "libgalvista-exiv2.so";
/// The function that hands out the module's ModuleFunctions.
inline constexpr const char* kModuleEntry = "galvista_exiv2_module";

}  // namespace galvista::exiv2

extern "C" const galvista::exiv2::ModuleFunctions* galvista_exiv2_module();
