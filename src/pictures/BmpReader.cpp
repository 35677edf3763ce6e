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

}  // namespace

std::optional<DecodedPicture> ReadPlainBmp(const QByteArray& data, const SizeRequest& minimumSize) {
    if (data.size() < kFileHeader + kInfoHeader) return std::nullopt;
    const uchar* head = reinterpret_cast<const uchar*>(data.constData());
    const uchar* info = head + kFileHeader;
    const uint32_t offset = U32(head + 10);
    const uint32_t infoSize = U32(info);
    const int32_t width = int32_t(U32(info + 4));
    const int32_t rawHeight = int32_t(U32(info + 8));
    const uint32_t planes = U16(info + 12), bits = U16(info + 14), compression = U32(info + 16);
    if (head[0] != 'B' || head[1] != 'M' || planes != 1 || compression != 0) return std::nullopt;
    // 32-bit pixels with a larger header may carry alpha; those take the general reader.
    if (!(bits == 24 && infoSize >= kInfoHeader && infoSize <= 124) &&
        !(bits == 32 && infoSize == kInfoHeader))
        return std::nullopt;
    if (width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN) return std::nullopt;
    const bool topDown = rawHeight < 0;
    const int64_t height = topDown ? -int64_t(rawHeight) : int64_t(rawHeight);
    if (int64_t(width) * height > kMaxPicturePixels) {
        return Refused(QStringLiteral("picture too large (%1 x %2)").arg(width).arg(height));
    }
    const int bpp = int(bits) / 8;
    const int64_t stride = ((int64_t(width) * bits + 31) / 32) * 4;
    if (offset < kFileHeader + infoSize || int64_t(offset) + stride * height > data.size())
        return std::nullopt;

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
