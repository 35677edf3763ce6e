#include "generation/BmpReader.h"

#include <QFile>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace galvista {

namespace {

constexpr int kFileHeader = 14;
constexpr int kInfoHeader = 40;  // BITMAPINFOHEADER
// Column sums are 32-bit: at most this many rows of 255 go into one block.
constexpr int kMaxBlockRows = 1 << 24;
// Rows read from the file at a time: about this many bytes.
constexpr qint64 kChunkBytes = 1 << 20;

uint32_t U16(const uchar* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}
uint32_t U32(const uchar* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Adds one row into the column sums; written so that the compiler vectorises it.
void AddRow(uint32_t* __restrict sums, const uchar* __restrict row, size_t n) {
    for (size_t i = 0; i < n; ++i) sums[i] += row[i];
}

DecodedPicture Refused(const QString& reason) {
    DecodedPicture p;
    p.error = reason;
    return p;
}

}  // namespace

std::optional<DecodedPicture> ReadPlainBmp(const QString& path, const SizeRequest& minimumSize) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;  // the general reader says why
    uchar head[kFileHeader + kInfoHeader];
    if (file.read(reinterpret_cast<char*>(head), sizeof head) != qint64(sizeof head))
        return std::nullopt;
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
    if (offset < kFileHeader + infoSize || int64_t(offset) + stride * height > file.size())
        return std::nullopt;

    const int w = width, h = int(height);
    const QSize full(w, h);
    const QSize want = minimumSize ? minimumSize(full) : QSize();
    const int kx = want.isEmpty() ? 1 : std::max(1, w / std::max(1, want.width()));
    const int ky =
        want.isEmpty() ? 1 : std::clamp(h / std::max(1, want.height()), 1, kMaxBlockRows);
    const int bw = (w + kx - 1) / kx, bh = (h + ky - 1) / ky;

    DecodedPicture result;
    result.image = QImage(bw, bh, QImage::Format_RGB888);
    if (result.image.isNull()) return Refused(QStringLiteral("out of memory"));
    result.fullSize = full;
    result.area = QRectF(0, 0, double(w) / kx, double(h) / ky);

    const size_t rowBytes = size_t(w) * size_t(bpp);
    std::vector<uint32_t> sums(rowBytes, 0);
    const int chunkRows = int(std::clamp<int64_t>(kChunkBytes / stride, 1, h));
    std::vector<uchar> chunk(size_t(chunkRows) * size_t(stride));
    if (!file.seek(offset)) return Refused(file.errorString());

    // Rows come in file order (bottom first unless top-down); blocks are laid from the top, so
    // the block of the last rows may be part-filled. A block is written out once its rows are in.
    int block = -1, rowsIn = 0;
    auto flush = [&] {
        const int rows = std::min(ky, h - block * ky);
        uchar* o = result.image.scanLine(block);
        for (int ox = 0; ox < bw; ++ox, o += 3) {
            const int x0 = ox * kx, cols = std::min(kx, w - x0);
            uint64_t sb = 0, sg = 0, sr = 0;
            const uint32_t* s = sums.data() + size_t(x0) * size_t(bpp);
            for (int i = 0; i < cols; ++i, s += bpp) {
                sb += s[0];
                sg += s[1];
                sr += s[2];
            }
            const uint64_t count = uint64_t(cols) * uint64_t(rows);
            o[0] = uchar((sr + count / 2) / count);
            o[1] = uchar((sg + count / 2) / count);
            o[2] = uchar((sb + count / 2) / count);
        }
        std::fill(sums.begin(), sums.end(), 0u);
        rowsIn = 0;
    };
    for (int fileRow = 0; fileRow < h; fileRow += chunkRows) {
        const int n = std::min(chunkRows, h - fileRow);
        const qint64 bytes = qint64(n) * stride;
        if (file.read(reinterpret_cast<char*>(chunk.data()), bytes) != bytes) {
            // The file was long enough a moment ago: it changed or the read failed.
            return Refused(QStringLiteral("truncated"));
        }
        for (int i = 0; i < n; ++i) {
            const int r = fileRow + i;
            const int y = topDown ? r : h - 1 - r;
            const uchar* in = chunk.data() + size_t(i) * size_t(stride);
            if (kx == 1 && ky == 1) {  // full size: only the channel order changes
                uchar* o = result.image.scanLine(y);
                for (int x = 0; x < w; ++x, in += bpp, o += 3) {
                    o[0] = in[2];
                    o[1] = in[1];
                    o[2] = in[0];
                }
                continue;
            }
            if (y / ky != block) {
                if (block >= 0) flush();
                block = y / ky;
            }
            AddRow(sums.data(), in, rowBytes);
            ++rowsIn;
        }
    }
    if (block >= 0 && rowsIn > 0) flush();
    return result;
}

}  // namespace galvista
