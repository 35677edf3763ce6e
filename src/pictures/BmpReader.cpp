#include "pictures/BmpReader.h"

#include "imaging/BlockAverage.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace galvista {

namespace {

constexpr int kFileHeader = 14;
constexpr int kInfoHeader = 40;  // BITMAPINFOHEADER

uint32_t U16(const uchar* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}
uint32_t U32(const uchar* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

DecodedPicture Refused(const QString& reason) {
    DecodedPicture p;
    p.error = reason;
    return p;
}

// The layout of a plain BMP file, from its headers and its length.
struct PlainBmp {
    int width = 0;
    int64_t height = 0;
    bool topDown = false;
    int bpp = 3;
    uint32_t offset = 0;
    int64_t stride = 0;
    bool tooLarge = false;  ///< more pixels than any picture may have: refused
};

// What the headers say when the file is a plain BMP this reader takes (nothing otherwise); a
// picture beyond the pixel limit is taken, so that it is refused here with a reason.
std::optional<PlainBmp> PlainLayout(const QByteArray& head, int64_t fileSize) {
    if (head.size() < kFileHeader + kInfoHeader) return std::nullopt;
    const uchar* file = reinterpret_cast<const uchar*>(head.constData());
    const uchar* info = file + kFileHeader;
    PlainBmp bmp;
    bmp.offset = U32(file + 10);
    const uint32_t infoSize = U32(info);
    const int32_t width = int32_t(U32(info + 4));
    const int32_t rawHeight = int32_t(U32(info + 8));
    const uint32_t planes = U16(info + 12), bits = U16(info + 14), compression = U32(info + 16);
    if (file[0] != 'B' || file[1] != 'M' || planes != 1 || compression != 0) return std::nullopt;
    // 32-bit pixels with a larger header may carry alpha; those take the general reader.
    if (!(bits == 24 && infoSize >= kInfoHeader && infoSize <= 124) &&
        !(bits == 32 && infoSize == kInfoHeader))
        return std::nullopt;
    if (width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN) return std::nullopt;
    bmp.width = width;
    bmp.topDown = rawHeight < 0;
    bmp.height = bmp.topDown ? -int64_t(rawHeight) : int64_t(rawHeight);
    if (int64_t(width) * bmp.height > kMaxPicturePixels) {
        bmp.tooLarge = true;
        return bmp;
    }
    bmp.bpp = int(bits) / 8;
    bmp.stride = ((int64_t(width) * bits + 31) / 32) * 4;
    if (bmp.offset < kFileHeader + infoSize ||
        int64_t(bmp.offset) + bmp.stride * bmp.height > fileSize)
        return std::nullopt;
    return bmp;
}

}  // namespace

std::optional<QSize> PlainBmpSize(const QByteArray& head, qint64 fileSize) {
    const std::optional<PlainBmp> bmp = PlainLayout(head, fileSize);
    if (!bmp || bmp->tooLarge) return std::nullopt;
    return QSize(bmp->width, int(bmp->height));
}

std::optional<DecodedPicture> ReadPlainBmp(const QByteArray& data, const SizeRequest& minimumSize) {
    const std::optional<PlainBmp> bmp = PlainLayout(data, data.size());
    if (!bmp) return std::nullopt;
    const int width = bmp->width;
    const int64_t height = bmp->height;
    if (bmp->tooLarge) {
        return Refused(QStringLiteral("picture too large (%1 x %2)").arg(width).arg(height));
    }
    const bool topDown = bmp->topDown;
    const int bpp = bmp->bpp;
    const int64_t stride = bmp->stride;
    const uchar* head = reinterpret_cast<const uchar*>(data.constData());
    const uint32_t offset = bmp->offset;

    const int w = width, h = int(height);
    const QSize full(w, h);
    BlockAverage average(full, minimumSize ? minimumSize(full) : QSize());
    if (!average.ok()) return Refused(QStringLiteral("out of memory"));
    const uchar* pixels = head + offset;
    for (int r = 0; r < h; ++r) {
        // Pixels are blue, green, red (and one unused byte at 32 bits).
        average.AddRow(topDown ? r : h - 1 - r, pixels + size_t(r) * size_t(stride), bpp, 2, 1, 0);
    }
    DecodedPicture result;
    result.image = average.Result();
    result.fullSize = full;
    result.area = average.Area();
    return result;
}

}  // namespace galvista
