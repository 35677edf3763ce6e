#include "imaging/Resample.h"

#include "imaging/AlphaOnWhite.h"
#include "imaging/BlockAverage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace galvista {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kLobes = 3;
// The box reduction stops at this many times the result, so the filter still has room to be
// sharp (a picture averaged right down to the result's size comes out soft).
constexpr double kBoxGap = 2.0;
// Rows per strip when a source of another format is converted on the way.
constexpr int kStripRows = 32;

double Lanczos(double x) {
    x = std::fabs(x);
    if (x < 1e-9) return 1.0;
    if (x >= kLobes) return 0.0;
    const double px = kPi * x;
    return kLobes * std::sin(px) * std::sin(px / kLobes) / (px * px);
}

// The filter along one axis: for every result position, the first source index and its weights
// (summing to 1), plus the two source samples it lies between (for the clamp when enlarging).
struct Axis {
    int taps = 0;  // weights per position; positions with fewer are padded with zeros
    std::vector<int> first;
    std::vector<float> weights;  // taps per position
    std::vector<int> below, above;
    bool enlarging = false;
};

// srcSize samples of which those from offset to offset + extent are real; dstSize results spread
// over that part.
Axis MakeAxis(int srcSize, double offset, double extent, int dstSize) {
    Axis a;
    const double scale = dstSize / extent;
    const double stretch = scale < 1.0 ? 1.0 / scale : 1.0;
    const double support = kLobes * stretch;
    a.enlarging = scale > 1.0;
    a.taps = std::min(srcSize, int(std::ceil(2 * support)) + 1);
    a.first.resize(size_t(dstSize));
    a.below.resize(size_t(dstSize));
    a.above.resize(size_t(dstSize));
    a.weights.assign(size_t(dstSize) * size_t(a.taps), 0.0f);
    std::vector<double> w(size_t(a.taps));
    for (int i = 0; i < dstSize; ++i) {
        const double centre = offset + (i + 0.5) / scale - 0.5;
        int lo = std::max(int(std::floor(centre - support)) + 1, 0);
        int hi = std::min(int(std::ceil(centre + support)) - 1, srcSize - 1);
        if (hi < lo) lo = hi = std::clamp(int(std::lround(centre)), 0, srcSize - 1);
        // Rounding can give one tap more than the table holds; the outermost weighs ~0.
        if (hi - lo + 1 > a.taps) {
            if (centre - lo > hi - centre)
                lo = hi - a.taps + 1;
            else
                hi = lo + a.taps - 1;
        }
        // Near the edges the window may have to slide to stay inside the source.
        const int start = std::clamp(lo, 0, srcSize - a.taps);
        double sum = 0;
        for (int k = 0; k < a.taps; ++k) {
            const int s = start + k;
            w[size_t(k)] = (s >= lo && s <= hi) ? Lanczos((s - centre) / stretch) : 0.0;
            sum += w[size_t(k)];
        }
        if (std::fabs(sum) < 1e-12) {
            std::fill(w.begin(), w.end(), 0.0);
            w[size_t(std::clamp(int(std::lround(centre)), start, start + a.taps - 1) - start)] =
                1.0;
            sum = 1.0;
        }
        a.first[size_t(i)] = start;
        float* out = a.weights.data() + size_t(i) * size_t(a.taps);
        for (int k = 0; k < a.taps; ++k) out[k] = float(w[size_t(k)] / sum);
        const int b = std::clamp(int(std::floor(centre)), 0, srcSize - 1);
        a.below[size_t(i)] = b;
        a.above[size_t(i)] = std::min(b + 1, srcSize - 1);
    }
    return a;
}

inline uchar ToByte(float v) {
    return uchar(std::clamp(int(v + 0.5f), 0, 255));
}

// ---- reading the source, row by row, as RGB888 or 4-byte pixels ----------------------------

// Byte offsets of red, green and blue in a QImage 32-bit pixel (0xAARRGGBB in a native word).
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr int kR4 = 2, kG4 = 1, kB4 = 0, kA4 = 3;
#else
constexpr int kR4 = 1, kG4 = 2, kB4 = 3, kA4 = 0;
#endif

// Hands out source rows in one of two layouts: RGB888 (3 bytes) or opaque 32-bit pixels read in
// place (4 bytes, channels at kR4 / kG4 / kB4). Alpha and other formats are turned into RGB888
// on the way, a row or a strip at a time.
class RowReader {
  public:
    explicit RowReader(const QImage& source) : src_(source) {
        switch (source.format()) {
            case QImage::Format_RGB888:
                bytes_ = 3;
                break;
            case QImage::Format_RGB32:
                bytes_ = 4;
                break;
            default:
                bytes_ = 3;
                convert_ = true;
                row_.resize(size_t(source.width()) * 3);
                break;
        }
    }

    int BytesPerPixel() const { return bytes_; }

    const uchar* Row(int y) {
        if (!convert_) return src_.constScanLine(y);
        const uchar* in;
        if (src_.format() == QImage::Format_ARGB32) {
            in = src_.constScanLine(y);
        } else {
            if (y < stripFirst_ || y >= stripFirst_ + strip_.height()) {
                stripFirst_ = y - y % kStripRows;
                const int n = std::min(kStripRows, src_.height() - stripFirst_);
                const QImage part = src_.copy(0, stripFirst_, src_.width(), n);
                strip_ = part.convertToFormat(part.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                     : QImage::Format_RGB32);
                if (strip_.isNull()) return nullptr;
            }
            in = strip_.constScanLine(y - stripFirst_);
        }
        uchar* out = row_.data();
        for (int x = 0; x < src_.width(); ++x, in += 4, out += 3) {
            const int a = in[kA4];
            out[0] = OnWhite(in[kR4], a);
            out[1] = OnWhite(in[kG4], a);
            out[2] = OnWhite(in[kB4], a);
        }
        return row_.data();
    }

  private:
    const QImage& src_;
    int bytes_ = 3;
    bool convert_ = false;
    std::vector<uchar> row_;
    QImage strip_;
    int stripFirst_ = 0;
};

// ---- the box reduction ---------------------------------------------------------------------

// Averages kx x ky blocks of the source into an RGB888 picture of ceil(w / kx) x ceil(h / ky)
// pixels, through the one block average the readers use too. Null when the source cannot be
// read or the result not allocated.
QImage BoxReduce(const QImage& source, int kx, int ky) {
    RowReader reader(source);
    BlockAverage average(source.size(), kx, ky);
    if (!average.ok()) return {};
    const int bpp = reader.BytesPerPixel();
    const int r = bpp == 4 ? kR4 : 0, g = bpp == 4 ? kG4 : 1, b = bpp == 4 ? kB4 : 2;
    for (int y = 0; y < source.height(); ++y) {
        const uchar* row = reader.Row(y);
        if (!row) return {};
        average.AddRow(y, row, bpp, r, g, b);
    }
    return average.Result();
}

// ---- the Lanczos passes --------------------------------------------------------------------

// acc[i] += w * row[i]: the vertical pass, vectorised by the compiler.
void Accumulate(float* __restrict acc, const uchar* __restrict row, float w, size_t n) {
    for (size_t i = 0; i < n; ++i) acc[i] += w * float(row[i]);
}

// Keeps every value between the two source rows it lies between.
void ClampBetween(float* __restrict acc, const uchar* __restrict a, const uchar* __restrict b,
                  size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const float lo = float(std::min(a[i], b[i])), hi = float(std::max(a[i], b[i]));
        acc[i] = std::min(std::max(acc[i], lo), hi);
    }
}

// Filters columns first (each result row from a few source rows, whole rows at a time), then
// the row: memory is one row of the source's width plus the result.
QImage Filter(RowReader& reader, int sw, int sh, QRectF area, int width, int height) {
    const Axis h = MakeAxis(sw, area.x(), area.width(), width);
    const Axis v = MakeAxis(sh, area.y(), area.height(), height);
    QImage dst(width, height, QImage::Format_RGB888);
    if (dst.isNull()) return {};
    const int bpp = reader.BytesPerPixel();
    const int r = bpp == 4 ? kR4 : 0, g = bpp == 4 ? kG4 : 1, b = bpp == 4 ? kB4 : 2;
    const size_t n = size_t(sw) * size_t(bpp);
    std::vector<float> col(n);
    std::vector<uchar> held(v.enlarging ? n : 0);
    for (int y = 0; y < height; ++y) {
        std::fill(col.begin(), col.end(), 0.0f);
        const float* wv = v.weights.data() + size_t(y) * size_t(v.taps);
        for (int k = 0; k < v.taps; ++k) {
            if (wv[k] == 0.0f) continue;
            const uchar* row = reader.Row(v.first[size_t(y)] + k);
            if (!row) return {};
            Accumulate(col.data(), row, wv[k], n);
        }
        if (v.enlarging) {
            const uchar* a = reader.Row(v.below[size_t(y)]);
            if (!a) return {};
            // Two rows at once: the first is copied, as a converted row's memory is reused.
            std::copy(a, a + n, held.begin());
            const uchar* c = reader.Row(v.above[size_t(y)]);
            if (!c) return {};
            ClampBetween(col.data(), held.data(), c, n);
        }
        uchar* out = dst.scanLine(y);
        for (int x = 0; x < width; ++x, out += 3) {
            const float* wh = h.weights.data() + size_t(x) * size_t(h.taps);
            const float* p = col.data() + size_t(h.first[size_t(x)]) * size_t(bpp);
            float sr = 0, sg = 0, sb = 0;
            for (int k = 0; k < h.taps; ++k, p += bpp) {
                sr += wh[k] * p[r];
                sg += wh[k] * p[g];
                sb += wh[k] * p[b];
            }
            if (h.enlarging) {
                const float* lo = col.data() + size_t(h.below[size_t(x)]) * size_t(bpp);
                const float* hi = col.data() + size_t(h.above[size_t(x)]) * size_t(bpp);
                sr = std::clamp(sr, std::min(lo[r], hi[r]), std::max(lo[r], hi[r]));
                sg = std::clamp(sg, std::min(lo[g], hi[g]), std::max(lo[g], hi[g]));
                sb = std::clamp(sb, std::min(lo[b], hi[b]), std::max(lo[b], hi[b]));
            }
            out[0] = ToByte(sr);
            out[1] = ToByte(sg);
            out[2] = ToByte(sb);
        }
    }
    return dst;
}

// The integer box factor for one axis: as large as keeps the reduced extent at least kBoxGap
// times the result.
int BoxFactor(double extent, int dst) {
    const double k = std::floor(extent / (dst * kBoxGap));
    return int(std::clamp(k, 1.0, double(BlockAverage::kMaxBlockRows)));
}

}  // namespace

QImage ResampleLanczos3(const QImage& source, int width, int height, QRectF area) {
    if (source.isNull() || width <= 0 || height <= 0) return {};
    const int sw = source.width(), sh = source.height();
    // Only the part of the source that is there can be real.
    const QRectF whole(0, 0, sw, sh);
    area = area.isEmpty() ? whole : area.intersected(whole);
    if (area.isEmpty()) area = whole;
    const int kx = BoxFactor(area.width(), width);
    const int ky = BoxFactor(area.height(), height);
    if (kx > 1 || ky > 1) {
        const QImage reduced = BoxReduce(source, kx, ky);
        if (reduced.isNull()) return {};
        RowReader reader(reduced);
        return Filter(reader, reduced.width(), reduced.height(),
                      QRectF(area.x() / kx, area.y() / ky, area.width() / kx, area.height() / ky),
                      width, height);
    }
    RowReader reader(source);
    return Filter(reader, sw, sh, area, width, height);
}

void CreateThumb(int16_t Width, int16_t Height, const QImage& Source, QImage& dest,
                 const QRectF& area) {
    dest = ResampleLanczos3(Source, Width, Height, area);
}

}  // namespace galvista
