// The resampler: where the picture lands, what it reads, and what it does to edges.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <cmath>

#include "gallery/Thumbnails.h"
#include "imaging/Resample.h"
#include "pictures/PictureDecoder.h"
#include "support/EngineSupport.h"

using namespace galvista;
using namespace galvista::test;

namespace {

int Green(const QImage& img, int x, int y) {
    return qGreen(img.pixel(x, y));
}

// The largest difference in green between two pictures of one size.
int MaxDifference(const QImage& a, const QImage& b) {
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            worst = std::max(worst, std::abs(Green(a, x, y) - Green(b, x, y)));
    return worst;
}

// Grey that rises by one level every `step` pixels across (or down), so that any shift of the
// picture shows as a difference in value.
QImage Ramp(int w, int h, bool across, double step) {
    QImage img(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y) {
        uchar* p = img.scanLine(y);
        for (int x = 0; x < w; ++x, p += 3) {
            const int v = std::min(255, int(((across ? x : y) + 0.5) / step));
            p[0] = p[1] = p[2] = uchar(v);
        }
    }
    return img;
}

}  // namespace

TEST(Resample, KeepsFlatColoursInEveryLayoutAndShrinkage) {
    struct Case {
        QImage::Format format;
        int w, h, tw, th;
    };
    const Case cases[] = {
        {QImage::Format_RGB888, 97, 61, 13, 7},       // filter only
        {QImage::Format_RGB888, 3001, 17, 150, 1},    // box across, one result row
        {QImage::Format_RGB32, 1200, 901, 150, 112},  // box both ways, read in place
        {QImage::Format_ARGB32, 640, 480, 150, 112}, {QImage::Format_Indexed8, 700, 500, 150, 107},
        {QImage::Format_RGB888, 5, 4, 40, 32},  // enlarging
    };
    for (const Case& c : cases) {
        QImage src(c.w, c.h, QImage::Format_RGB888);
        src.fill(qRgb(10, 200, 30));
        src = src.convertToFormat(c.format);
        const QImage out = ResampleLanczos3(src, c.tw, c.th);
        ASSERT_EQ(out.size(), QSize(c.tw, c.th)) << c.format;
        ASSERT_EQ(out.format(), QImage::Format_RGB888);
        for (int y = 0; y < c.th; ++y)
            for (int x = 0; x < c.tw; ++x)
                ASSERT_EQ(out.pixel(x, y), qRgb(10, 200, 30)) << c.format << " " << x << "," << y;
    }
}

TEST(Resample, ReadsEveryLayoutAlikeAndLaysAlphaOnWhite) {
    const QImage plain = Ramp(900, 600, true, 900 / 256.0);
    const QImage reference = ResampleLanczos3(plain, 150, 100);
    for (QImage::Format f : {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_Indexed8,
                             QImage::Format_Grayscale8}) {
        EXPECT_LE(MaxDifference(ResampleLanczos3(plain.convertToFormat(f), 150, 100), reference),
                  f == QImage::Format_Indexed8 ? 2 : 0)
            << f;
    }
    // Half-transparent black on white is mid grey, whatever the layout it comes in.
    QImage glass(400, 300, QImage::Format_ARGB32);
    glass.fill(qRgba(0, 0, 0, 128));
    QImage paletted(400, 300, QImage::Format_Indexed8);
    paletted.setColorTable({qRgba(0, 0, 0, 128)});
    paletted.fill(0);
    for (const QImage& src : {glass, paletted}) {
        const QImage out = ResampleLanczos3(src, 40, 30);
        EXPECT_NEAR(Green(out, 20, 15), 127, 1) << src.format();
    }
}

// Where a result row or column crosses half-way between dark and bright: the edge's position
// in result pixels.
double Crossing(const QImage& img, bool across) {
    const int n = across ? img.width() : img.height();
    for (int i = 1; i < n; ++i) {
        const double a = across ? Green(img, i - 1, 0) : Green(img, 0, i - 1);
        const double b = across ? Green(img, i, 0) : Green(img, 0, i);
        if (a < 127.5 && b >= 127.5) return i - 0.5 + (127.5 - a) / (b - a);
    }
    return -1;
}

// A sharp edge stays where it was: the box stage and the filter both put each result pixel over
// the middle of its share of the source, also when the source's side is not a multiple of the
// box or the edge falls inside a box.
TEST(Resample, ShrinkingKeepsEdgesInPlace) {
    struct Case {
        int w, h, tw, th;
        bool across;
        int edge;  // first bright column or row
    };
    const Case cases[] = {
        {3001, 40, 150, 2, true, 1504},   // box of 10, the last block one column
        {2999, 40, 150, 2, true, 2417},   // box of 9, the edge inside a block
        {40, 2203, 2, 113, false, 1000},  // box of 9 down, the last block 7 rows
        {281, 40, 150, 21, true, 100},    // filter alone
    };
    for (const Case& c : cases) {
        QImage src(c.w, c.h, QImage::Format_RGB888);
        src.fill(qRgb(0, 0, 0));
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                if ((c.across ? x : y) >= c.edge) src.setPixel(x, y, qRgb(255, 255, 255));
        const QImage out = ResampleLanczos3(src, c.tw, c.th);
        ASSERT_EQ(out.size(), QSize(c.tw, c.th));
        const int n = c.across ? c.w : c.h, tn = c.across ? c.tw : c.th;
        EXPECT_NEAR(Crossing(out, c.across), double(c.edge) * tn / n, 0.1)
            << c.w << "x" << c.h << " edge " << c.edge;
    }
}

TEST(Resample, OnlyTheRealAreaIsStretched) {
    // A 906 x 681 picture with an edge near the bottom right, and the same picture as a decoder
    // gives it at 1/4: 4 x 4 blocks averaged, the last row and column part-filled (170.25 real
    // rows of 171, 226.5 real columns of 227) and padded with their edge, as JPEG pads.
    QImage whole(906, 681, QImage::Format_RGB888);
    whole.fill(qRgb(30, 30, 30));
    for (int y = 0; y < 681; ++y)
        for (int x = 0; x < 906; ++x)
            if (y >= 641 || x >= 871) whole.setPixel(x, y, qRgb(230, 230, 230));
    QImage quarter(227, 171, QImage::Format_RGB888);
    for (int y = 0; y < 171; ++y)
        for (int x = 0; x < 227; ++x) {
            int sum = 0;
            for (int dy = 0; dy < 4; ++dy)
                for (int dx = 0; dx < 4; ++dx)
                    sum += Green(whole, std::min(4 * x + dx, 905), std::min(4 * y + dy, 680));
            const int v = (sum + 8) / 16;
            quarter.setPixel(x, y, qRgb(v, v, v));
        }
    const QImage expected = ResampleLanczos3(whole, 150, 113);
    const QImage got = ResampleLanczos3(quarter, 150, 113, QRectF(0, 0, 226.5, 170.25));
    ASSERT_EQ(got.size(), expected.size());
    const int withArea = MaxDifference(got, expected);
    EXPECT_LE(withArea, 12);
    // Stretching the whole of it puts the edges off by about half a result pixel.
    EXPECT_GT(MaxDifference(ResampleLanczos3(quarter, 150, 113), expected), 3 * withArea);
    // The real part may sit at the far side too (a turned picture).
    const QImage gotTurned = ResampleLanczos3(quarter.mirrored(true, true), 150, 113,
                                              QRectF(227 - 226.5, 171 - 170.25, 226.5, 170.25));
    EXPECT_LE(MaxDifference(gotTurned, expected.mirrored(true, true)), withArea + 1);
}

TEST(Resample, ThumbnailOfAScaledDecodeMatchesTheFullDecode) {
    // A picture whose sides are not multiples of 8, with a sharp edge near the bottom right,
    // decoded at the reduced scale a 150-pixel thumbnail asks for and at full size, in every
    // EXIF orientation (the part-filled edge moves with it).
    QImage pic(905, 681, QImage::Format_RGB888);
    pic.fill(qRgb(40, 40, 40));
    for (int y = 0; y < 681; ++y)
        for (int x = 0; x < 905; ++x)
            if (y >= 600 || x >= 820) pic.setPixel(x, y, qRgb(220, 220, 220));
    const QByteArray jpeg = JpegBytes(pic, 95);
    QTemporaryDir dir;
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const QString path = dir.filePath(QString("o%1.jpg").arg(orientation));
        ASSERT_TRUE(WriteAll(path, WithExifOrientation(jpeg, orientation)));
        const DecodedPicture full = DecodePicture(path);
        ASSERT_TRUE(full.ok());
        int16_t tw = 0, th = 0;
        GetActualXY(150, 150, full.fullSize.width(), full.fullSize.height(), tw, th);
        const DecodedPicture scaled = DecodePicture(path, QSize(tw * 3 / 2, th * 3 / 2));
        ASSERT_TRUE(scaled.ok());
        ASSERT_LT(scaled.image.width(), full.image.width());  // really decoded smaller
        QImage a, b;
        CreateThumb(tw, th, full.image, a, full.area);
        CreateThumb(tw, th, scaled.image, b, scaled.area);
        ASSERT_EQ(a.size(), b.size());
        EXPECT_LE(MaxDifference(a, b), 20) << "orientation " << orientation;
    }
}

TEST(Resample, EnlargingStaysBetweenTheNeighbouringSourceValues) {
    // A 64 | 192 edge, enlarged in one axis, the other and both.
    for (const QSize size : {QSize(40, 4), QSize(8, 40), QSize(40, 40)}) {
        QImage src(8, 8, QImage::Format_RGB888);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool bright = size.width() > 8 ? x >= 4 : y >= 4;
                src.setPixel(x, y, bright ? qRgb(192, 192, 192) : qRgb(64, 64, 64));
            }
        const QImage out = ResampleLanczos3(src, size.width(), size.height());
        int lo = 255, hi = 0;
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x) {
                lo = std::min(lo, Green(out, x, y));
                hi = std::max(hi, Green(out, x, y));
            }
        EXPECT_EQ(lo, 64) << size.width() << "x" << size.height();
        EXPECT_EQ(hi, 192) << size.width() << "x" << size.height();
    }
}

TEST(Resample, AVeryLongPictureComesOutInOrder) {
    // Two million pixels in one row, four bands: each band lands on its quarter of the result.
    const int n = 2'000'000;
    QImage src(n, 1, QImage::Format_RGB888);
    const QRgb bands[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};
    for (int x = 0; x < n; ++x) {
        uchar* p = src.scanLine(0) + 3 * size_t(x);
        const QRgb c = bands[x / (n / 4)];
        p[0] = uchar(qRed(c));
        p[1] = uchar(qGreen(c));
        p[2] = uchar(qBlue(c));
    }
    const QImage out = ResampleLanczos3(src, 150, 1);
    ASSERT_EQ(out.size(), QSize(150, 1));
    for (int b = 0; b < 4; ++b) {
        const int x = b * 150 / 4 + 150 / 8;  // the middle of each band
        EXPECT_TRUE(Near(out.pixel(x, 0), bands[b], 1)) << b;
    }
    // And the same stood on end.
    const QImage tall = ResampleLanczos3(src.transformed(QTransform().rotate(90)), 1, 150);
    ASSERT_EQ(tall.size(), QSize(1, 150));
    for (int b = 0; b < 4; ++b)
        EXPECT_TRUE(Near(tall.pixel(0, b * 150 / 4 + 150 / 8), bands[b], 1)) << b;
}

TEST(CreateThumb, GivesExactlyTheSizeAndKeepsFlatColours) {
    QImage src(97, 61, QImage::Format_RGB888);
    src.fill(qRgb(10, 200, 30));
    QImage thumb;
    CreateThumb(13, 7, src, thumb);
    ASSERT_EQ(thumb.size(), QSize(13, 7));
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x) ASSERT_EQ(thumb.pixel(x, y), qRgb(10, 200, 30));
}
