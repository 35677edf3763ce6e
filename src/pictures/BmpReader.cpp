#include "pictures/BmpReader.h"

#include "imaging/AlphaOnWhite.h"
#include "imaging/BlockAverage.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace galvista {

namespace {

constexpr int kFileHeader = 14;
constexpr int kCoreHeader = 12;  // BITMAPCOREHEADER (OS/2 1.x): 16-bit sides, 3-byte palette
constexpr int kInfoHeader = 40;  // BITMAPINFOHEADER

enum Compression : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3, kAlphaBitfields = 6 };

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

// One channel of a packed pixel: its bits under mask, scaled so that all ones is 255.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;  // the channel's largest value, mask >> shift

    static Channel Of(uint32_t mask) {
        Channel c;
        c.mask = mask;
        if (mask == 0) return c;
        c.shift = std::countr_zero(mask);
        c.max = mask >> c.shift;
        return c;
    }
    // Contiguous masks of at most 16 bits, as every writer makes them.
    bool usable() const { return mask == 0 || (max <= 0xFFFF && ((max + 1) & max) == 0); }
    uchar Of8(uint32_t pixel) const {
        if (max == 0) return 0;
        const uint32_t v = (pixel & mask) >> shift;
        return uchar((uint64_t(v) * 255 + max / 2) / max);
    }
};

// What the headers say, checked; the pixels are read by Read below.
struct Layout {
    int width = 0, height = 0;
    bool topDown = false;
    int bits = 0;
    uint32_t compression = kRgb;
    uint32_t offset = 0;
    std::array<uchar, 256 * 3> palette{};  // RGB; entries the file lacks are black
    Channel red, green, blue, alpha;
};

// Reads the headers; false when the file is of a kind left to the general reader.
bool ReadLayout(const uchar* d, size_t size, Layout& l) {
    if (size < kFileHeader + 16 || d[0] != 'B' || d[1] != 'M') return false;
    l.offset = U32(d + 10);
    const uchar* info = d + kFileHeader;
    const uint32_t infoSize = U32(info);
    uint32_t planes = 0, colours = 0;
    int paletteEntry = 4;
    if (infoSize == kCoreHeader) {
        l.width = int(U16(info + 4));
        l.height = int(U16(info + 6));
        planes = U16(info + 8);
        l.bits = int(U16(info + 10));
        paletteEntry = 3;
    } else if (infoSize == 40 || infoSize == 52 || infoSize == 56 || infoSize == 108 ||
               infoSize == 124) {
        if (size < kFileHeader + infoSize) return false;
        const int32_t w = int32_t(U32(info + 4)), h = int32_t(U32(info + 8));
        if (w <= 0 || h == 0 || h == INT32_MIN) return false;
        l.width = w;
        l.topDown = h < 0;
        l.height = h < 0 ? -h : h;
        planes = U16(info + 12);
        l.bits = int(U16(info + 14));
        l.compression = U32(info + 16);
        colours = U32(info + 32);
    } else {
        return false;
    }
    if (planes != 1 || l.width <= 0 || l.height <= 0) return false;
    const size_t headerEnd = kFileHeader + infoSize;
    // The channel masks: in the header from 52 bytes on, after a 40-byte one otherwise.
    uint32_t masks[4] = {0, 0, 0, 0};
    size_t paletteAt = headerEnd;
    switch (l.compression) {
        case kRgb:
            if (l.bits == 16) {
                masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
            } else if (l.bits == 24 || l.bits == 32) {
                masks[0] = 0xFF0000, masks[1] = 0x00FF00, masks[2] = 0x0000FF;
            } else if (l.bits != 1 && l.bits != 4 && l.bits != 8) {
                return false;
            }
            break;
        case kRle8:
            if (l.bits != 8 || l.topDown) return false;
            break;
        case kRle4:
            if (l.bits != 4 || l.topDown) return false;
            break;
        case kBitfields:
        case kAlphaBitfields: {
            if (l.bits != 16 && l.bits != 32) return false;
            const int count = l.compression == kAlphaBitfields ? 4 : 3;
            if (infoSize == kInfoHeader) {
                if (size < headerEnd + size_t(4 * count)) return false;
                for (int i = 0; i < count; ++i) masks[i] = U32(d + headerEnd + 4 * size_t(i));
                paletteAt += size_t(4 * count);
            } else {
                for (int i = 0; i < 3; ++i) masks[i] = U32(info + 40 + 4 * i);
            }
            if (infoSize >= 56) masks[3] = U32(info + 52);
            break;
        }
        default:
            return false;  // embedded JPEG or PNG, Huffman, 24-bit RLE
    }
    l.red = Channel::Of(masks[0]);
    l.green = Channel::Of(masks[1]);
    l.blue = Channel::Of(masks[2]);
    l.alpha = Channel::Of(masks[3]);
    for (const Channel& c : {l.red, l.green, l.blue, l.alpha})
        if (!c.usable()) return false;
    if (l.bits <= 8) {
        const size_t most = size_t(1) << l.bits;
        size_t count = colours == 0 || colours > most ? most : colours;
        // The palette ends where the pixels begin, whatever the header says of its length.
        if (l.offset < paletteAt) return false;
        count = std::min(count, (size_t(l.offset) - paletteAt) / size_t(paletteEntry));
        if (paletteAt + count * size_t(paletteEntry) > size) return false;
        for (size_t i = 0; i < count; ++i) {
            const uchar* e = d + paletteAt + i * size_t(paletteEntry);
            l.palette[i * 3] = e[2];
            l.palette[i * 3 + 1] = e[1];
            l.palette[i * 3 + 2] = e[0];
        }
    }
    return l.offset >= headerEnd && l.offset < size;
}

// Turns one row of packed pixels into RGB (stride bytes at row, bounded by end).
class RowReader {
  public:
    explicit RowReader(const Layout& l) : l_(l) {
        // Sixteen-bit pixels: one lookup per channel byte pair would do; the masks are applied
        // per pixel instead, which is fast enough and keeps one path for 16 and 32 bits.
    }

    void Unpack(const uchar* row, uchar* rgb) const {
        const int w = l_.width;
        switch (l_.bits) {
            case 1:
            case 4:
            case 8: {
                const int perByte = 8 / l_.bits;
                const uint32_t mask = (1u << l_.bits) - 1;
                for (int x = 0; x < w; ++x, rgb += 3) {
                    const int shift = (perByte - 1 - x % perByte) * l_.bits;
                    const size_t i = (uint32_t(row[x / perByte]) >> shift) & mask;
                    std::memcpy(rgb, l_.palette.data() + i * 3, 3);
                }
                break;
            }
            case 24:
                for (int x = 0; x < w; ++x, rgb += 3, row += 3) {
                    rgb[0] = row[2];
                    rgb[1] = row[1];
                    rgb[2] = row[0];
                }
                break;
            default: {
                const int bpp = l_.bits / 8;
                for (int x = 0; x < w; ++x, rgb += 3, row += bpp) {
                    const uint32_t p = bpp == 2 ? U16(row) : U32(row);
                    uchar r = l_.red.Of8(p), g = l_.green.Of8(p), b = l_.blue.Of8(p);
                    if (useAlpha_) {
                        // Straight alpha laid on the window colour (white).
                        const int a = l_.alpha.Of8(p);
                        r = OnWhite(r, a);
                        g = OnWhite(g, a);
                        b = OnWhite(b, a);
                    }
                    rgb[0] = r;
                    rgb[1] = g;
                    rgb[2] = b;
                }
                break;
            }
        }
    }

    // Many programs write an alpha mask and never fill that channel in: a picture transparent
    // everywhere would be a blank page, so its alpha counts only when some pixel is not 0.
    void DecideAlpha(const uchar* pixels, int64_t stride) {
        useAlpha_ = false;
        if (l_.alpha.mask == 0) return;
        const int bpp = l_.bits / 8;
        for (int y = 0; y < l_.height; ++y) {
            const uchar* row = pixels + y * stride;
            for (int x = 0; x < l_.width; ++x, row += bpp) {
                const uint32_t p = bpp == 2 ? U16(row) : U32(row);
                if (p & l_.alpha.mask) {
                    useAlpha_ = true;
                    return;
                }
            }
        }
    }

  private:
    const Layout& l_;
    bool useAlpha_ = false;
};

// Run-length coded pixels (8 or 4 bits), bottom-up, decoded a row at a time. Pixels the runs
// never reach (jumps, rows after the end, data cut short) are palette entry 0.
bool ReadRunLength(const Layout& l, const uchar* p, const uchar* end, BlockAverage& average) {
    const int w = l.width, h = l.height;
    std::vector<uchar> index(size_t(w), 0);
    std::vector<uchar> rgb(size_t(w) * 3);
    int y = 0, x = 0;
    auto flushRow = [&] {
        uchar* o = rgb.data();
        for (int i = 0; i < w; ++i, o += 3)
            std::memcpy(o, l.palette.data() + index[size_t(i)] * 3, 3);
        average.AddRow(h - 1 - y, rgb.data(), 3, 0, 1, 2);
        std::fill(index.begin(), index.end(), uchar(0));
        ++y;
        x = 0;
    };
    auto put = [&](int value) {
        if (x < w) index[size_t(x)] = uchar(value);
        ++x;
    };
    const bool four = l.bits == 4;
    while (y < h && end - p >= 2) {
        const int n = p[0], c = p[1];
        p += 2;
        if (n > 0) {
            const int count = std::min(n, w - std::min(x, w));
            if (!four) {
                std::memset(index.data() + std::min(x, w), c, size_t(count));
                x += n;
            } else {
                for (int i = 0; i < n; ++i) put((i & 1) ? (c & 15) : (c >> 4));
            }
            continue;
        }
        if (c == 0) {  // end of row
            flushRow();
        } else if (c == 1) {  // end of picture
            break;
        } else if (c == 2) {  // jump right and up
            if (end - p < 2) break;
            const int dx = p[0], dy = p[1];
            p += 2;
            for (int i = 0; i < dy && y < h; ++i) {
                const int keep = x;
                flushRow();
                x = keep;
            }
            x += dx;
        } else {  // c pixels as they are, padded to a whole 16-bit word
            const int bytes = four ? (c + 1) / 2 : c;
            if (end - p < bytes) break;
            for (int i = 0; i < c; ++i)
                put(four ? ((i & 1) ? (p[i / 2] & 15) : (p[i / 2] >> 4)) : p[i]);
            p += bytes + (bytes & 1);
        }
    }
    while (y < h) flushRow();
    return true;
}

}  // namespace

std::optional<QSize> PlainBmpSize(const QByteArray& head, qint64 fileSize) {
    Layout l;
    if (!ReadLayout(reinterpret_cast<const uchar*>(head.constData()), size_t(head.size()), l) ||
        int64_t(l.width) * l.height > kMaxPicturePixels)
        return std::nullopt;
    const int64_t stride = ((int64_t(l.width) * l.bits + 31) / 32) * 4;
    if (l.compression != kRle8 && l.compression != kRle4 &&
        int64_t(l.offset) + stride * (l.height - 1) + (int64_t(l.width) * l.bits + 7) / 8 >
            fileSize)
        return std::nullopt;
    return QSize(l.width, l.height);
}

std::optional<DecodedPicture> ReadPlainBmp(const QByteArray& data, const SizeRequest& minimumSize) {
    const uchar* d = reinterpret_cast<const uchar*>(data.constData());
    const size_t size = size_t(data.size());
    Layout l;
    if (!ReadLayout(d, size, l)) return std::nullopt;
    if (int64_t(l.width) * l.height > kMaxPicturePixels) {
        return Refused(QStringLiteral("picture too large (%1 x %2)").arg(l.width).arg(l.height));
    }
    const bool runLength = l.compression == kRle8 || l.compression == kRle4;
    const int64_t stride = ((int64_t(l.width) * l.bits + 31) / 32) * 4;
    // Uncompressed pixels must all be there (some writers leave out the last row's padding).
    if (!runLength &&
        int64_t(l.offset) + stride * (l.height - 1) + (int64_t(l.width) * l.bits + 7) / 8 >
            int64_t(size))
        return std::nullopt;

    const QSize full(l.width, l.height);
    BlockAverage average(full, minimumSize ? minimumSize(full) : QSize());
    if (!average.ok()) return Refused(QStringLiteral("out of memory"));
    const uchar* pixels = d + l.offset;
    if (runLength) {
        ReadRunLength(l, pixels, d + size, average);
    } else if (l.bits == 24 || (l.bits == 32 && l.red.mask == 0xFF0000 && l.green.mask == 0xFF00 &&
                                l.blue.mask == 0xFF && l.alpha.mask == 0)) {
        // Blue, green, red (and one unused byte at 32 bits): summed as they are.
        for (int r = 0; r < l.height; ++r) {
            average.AddRow(l.topDown ? r : l.height - 1 - r, pixels + size_t(r) * size_t(stride),
                           l.bits / 8, 2, 1, 0);
        }
    } else {
        RowReader reader(l);
        if (l.bits >= 16) reader.DecideAlpha(pixels, stride);
        std::vector<uchar> rgb(size_t(l.width) * 3);
        for (int r = 0; r < l.height; ++r) {
            reader.Unpack(pixels + size_t(r) * size_t(stride), rgb.data());
            average.AddRow(l.topDown ? r : l.height - 1 - r, rgb.data(), 3, 0, 1, 2);
        }
    }
    DecodedPicture result;
    result.image = average.Result();
    result.fullSize = full;
    result.area = average.Area();
    return result;
}

}  // namespace galvista
