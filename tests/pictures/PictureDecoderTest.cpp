/*
 * Tests DecodePicture by writing crafted files into a fresh folder and checking the result. It
 * covers EXIF orientation turning the picture upright, and JPEGs decoded at the smallest scale
 * that covers the requested size. Damaged, mislabelled or impossibly large files must be refused
 * with a reason and no image. Transparent pixels must lie on white, and BMP alpha bytes that are
 * zero everywhere must mean opaque. ExifOrientation is also tested on its own, on a tag cut short
 * at every length.
 */
#include "pictures/PictureDecoder.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QTemporaryDir>
#include <functional>

#include "support/EngineSupport.h"

using namespace galvista;
using namespace galvista::test;

namespace {

// Wraps Near with a default tolerance of 40, loose enough for the colour drift a JPEG-encoded
// quadrant picks up.
bool NearIn(QRgb a, QRgb b, int tolerance = 40) {
    return Near(a, b, tolerance);
}

using Decoder = InFreshFolder;

}  // namespace

TEST_F(Decoder, ExifOrientationTurnsThePictureUpright) {
    const QByteArray plain = JpegBytes(Quadrants(80, 40));
    // Stored picture: red top left, green top right, blue bottom left, white bottom right.
    // The upright corner colours (top left, top right, bottom left, bottom right) per tag:
    const struct {
        int orientation;
        QSize size;
        QRgb tl, tr, bl, br;
    } cases[] = {
        {1, {80, 40}, qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)},
        {2, {80, 40}, qRgb(0, 255, 0), qRgb(255, 0, 0), qRgb(255, 255, 255), qRgb(0, 0, 255)},
        {3, {80, 40}, qRgb(255, 255, 255), qRgb(0, 0, 255), qRgb(0, 255, 0), qRgb(255, 0, 0)},
        {4, {80, 40}, qRgb(0, 0, 255), qRgb(255, 255, 255), qRgb(255, 0, 0), qRgb(0, 255, 0)},
        {5, {40, 80}, qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(0, 255, 0), qRgb(255, 255, 255)},
        {6, {40, 80}, qRgb(0, 0, 255), qRgb(255, 0, 0), qRgb(255, 255, 255), qRgb(0, 255, 0)},
        {7, {40, 80}, qRgb(255, 255, 255), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 0, 0)},
        {8, {40, 80}, qRgb(0, 255, 0), qRgb(255, 255, 255), qRgb(255, 0, 0), qRgb(0, 0, 255)},
    };
    // Tags 5 to 8 swap the axes, so the upright size of the 80 x 40 picture becomes 40 x 80.
    for (const auto& c : cases) {
        const QString path =
            Put(QString("o%1.jpg").arg(c.orientation), WithExifOrientation(plain, c.orientation));
        const DecodedPicture p = DecodePicture(path);
        ASSERT_TRUE(p.ok()) << p.error.toStdString();
        EXPECT_EQ(p.fullSize, c.size) << c.orientation;
        ASSERT_EQ(p.image.size(), c.size) << c.orientation;
        // Samples 3 pixels in from each edge (w and h are size minus 4, e.g. 76 and 36 for 80 x
        // 40), away from the blurred borders between quadrants.
        const int w = c.size.width() - 4, h = c.size.height() - 4;
        EXPECT_TRUE(NearIn(p.image.pixel(3, 3), c.tl)) << c.orientation;
        EXPECT_TRUE(NearIn(p.image.pixel(w, 3), c.tr)) << c.orientation;
        EXPECT_TRUE(NearIn(p.image.pixel(3, h), c.bl)) << c.orientation;
        EXPECT_TRUE(NearIn(p.image.pixel(w, h), c.br)) << c.orientation;
    }
}

TEST_F(Decoder, JpegsDecodeAtTheSmallestScaleThatCoversTheRequest) {
    const QString path = Put("big.jpg", JpegBytes(Quadrants(1600, 1200), 80));
    const struct {
        QSize request, decoded;
    } cases[] = {
        {{150, 112}, {200, 150}},    // 1/8
        {{201, 150}, {400, 300}},    // 2/8
        {{1000, 700}, {1000, 750}},  // 5/8
        {{1600, 1200}, {1600, 1200}}, {{3000, 3000}, {1600, 1200}}, {{}, {1600, 1200}},
    };
    // Each request is met by the smallest n/8 of 1600 x 1200 that covers it on both axes: 201 x
    // 150 needs 2/8 (400 x 300) because 1/8 is only 200 wide, and 1000 x 700 needs 5/8 (1000 x
    // 750). Requests at or beyond full size, and an empty one, give 1600 x 1200.
    for (const auto& c : cases) {
        const DecodedPicture p = DecodePicture(path, c.request);
        ASSERT_TRUE(p.ok());
        EXPECT_EQ(p.fullSize, QSize(1600, 1200));
        EXPECT_EQ(p.image.size(), c.decoded) << c.request.width();
    }
    // The request is upright: a picture turned by its tag is scaled by its upright size.
    const QString turned =
        Put("turned.jpg", WithExifOrientation(JpegBytes(Quadrants(1600, 1200), 80), 6));
    // Tag 6 makes the upright size 1200 x 1600, so a request of 150 x 200 is met at 1/8 and comes
    // out 150 x 200 after turning.
    const DecodedPicture t = DecodePicture(turned, QSize(150, 200));
    ASSERT_TRUE(t.ok());
    EXPECT_EQ(t.fullSize, QSize(1200, 1600));
    EXPECT_EQ(t.image.size(), QSize(150, 200));
}

TEST_F(Decoder, BadFilesAreRefusedWithAReason) {
    const QByteArray jpeg = JpegBytes(Quadrants(64, 64), 90);
    QImage png(8, 8, QImage::Format_RGB32);
    png.fill(Qt::red);
    QByteArray pngBytes;
    {
        QBuffer b(&pngBytes);
        b.open(QIODevice::WriteOnly);
        ASSERT_TRUE(png.save(&b, "PNG"));
    }
    QByteArray bmpBytes;
    {
        QBuffer b(&bmpBytes);
        b.open(QIODevice::WriteOnly);
        ASSERT_TRUE(png.save(&b, "BMP"));
    }
    const struct {
        const char* name;
        QByteArray data;
    } cases[] = {
        {"empty.jpg", QByteArray()},
        {"truncated.jpg", jpeg.left(jpeg.size() / 2)},
        {"text.jpg", QByteArray("this is not a picture")},
        {"png-in-disguise.jpg", pngBytes},
        {"jpeg-in-disguise.gif", jpeg},
        {"jpeg-in-disguise.bmp", jpeg},
        {"short.bmp", bmpBytes.left(20)},
        {"picture.tif", pngBytes},
    };
    // Every case must fail in all three ways: not ok, a non-empty reason, and a null image. This
    // holds whether the bytes are empty, cut short, of another kind than the extension says, or a
    // PNG under a .tif name.
    for (const auto& c : cases) {
        const DecodedPicture p = DecodePicture(Put(c.name, c.data), QSize(10, 10));
        EXPECT_FALSE(p.ok()) << c.name;
        EXPECT_FALSE(p.error.isEmpty()) << c.name;
        EXPECT_TRUE(p.image.isNull()) << c.name;
    }
    // A path that does not exist is refused too.
    EXPECT_FALSE(DecodePicture(dir.filePath("missing.jpg")).ok());
}

TEST_F(Decoder, AbsurdSizesAreRefusedBeforeAllocating) {
    // A JPEG whose frame header claims 60000 x 60000 pixels.
    QByteArray jpeg = JpegBytes(Quadrants(16, 16));
    // In a baseline frame header the height and width follow the marker, two length bytes and one
    // precision byte as big-endian 16-bit values, hence offsets 5 to 8.
    const qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(sof, 0);
    jpeg[sof + 5] = char(60000 >> 8);
    jpeg[sof + 6] = char(60000 & 0xFF);
    jpeg[sof + 7] = char(60000 >> 8);
    jpeg[sof + 8] = char(60000 & 0xFF);
    // Even at 1/8 scale, 60000 x 60000 would still be 7500 x 7500, so the claimed size alone must
    // be refused as too large.
    const DecodedPicture p = DecodePicture(Put("huge.jpg", jpeg), QSize(150, 150));
    EXPECT_FALSE(p.ok());
    EXPECT_TRUE(p.error.contains("too large")) << p.error.toStdString();

    // A BMP header claiming 60000 x 60000 at 24 bits.
    QByteArray bmp(54, '\0');
    // BMP header fields are little-endian.
    auto put32 = [&](int at, quint32 v) {
        for (int i = 0; i < 4; ++i) bmp[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    // The file size is the 54-byte header plus the 16 pixel bytes appended below; the pixel data
    // starts at 54 and the info header is 40 bytes.
    put32(2, 54 + 16);
    put32(10, 54);
    put32(14, 40);
    put32(18, 60000);
    put32(22, 60000);
    bmp[26] = 1;
    bmp[28] = 24;
    // Only 16 bytes of pixels follow, far short of the 60000 x 60000 x 3 the header claims.
    bmp += QByteArray(16, '\x7f');
    EXPECT_FALSE(DecodePicture(Put("huge.bmp", bmp)).ok());
}

TEST_F(Decoder, TransparentPixelsLieOnTheWindowColour) {
    const DecodedPicture p = DecodePicture(Put("clear.gif", TransparentGif()));
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    EXPECT_EQ(p.image.size(), QSize(1, 1));
    // The single transparent pixel comes out white.
    EXPECT_EQ(p.image.pixel(0, 0), qRgb(255, 255, 255));
}

TEST(ExifOrientation, ReadsOnlyWellFormedTags) {
    // The buffer handed to ExifOrientation starts 6 bytes into the built file.
    const QByteArray good = WithExifOrientation(QByteArray("\xFF\xD8", 2), 6).mid(6);
    EXPECT_EQ(
        ExifOrientation(reinterpret_cast<const uchar*>(good.constData()), size_t(good.size())), 6);
    // Any cut shorter than 28 bytes must fall back to 1 rather than read past the end; from 28
    // bytes on the tag is whole and reads 6.
    for (int cut = 0; cut < good.size(); ++cut) {
        const int o =
            ExifOrientation(reinterpret_cast<const uchar*>(good.constData()), size_t(cut));
        EXPECT_EQ(o, cut >= 28 ? 6 : 1) << "cut at " << cut;
    }
    // 9 lies outside the orientations 1 to 8, so it is read as 1.
    const QByteArray nine = WithExifOrientation(QByteArray("\xFF\xD8", 2), 9).mid(6);
    EXPECT_EQ(
        ExifOrientation(reinterpret_cast<const uchar*>(nine.constData()), size_t(nine.size())), 1);
}

namespace {

/// A 32-bit BMP with a V5 header and an alpha mask, bottom-up, pixels as the function gives them.
QByteArray BmpV5(int w, int h, const std::function<QRgb(int x, int y)>& pixel) {
    QByteArray b;
    auto put = [&](quint32 v, int bytes) {
        for (int i = 0; i < bytes; ++i) b += char((v >> (8 * i)) & 0xFF);
    };
    // The data offset is the 14-byte file header plus the 124-byte V5 header; at 4 bytes per pixel
    // no row needs padding.
    const quint32 offset = 14 + 124, imageSize = quint32(w * h * 4);
    b += "BM";
    put(offset + imageSize, 4);
    put(0, 4);
    put(offset, 4);
    put(124, 4);  // BITMAPV5HEADER
    put(quint32(w), 4);
    put(quint32(h), 4);
    put(1, 2);
    put(32, 2);
    put(3, 4);  // BI_BITFIELDS
    put(imageSize, 4);
    // Horizontal and vertical resolution in pixels per metre.
    put(2835, 4);
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    put(0x00FF0000, 4);  // red, green, blue, alpha masks
    put(0x0000FF00, 4);
    put(0x000000FF, 4);
    put(0xFF000000, 4);
    put(0x73524742, 4);           // 'sRGB'
    // 36 bytes of colour endpoints and 12 of the three gammas, all zero.
    b += QByteArray(36 + 12, 0);  // endpoints, gammas
    put(4, 4);                    // intent
    // Profile data offset, profile size and a reserved field complete the 124 bytes.
    put(0, 4);
    put(0, 4);
    put(0, 4);
    // A positive height means rows are stored bottom-up, so the last row is written first.
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) put(pixel(x, y), 4);
    }
    return b;
}

}  // namespace

TEST_F(Decoder, BmpAlphaZeroEverywhereMeansOpaque) {
    // Colours under an alpha byte nobody filled in: the picture is shown as it is.
    const QRgb colours[] = {qRgb(200, 30, 40), qRgb(10, 150, 90)};
    // Masking off the top byte leaves every alpha byte zero.
    auto stripes = [&](int x, int) { return colours[(x / 4) % 2] & 0x00FFFFFF; };
    const DecodedPicture unfilled = DecodePicture(Put("unfilled.bmp", BmpV5(16, 8, stripes)));
    ASSERT_TRUE(unfilled.ok()) << unfilled.error.toStdString();
    EXPECT_EQ(unfilled.image.pixel(1, 1), colours[0]);
    EXPECT_EQ(unfilled.image.pixel(5, 6), colours[1]);

    // A real alpha channel keeps its meaning: clear pixels lie on the window colour, opaque
    // ones keep their colour, half-transparent ones are blended.
    auto mixed = [&](int x, int) {
        // Columns 0 to 3 are clear, 4 to 7 opaque, and 8 to 11 half transparent.
        const quint32 alpha = x < 4 ? 0 : x < 8 ? 255 : 128;
        return (alpha << 24) | (colours[0] & 0x00FFFFFF);
    };
    const DecodedPicture real = DecodePicture(Put("alpha.bmp", BmpV5(12, 2, mixed)));
    ASSERT_TRUE(real.ok()) << real.error.toStdString();
    EXPECT_EQ(real.image.pixel(1, 0), qRgb(255, 255, 255));
    EXPECT_EQ(real.image.pixel(5, 0), colours[0]);
    // Alpha 128 of 255 blends about half the colour with half of white: 200 gives about 227, 30
    // gives 142 and 40 gives 147. Near with tolerance 1 allows for the rounding.
    EXPECT_TRUE(Near(real.image.pixel(9, 1), qRgb(228, 142, 147), 1));
}
