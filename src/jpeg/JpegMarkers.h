#pragma once

// The markers of a JPEG file by name, and the one reader of the segments that open a file.

#include <QtGlobal>

#include <cstddef>
#include <optional>

namespace galvista {

/// The second byte of each marker (the first is 0xFF) that the program looks at.
namespace jpeg_marker {
inline constexpr unsigned char kTEM = 0x01;   ///< temporary, no length
inline constexpr unsigned char kSOF0 = 0xC0;  ///< frame headers SOF0..SOF15, with exceptions:
inline constexpr unsigned char kSOF15 = 0xCF;
inline constexpr unsigned char kDHT = 0xC4;   ///< Huffman tables
inline constexpr unsigned char kJPG = 0xC8;   ///< reserved for extensions
inline constexpr unsigned char kDAC = 0xCC;   ///< arithmetic conditioning
inline constexpr unsigned char kRST0 = 0xD0;  ///< restarts RST0..RST7, no length
inline constexpr unsigned char kRST7 = 0xD7;
inline constexpr unsigned char kSOI = 0xD8;    ///< start of image, no length
inline constexpr unsigned char kEOI = 0xD9;    ///< end of image, no length
inline constexpr unsigned char kSOS = 0xDA;    ///< start of scan; entropy-coded data follows
inline constexpr unsigned char kDQT = 0xDB;    ///< quantisation tables
inline constexpr unsigned char kDNL = 0xDC;    ///< number of lines
inline constexpr unsigned char kDRI = 0xDD;    ///< restart interval
inline constexpr unsigned char kAPP0 = 0xE0;   ///< application segments APP0..APP15 (JFIF, EXIF
inline constexpr unsigned char kAPP15 = 0xEF;  ///< in APP1, ICC in APP2, our stamp in APP10)
inline constexpr unsigned char kCOM = 0xFE;    ///< comment
inline constexpr unsigned char kFill = 0xFF;   ///< a fill byte before a marker
}  // namespace jpeg_marker

/// A frame header (SOF0..SOF15 but DHT, JPG and DAC): the picture's size and components.
constexpr bool IsFrameMarker(unsigned char m) {
    using namespace jpeg_marker;
    return m >= kSOF0 && m <= kSOF15 && m != kDHT && m != kJPG && m != kDAC;
}

/// A frame header of a progressive file (SOF2, SOF6, SOF10, SOF14).
constexpr bool IsProgressiveFrame(unsigned char m) {
    return IsFrameMarker(m) && (m & 3) == 2;
}

/// A restart marker (RST0..RST7).
constexpr bool IsRestartMarker(unsigned char m) {
    return m >= jpeg_marker::kRST0 && m <= jpeg_marker::kRST7;
}

/// A marker that stands alone, without a length: TEM, RST0..RST7, SOI, EOI.
constexpr bool IsStandaloneMarker(unsigned char m) {
    using namespace jpeg_marker;
    return m == kTEM || IsRestartMarker(m) || m == kSOI || m == kEOI;
}

/// An application segment (APP0..APP15) or a comment: what a file may open with.
constexpr bool IsApplicationMarker(unsigned char m) {
    using namespace jpeg_marker;
    return (m >= kAPP0 && m <= kAPP15) || m == kCOM;
}

/// One segment of a JPEG file.
struct JpegSegment {
    unsigned char marker = 0;
    size_t payloadAt = 0;      ///< where the payload starts: after the marker and its length
    size_t payloadLength = 0;  ///< 0 for a marker without a length
};

/// Reads the segments of a JPEG in memory one after another from its start, as a header walker
/// wants them: fill bytes before a marker are passed over; a marker without a length (TEM, RST,
/// EOI) is a segment of no payload; SOS is returned like any other and a walker stops there (the
/// entropy-coded data that follows is not segments). Every walker of a file's segments reads
/// through here.
class JpegSegmentReader {
  public:
    JpegSegmentReader(const unsigned char* data, size_t size) : m_data(data), m_size(size) {}

    /// True when the data opens with SOI; the segments follow it.
    bool Start();

    /// The next segment, or nothing: at the end of the data, where a byte other than a marker
    /// stands, when a length is below 2, or when a segment's payload runs past the end of the
    /// data (then cut() is true: more of the file would hold it).
    std::optional<JpegSegment> Next();

    /// Whether the last Next() found the data ending inside a segment.
    bool cut() const { return m_cut; }

  private:
    const unsigned char* m_data;
    size_t m_size;
    size_t m_pos = 0;
    bool m_cut = false;
};

}  // namespace galvista
