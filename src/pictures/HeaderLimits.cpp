#include "pictures/HeaderLimits.h"

#include <algorithm>
#include <cstring>

#include "pictures/PictureDecoder.h"

namespace galvista {

namespace {

uint32_t Le16(const QByteArray& d, qsizetype at) {
    return uint32_t(uchar(d[at])) | uint32_t(uchar(d[at + 1])) << 8;
}

uint32_t Le32(const QByteArray& d, qsizetype at) {
    return Le16(d, at) | Le16(d, at + 2) << 16;
}

// The most pixels one byte of compressed data can describe, where the picture is not cheap
// anyway. LZW turns a code of at least 9 bits into at most 4096 pixels. BMP's run-length coding
// turns two bytes into at most 255 pixels; its jumps can skip more, which real files use for
// transparent parts, so it is allowed a few times that.
constexpr qint64 kLzwPixelsPerByte = 4096;
constexpr qint64 kRunLengthPixelsPerByte = 1024;

QString Justified(qint64 pixels, qint64 dataBytes, qint64 pixelsPerByte) {
    if (pixels <= kFreePixels || pixels <= dataBytes * pixelsPerByte) return {};
    return QStringLiteral("damaged: too little data for its size");
}

QtPictureHeader CheckBmp(const QByteArray& d) {
    QtPictureHeader h;
    const qint64 fileSize = d.size();
    if (fileSize < 26 || d[0] != 'B' || d[1] != 'M') return h;  // the decoder says what it is
    const qint64 offset = Le32(d, 10);
    const uint32_t infoSize = Le32(d, 14);
    qint64 width = 0, height = 0;
    uint32_t bits = 0, compression = 0;
    if (infoSize == 12) {  // the old OS/2 header: 16-bit sides
        width = Le16(d, 18);
        height = Le16(d, 20);
        bits = Le16(d, 24);
    } else if (infoSize >= 40 && fileSize >= 34) {
        width = qint32(Le32(d, 18));
        height = std::abs(qint64(qint32(Le32(d, 22))));
        bits = Le16(d, 28);
        compression = Le32(d, 30);
    } else {
        return h;
    }
    if (width <= 0 || height <= 0) return h;
    h.size = QSize(int(std::min<qint64>(width, INT_MAX)), int(std::min<qint64>(height, INT_MAX)));
    h.error = CheckPictureSides(width, height);
    if (!h.error.isEmpty()) return h;
    const qint64 pixels = width * height;
    const qint64 available = std::max<qint64>(0, fileSize - offset);
    if (offset > fileSize) {
        h.error = QStringLiteral("truncated");
        return h;
    }
    const bool runLength = compression == 1 || compression == 2;
    const bool plain = compression == 0 || compression == 3 || compression == 6;
    if (plain && bits > 0 && bits <= 32) {
        const qint64 stride = (width * bits + 31) / 32 * 4;
        // Some writers leave out the padding of the last row; no pixel is missing then.
        const qint64 needed = stride * (height - 1) + (width * bits + 7) / 8;
        if (available < needed) h.error = QStringLiteral("truncated");
    } else if (runLength) {
        h.error = Justified(pixels, available, kRunLengthPixelsPerByte);
    }
    return h;
}

// Skips the data sub-blocks that follow at; returns the position after the terminator and adds
// their payload to bytes, or -1 when the file ends first.
qsizetype SkipSubBlocks(const QByteArray& d, qsizetype at, qint64* bytes) {
    while (at < d.size()) {
        const int n = uchar(d[at++]);
        if (n == 0) return at;
        at += n;
        if (bytes) *bytes += n;
    }
    return -1;
}

QtPictureHeader CheckGif(const QByteArray& d) {
    QtPictureHeader h;
    if (d.size() < 13 || !d.startsWith("GIF")) return h;
    const qint64 screenW = Le16(d, 6), screenH = Le16(d, 8);
    qsizetype at = 13;
    const uchar flags = uchar(d[10]);
    if (flags & 0x80) at += 3 * (qsizetype(2) << (flags & 7));
    // The first frame, which is what is published.
    qint64 frameRight = 0, frameBottom = 0, dataBytes = 0;
    bool sawFrame = false;
    while (at >= 0 && at < d.size() && !sawFrame) {
        const uchar block = uchar(d[at++]);
        if (block == 0x21) {  // extension: label, then sub-blocks
            at = at + 1 < d.size() ? SkipSubBlocks(d, at + 1, nullptr) : -1;
        } else if (block == 0x2C) {
            if (at + 9 > d.size()) break;
            frameRight = qint64(Le16(d, at)) + Le16(d, at + 4);
            frameBottom = qint64(Le16(d, at + 2)) + Le16(d, at + 6);
            const uchar local = uchar(d[at + 8]);
            at += 9;
            if (local & 0x80) at += 3 * (qsizetype(2) << (local & 7));
            at += 1;  // LZW code size
            if (at < d.size()) SkipSubBlocks(d, at, &dataBytes);
            sawFrame = true;
        } else {
            break;
        }
    }
    // The decoder paints the first frame onto the logical screen, grown to hold the frame.
    const qint64 width = std::max(screenW, frameRight), height = std::max(screenH, frameBottom);
    if (width <= 0 || height <= 0) return h;
    h.size = QSize(int(width), int(height));
    h.error = CheckPictureSides(width, height);
    if (h.error.isEmpty()) h.error = Justified(width * height, dataBytes, kLzwPixelsPerByte);
    return h;
}
}  // namespace

QString CheckPictureSides(qint64 width, qint64 height) {
    const QString size = QStringLiteral("(%1 x %2)").arg(width).arg(height);
    if (width <= 0 || height <= 0) return QStringLiteral("invalid picture size");
    if (width > kMaxPictureSide || height > kMaxPictureSide || width * height > kMaxPicturePixels)
        return QStringLiteral("picture too large ") + size;
    if (std::max(width, height) > kMaxAspectRatio * std::min(width, height))
        return QStringLiteral("picture too narrow for a thumbnail ") + size;
    return {};
}

namespace {

uint32_t BigEndian32(const uchar* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

uint32_t Little24(const uchar* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
}

// The size in a PNG's IHDR, which must come first.
QtPictureHeader CheckPng(const QByteArray& d) {
    QtPictureHeader h;
    const auto* u = reinterpret_cast<const uchar*>(d.constData());
    if (d.size() < 33 || std::memcmp(u, "\x89PNG\r\n\x1a\n", 8) != 0 ||
        std::memcmp(u + 12, "IHDR", 4) != 0) {
        h.error = QStringLiteral("not a PNG file");
        return h;
    }
    const qint64 width = BigEndian32(u + 16), height = BigEndian32(u + 20);
    h.error = CheckPictureSides(width, height);
    if (!h.error.isEmpty()) return h;
    // Deflate packs at most 1032 bytes into one, and a pixel takes at least one bit.
    if (width * height > kFreePixels && qint64(d.size()) * 1032 * 8 < width * height) {
        h.error = QStringLiteral("the file is too short for its picture size (%1 x %2)")
                      .arg(width)
                      .arg(height);
        return h;
    }
    h.size = QSize(int(width), int(height));
    return h;
}

// The size in a WebP's first chunk: VP8 (lossy), VP8L (lossless) or VP8X (extended).
QtPictureHeader CheckWebp(const QByteArray& d) {
    QtPictureHeader h;
    const auto* u = reinterpret_cast<const uchar*>(d.constData());
    if (d.size() < 30 || std::memcmp(u, "RIFF", 4) != 0 || std::memcmp(u + 8, "WEBP", 4) != 0) {
        h.error = QStringLiteral("not a WebP file");
        return h;
    }
    qint64 width = 0, height = 0;
    if (std::memcmp(u + 12, "VP8X", 4) == 0) {
        width = qint64(Little24(u + 24)) + 1;
        height = qint64(Little24(u + 27)) + 1;
    } else if (std::memcmp(u + 12, "VP8L", 4) == 0 && u[20] == 0x2F) {
        const uint32_t bits = uint32_t(u[21]) | (uint32_t(u[22]) << 8) | (uint32_t(u[23]) << 16) |
                              (uint32_t(u[24]) << 24);
        width = qint64(bits & 0x3FFF) + 1;
        height = qint64((bits >> 14) & 0x3FFF) + 1;
    } else if (std::memcmp(u + 12, "VP8 ", 4) == 0 && u[23] == 0x9D && u[24] == 0x01 &&
               u[25] == 0x2A) {
        width = (u[26] | (u[27] << 8)) & 0x3FFF;
        height = (u[28] | (u[29] << 8)) & 0x3FFF;
    } else {
        h.error = QStringLiteral("not a WebP file");
        return h;
    }
    h.error = CheckPictureSides(width, height);
    if (h.error.isEmpty()) h.size = QSize(int(width), int(height));
    return h;
}

}  // namespace

QtPictureHeader CheckQtPictureHeader(const QByteArray& data, const QByteArray& format) {
    if (format == "bmp") return CheckBmp(data);
    if (format == "gif") return CheckGif(data);
    if (format == "png") return CheckPng(data);
    if (format == "webp") return CheckWebp(data);
    return {};
}

}  // namespace galvista
