#include "imaging/DIBSection.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace galvista {

namespace {

// Larger bitmaps are refused as the platform refuses a bitmap it has no memory for.
constexpr int64_t kMaxBitmapBytes = int64_t(512) << 20;

// The drawing surface carries no state of its own here; its handle only says that one exists.
constexpr uintptr_t kSurfaceHandle = 1;

}  // namespace

bool cDIBSection::Create(int32_t lWidth, int32_t lHeight) {
    ClearUp();
    m_hDC = kSurfaceHandle;
    if (CreateDIB(m_hDC, lWidth, lHeight, m_hDib)) return true;
    m_hDC = 0;
    return false;
}

bool cDIBSection::CreateDIB(uintptr_t lhDC, int32_t lWidth, int32_t lHeight, uintptr_t& hDib) {
    m_header = BitmapInfoHeader{};
    m_header.biWidth = lWidth;
    m_header.biHeight = lHeight;
    hDib = 0;
    if (lhDC == 0 || lWidth <= 0 || lHeight <= 0) return false;
    const int64_t stride = (int64_t(lWidth) * 3 + 3) & ~int64_t(3);
    const int64_t bytes = stride * lHeight;
    if (bytes > kMaxBitmapBytes) return false;
    m_header.biSizeImage = uint32_t(bytes);
    m_buffer.reset(new (std::nothrow) uint8_t[size_t(bytes)]);
    if (!m_buffer) return false;
    // A fresh bitmap is black, padding included, so no byte of it is ever undefined.
    std::memset(m_buffer.get(), 0, size_t(bytes));
    m_bits = m_buffer.get();
    hDib = reinterpret_cast<uintptr_t>(m_bits);
    return hDib != 0;
}

void cDIBSection::CreateFromPicture(const QImage& picThis) {
    if (!Create(picThis.width(), picThis.height())) return;
    LoadPictureBlt(picThis, 0, 0, -1, -1, kSrcCopy);
}

void cDIBSection::LoadPictureBlt(const QImage& src, int32_t lSrcLeft, int32_t lSrcTop,
                                 int32_t lSrcWidth, int32_t lSrcHeight, uint32_t /*eRop*/) {
    if (!m_bits || src.isNull()) return;
    if (lSrcWidth < 0) lSrcWidth = Width();
    if (lSrcHeight < 0) lSrcHeight = Height();
    const QImage rgb =
        src.format() == QImage::Format_RGB888 ? src : src.convertToFormat(QImage::Format_RGB888);
    // Clip the rectangle to both the source and this bitmap.
    const int x0 = std::max(0, -lSrcLeft);
    const int y0 = std::max(0, -lSrcTop);
    const int w = std::min({lSrcWidth, Width(), rgb.width() - lSrcLeft});
    const int h = std::min({lSrcHeight, Height(), rgb.height() - lSrcTop});
    const int32_t stride = BytesPerScanLine();
    for (int y = y0; y < h; ++y) {
        const uchar* in = rgb.constScanLine(lSrcTop + y) + 3 * (lSrcLeft + x0);
        // Row y from the top lives at memory row Height - 1 - y.
        uint8_t* out = m_bits + int64_t(Height() - 1 - y) * stride + 3 * x0;
        for (int x = x0; x < w; ++x, in += 3, out += 3) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
    }
}

void cDIBSection::ClearUp() {
    m_buffer.reset();
    m_bits = nullptr;
    m_hDib = 0;
    m_hDC = 0;
}

}  // namespace galvista
