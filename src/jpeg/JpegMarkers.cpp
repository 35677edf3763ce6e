/*
 * Walks a JPEG's opening segments in memory. Start checks for SOI and places the position after
 * it; each Next then returns one segment and moves past its payload, setting cut when the data
 * ends inside a segment.
 */
#include "jpeg/JpegMarkers.h"

namespace galvista {

bool JpegSegmentReader::Start() {
    m_pos = 0;
    m_cut = false;
    if (m_size < 2 || m_data[0] != jpeg_marker::kFill || m_data[1] != jpeg_marker::kSOI)
        return false;
    m_pos = 2;
    return true;
}

std::optional<JpegSegment> JpegSegmentReader::Next() {
    m_cut = false;
    // Markers may be padded with any number of fill bytes.
    if (m_pos >= m_size || m_data[m_pos] != jpeg_marker::kFill) {
        m_cut = m_pos >= m_size;
        return std::nullopt;
    }
    size_t at = m_pos + 1;
    while (at < m_size && m_data[at] == jpeg_marker::kFill) ++at;
    if (at >= m_size) {
        m_cut = true;
        return std::nullopt;
    }
    JpegSegment segment;
    segment.marker = m_data[at];
    ++at;
    if (IsStandaloneMarker(segment.marker)) {
        segment.payloadAt = at;
        m_pos = at;
        return segment;
    }
    // The length takes two bytes, so data ending before them is cut rather than damaged.
    if (at + 2 > m_size) {
        m_cut = true;
        return std::nullopt;
    }
    const size_t length = size_t(m_data[at]) << 8 | m_data[at + 1];
    // A length below 2 cannot cover its own two bytes; reading stops here with cut left false.
    if (length < 2) return std::nullopt;
    segment.payloadAt = at + 2;
    segment.payloadLength = length - 2;
    if (segment.payloadAt + segment.payloadLength > m_size) {
        m_cut = true;
        return std::nullopt;
    }
    m_pos = segment.payloadAt + segment.payloadLength;
    return segment;
}

}  // namespace galvista
