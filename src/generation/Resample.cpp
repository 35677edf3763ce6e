/*
 * Scales an RGB picture in two separable passes with a Lanczos-3 kernel. MakeTaps works out, once
 * per axis, each output position's first source index and integer weights that sum to 1 <<
 * kFractionBits. ResampleLanczos3 first applies the horizontal taps to every source row, storing
 * the results in an int buffer. It then applies the vertical taps across those rows into 64-bit
 * accumulators, and removes both fractions with one rounded shift before clamping to 0..255. The
 * kernel's side lobes give negative weights, so intermediate sums can fall below zero or rise
 * above full scale.
 */
#include "generation/Resample.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace galvista {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kLobes = 3;
constexpr int kFractionBits = 14;

// The kernel sinc(x)·sinc(x/3) is zero from |x| = 3 on; near 0 it returns the limit 1 instead of
// dividing by zero.
double Lanczos(double x) {
    x = std::fabs(x);
    if (x < 1e-9) return 1.0;
    if (x >= kLobes) return 0.0;
    const double px = kPi * x;
    return kLobes * std::sin(px) * std::sin(px / kLobes) / (px * px);
}

// The taps of one output position: the first source index and fixed-point weights that sum to
// exactly 1 << kFractionBits.
struct Taps {
    int first = 0;
    std::vector<int> weights;
};

// When shrinking, stretch widens the kernel by the reduction factor so every source pixel is
// covered. For example, 1000 to 250 gives scale 0.25, stretch 4 and a support of 12 source pixels
// each side; enlarging keeps stretch at 1.
std::vector<Taps> MakeTaps(int srcSize, int dstSize) {
    const double scale = double(dstSize) / srcSize;
    const double stretch = scale < 1.0 ? 1.0 / scale : 1.0;
    const double support = kLobes * stretch;
    std::vector<Taps> taps(static_cast<size_t>(dstSize));
    std::vector<double> w;
    for (int i = 0; i < dstSize; ++i) {
        // Maps pixel centres onto source coordinates: output 0 of 1000 to 250 lands on 0.5 * 4 -
        // 0.5 = 1.5.
        const double centre = (i + 0.5) / scale - 0.5;
        // lo..hi are the integers strictly inside (centre - support, centre + support), where the
        // kernel can be non-zero, then clipped to the source.
        int lo = int(std::floor(centre - support)) + 1;
        int hi = int(std::ceil(centre + support)) - 1;
        lo = std::max(lo, 0);
        hi = std::min(hi, srcSize - 1);
        // If clipping leaves no index, the source pixel nearest the centre is used alone.
        if (hi < lo) lo = hi = std::clamp(int(std::lround(centre)), 0, srcSize - 1);
        w.assign(size_t(hi - lo + 1), 0.0);
        double sum = 0;
        for (int s = lo; s <= hi; ++s) sum += w[size_t(s - lo)] = Lanczos((s - centre) / stretch);
        // A sum this close to zero cannot be normalised, so the tap nearest the centre takes the
        // whole weight.
        if (std::fabs(sum) < 1e-12) {
            w.assign(w.size(), 0.0);
            w[size_t(std::clamp(int(std::lround(centre)), lo, hi) - lo)] = 1.0;
            sum = 1.0;
        }
        Taps& t = taps[size_t(i)];
        t.first = lo;
        t.weights.resize(w.size());
        int total = 0;
        size_t biggest = 0;
        for (size_t k = 0; k < w.size(); ++k) {
            // Each weight is rounded separately, so the total can miss 16384 by a little; the next
            // step corrects it.
            t.weights[k] = int(std::lround(w[k] / sum * (1 << kFractionBits)));
            total += t.weights[k];
            if (w[k] > w[biggest]) biggest = k;
        }
        // Put the rounding remainder on the centre tap so flat areas stay exactly flat.
        t.weights[biggest] += (1 << kFractionBits) - total;
    }
    return taps;
}

inline uchar Clamp8(int v) {
    return uchar(std::clamp(v, 0, 255));
}

}  // namespace

QImage ResampleLanczos3(const QImage& source, int width, int height) {
    if (source.isNull() || width <= 0 || height <= 0) return {};
    // Converting to RGB888 drops any alpha and lets both passes step exactly three bytes per
    // pixel.
    const QImage src = source.format() == QImage::Format_RGB888
                           ? source
                           : source.convertToFormat(QImage::Format_RGB888);
    const int sw = src.width();
    const int sh = src.height();
    const std::vector<Taps> hTaps = MakeTaps(sw, width);
    const std::vector<Taps> vTaps = MakeTaps(sh, height);

    // Horizontal pass into 16-bit-fraction intermediates kept as int: sh rows of width pixels.
    std::vector<int> mid(size_t(sh) * size_t(width) * 3);
    for (int y = 0; y < sh; ++y) {
        const uchar* in = src.constScanLine(y);
        int* out = mid.data() + size_t(y) * size_t(width) * 3;
        for (int x = 0; x < width; ++x) {
            const Taps& t = hTaps[size_t(x)];
            // t.first + weights.size() never passes sw because hi was clipped to srcSize - 1, so p
            // stays inside the row.
            const uchar* p = in + 3 * t.first;
            int r = 0, g = 0, b = 0;
            for (int wv : t.weights) {
                r += wv * p[0];
                g += wv * p[1];
                b += wv * p[2];
                p += 3;
            }
            out[3 * x] = r;
            out[3 * x + 1] = g;
            out[3 * x + 2] = b;
        }
    }

    QImage dst(width, height, QImage::Format_RGB888);
    // A size too large to allocate gives a null image, which is returned as failure.
    if (dst.isNull()) return {};
    // Each sample carries two 14-bit fractions, one from each pass, so kHalf is half of 1 << 28
    // and rounds to the nearest value.
    constexpr int64_t kHalf = int64_t(1) << (2 * kFractionBits - 1);
    std::vector<int64_t> acc(size_t(width) * 3);
    for (int y = 0; y < height; ++y) {
        const Taps& t = vTaps[size_t(y)];
        std::fill(acc.begin(), acc.end(), 0);
        for (size_t k = 0; k < t.weights.size(); ++k) {
            const int64_t wv = t.weights[k];
            // Vertical taps index rows of mid, and those rows always lie within 0..sh-1.
            const int* row = mid.data() + size_t(t.first + int(k)) * size_t(width) * 3;
            for (size_t i = 0; i < acc.size(); ++i) acc[i] += wv * row[i];
        }
        uchar* out = dst.scanLine(y);
        for (size_t i = 0; i < acc.size(); ++i) {
            // Arithmetic shift of a negative sum rounds towards minus infinity; the clamp
            // takes those to 0 anyway.
            out[i] = Clamp8(int((acc[i] + kHalf) >> (2 * kFractionBits)));
        }
    }
    return dst;
}

}  // namespace galvista
