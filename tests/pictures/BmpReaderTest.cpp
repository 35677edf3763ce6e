// The plain BMP reader: the same pixels as the general reader, averaged by blocks when asked.

#include <gtest/gtest.h>

#include <QDir>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtEndian>

#include "pictures/BmpReader.h"
#include "support/EngineSupport.h"

using namespace galvista;
using namespace galvista::test;

namespace {

// A picture as an uncompressed BMP of 24 or 32 bits, bottom-up or top-down, with the basic
// header or a larger one.
QByteArray PlainBmp(const QImage& img, int bits, bool topDown, int infoSize = 40) {
    const int w = img.width(), h = img.height();
    const int stride = ((w * bits + 31) / 32) * 4;
    const int offset = 14 + infoSize;
    QByteArray out(offset + stride * h, '\0');
    uchar* p = reinterpret_cast<uchar*>(out.data());
    p[0] = 'B';
    p[1] = 'M';
    qToLittleEndian<quint32>(quint32(out.size()), p + 2);
    qToLittleEndian<quint32>(quint32(offset), p + 10);
    qToLittleEndian<quint32>(quint32(infoSize), p + 14);
    qToLittleEndian<qint32>(w, p + 18);
    qToLittleEndian<qint32>(topDown ? -h : h, p + 22);
    qToLittleEndian<quint16>(1, p + 26);
    qToLittleEndian<quint16>(quint16(bits), p + 28);
    for (int y = 0; y < h; ++y) {
        uchar* row = p + offset + size_t(topDown ? y : h - 1 - y) * size_t(stride);
        for (int x = 0; x < w; ++x, row += bits / 8) {
            const QRgb c = img.pixel(x, y);
            row[0] = uchar(qBlue(c));
            row[1] = uchar(qGreen(c));
            row[2] = uchar(qRed(c));
            if (bits == 32) row[3] = 0;  // unused in a plain file, whatever it holds
        }
    }
    return out;
}

QImage Noise(int w, int h) {
    QImage img(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb((x * 37 + y * 11) & 255, (x * y) & 255, (x ^ (y * 3)) & 255));
    return img;
}

}  // namespace

TEST(PlainBmp, FullSizeAndBlockAveragesMatchThePicture) {
    const QImage pic = Noise(37, 23);  // odd sides: rows padded, blocks part-filled
    QTemporaryDir dir;
    struct Case {
        int bits;
        bool topDown;
        int infoSize;
    };
    for (const Case c : {Case{24, false, 40}, Case{24, true, 40}, Case{32, false, 40},
                         Case{32, true, 40}, Case{24, false, 124}}) {
        const QString path = dir.filePath("p.bmp");
        ASSERT_TRUE(WriteAll(path, PlainBmp(pic, c.bits, c.topDown, c.infoSize)));
        const std::optional<DecodedPicture> full = ReadPlainBmp(ReadAll(path), {});
        ASSERT_TRUE(full && full->ok()) << c.bits << c.topDown;
        EXPECT_EQ(full->fullSize, pic.size());
        EXPECT_EQ(full->area, QRectF(0, 0, 37, 23));
        EXPECT_EQ(full->image, pic) << c.bits << c.topDown;

        // Asking for 10 x 5 gives blocks of 3 x 4: 13 x 6 pixels, the last column of one
        // picture column and the last row of three picture rows.
        const std::optional<DecodedPicture> small =
            ReadPlainBmp(ReadAll(path), [](QSize) { return QSize(10, 5); });
        ASSERT_TRUE(small && small->ok());
        EXPECT_EQ(small->fullSize, pic.size());
        ASSERT_EQ(small->image.size(), QSize(13, 6));
        EXPECT_DOUBLE_EQ(small->area.width(), 37.0 / 3);
        EXPECT_DOUBLE_EQ(small->area.height(), 23.0 / 4);
        for (int by = 0; by < 6; ++by)
            for (int bx = 0; bx < 13; ++bx) {
                int sum = 0, count = 0;
                for (int y = by * 4; y < std::min(23, by * 4 + 4); ++y)
                    for (int x = bx * 3; x < std::min(37, bx * 3 + 3); ++x, ++count)
                        sum += qGreen(pic.pixel(x, y));
                ASSERT_EQ(qGreen(small->image.pixel(bx, by)), (sum + count / 2) / count)
                    << bx << "," << by << " bits " << c.bits << " top-down " << c.topDown;
            }
    }
}

TEST(PlainBmp, LeavesOtherKindsToTheGeneralReader) {
    const QImage pic = Noise(20, 10);
    const QByteArray good = PlainBmp(pic, 24, false);
    QByteArray jpeg = good;
    jpeg[14 + 16] = 4;  // compression BI_JPEG
    const QByteArray os2v2 = PlainBmp(pic, 24, false, 64);
    for (const QByteArray& bytes :
         {good.left(good.size() - 1), jpeg, os2v2, QByteArray("BM"), QByteArray()}) {
        EXPECT_FALSE(ReadPlainBmp(bytes, {}).has_value()) << bytes.size();
    }
}

// Sixteen-bit pixels and the 52- and 56-byte headers: every channel reaches full white, as the
// picture was meant, and the headers the general reader does not know are read.
TEST(PlainBmp, ChannelMasksReachFullWhiteUnderEveryHeader) {
    const struct {
        const char* what;
        int bits, infoSize;
        quint32 compression, red, green, blue, alpha;
    } cases[] = {
        {"16 bits, 5-5-5", 16, 40, 0, 0, 0, 0, 0},
        {"16 bits, 5-6-5 masks", 16, 40, 3, 0xF800, 0x07E0, 0x001F, 0},
        {"16 bits, 52-byte header", 16, 52, 3, 0x7C00, 0x03E0, 0x001F, 0},
        {"32 bits, 52-byte header", 32, 52, 3, 0xFF0000, 0xFF00, 0xFF, 0},
        {"32 bits, 56-byte header with alpha", 32, 56, 3, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
        {"16 bits, 56-byte header, 4-4-4-4", 16, 56, 3, 0x0F00, 0x00F0, 0x000F, 0xF000},
    };
    for (const auto& c : cases) {
        // Two pixels: all ones in every mask, and half of each channel with alpha full.
        const int w = 2, h = 1, stride = 8;
        const int masks = c.compression == 3 && c.infoSize == 40 ? 12 : 0;
        const int offset = 14 + c.infoSize + masks;
        QByteArray b(offset + stride * h, '\0');
        uchar* p = reinterpret_cast<uchar*>(b.data());
        p[0] = 'B';
        p[1] = 'M';
        qToLittleEndian<quint32>(quint32(b.size()), p + 2);
        qToLittleEndian<quint32>(quint32(offset), p + 10);
        qToLittleEndian<quint32>(quint32(c.infoSize), p + 14);
        qToLittleEndian<qint32>(w, p + 18);
        qToLittleEndian<qint32>(h, p + 22);
        qToLittleEndian<quint16>(1, p + 26);
        qToLittleEndian<quint16>(quint16(c.bits), p + 28);
        qToLittleEndian<quint32>(c.compression, p + 30);
        if (c.compression == 3) {
            uchar* m = p + 54;  // the masks: after a 40-byte header, or its last fields
            qToLittleEndian<quint32>(c.red, m);
            qToLittleEndian<quint32>(c.green, m + 4);
            qToLittleEndian<quint32>(c.blue, m + 8);
            if (c.infoSize >= 56) qToLittleEndian<quint32>(c.alpha, m + 12);
        }
        const quint32 white = c.compression == 0 ? 0x7FFF : c.red | c.green | c.blue | c.alpha;
        // Half of each channel: its top bit alone.
        auto top = [](quint32 mask) { return mask ? 1u << (31 - __builtin_clz(mask)) : 0u; };
        const quint32 red = c.compression == 0 ? 0x4000 : top(c.red) | c.alpha;
        uchar* px = p + offset;
        if (c.bits == 16) {
            qToLittleEndian<quint16>(quint16(white), px);
            qToLittleEndian<quint16>(quint16(red), px + 2);
        } else {
            qToLittleEndian<quint32>(white, px);
            qToLittleEndian<quint32>(red, px + 4);
        }
        const std::optional<DecodedPicture> got = ReadPlainBmp(b, {});
        ASSERT_TRUE(got && got->ok()) << c.what;
        EXPECT_EQ(got->image.pixel(0, 0), qRgb(255, 255, 255)) << c.what;
        // The top bit alone is just over half.
        EXPECT_NEAR(qRed(got->image.pixel(1, 0)), 136, 8) << c.what;
        EXPECT_EQ(qGreen(got->image.pixel(1, 0)), 0) << c.what;
    }
}

TEST(PlainBmp, RefusesAPictureBeyondTheLimitBeforeReadingIt) {
    QByteArray huge = PlainBmp(Noise(2, 2), 24, false);
    uchar* p = reinterpret_cast<uchar*>(huge.data());
    qToLittleEndian<qint32>(20000, p + 18);
    qToLittleEndian<qint32>(20000, p + 22);
    QTemporaryDir dir;
    const QString path = dir.filePath("huge.bmp");
    ASSERT_TRUE(WriteAll(path, huge));
    const std::optional<DecodedPicture> got = ReadPlainBmp(ReadAll(path), {});
    ASSERT_TRUE(got.has_value());
    EXPECT_FALSE(got->ok());
    EXPECT_TRUE(got->error.startsWith("picture too large")) << got->error.toStdString();
}

namespace {

// What the general reader makes of a BMP: pixels it never writes in one fixed colour (the first
// palette entry, or black), an alpha channel that is 0 everywhere taken as unfilled, transparency
// laid on white.
QImage ThroughQt(const QString& path) {
    QImageReader reader(path, "bmp");
    const QSize size(std::abs(reader.size().width()), std::abs(reader.size().height()));
    QImage image(size, reader.imageFormat());
    image.fill(0);
    if (!reader.read(&image)) return {};
    if (image.format() == QImage::Format_ARGB32) {
        bool zero = true;
        for (int y = 0; y < image.height() && zero; ++y)
            for (int x = 0; x < image.width() && zero; ++x) zero = qAlpha(image.pixel(x, y)) == 0;
        if (zero) image.reinterpretAsFormat(QImage::Format_RGB32);
    }
    return LaidOnWhite(image);
}

}  // namespace

// The valid files of the shared corpus decode as the general reader decodes them, but for the
// 16-bit ones, whose channels the general reader shifts up (31 becomes 248), never to white.
TEST(PlainBmp, RealFilesDecodeAsTheGeneralReaderDoes) {
    const QDir folder(QStringLiteral(GALVISTA_TESTDATA) + "/bmp");
    if (!folder.exists()) GTEST_SKIP() << "the shared test pictures are not beside the checkout";
    int taken = 0;
    for (const QString& name :
         folder.entryList({"*-g-*.bmp", "qt-*.bmp", "pillow-*.bmp"}, QDir::Files)) {
        const QString path = folder.filePath(name);
        const std::optional<DecodedPicture> plain = ReadPlainBmp(ReadAll(path), {});
        const QImage qt = ThroughQt(path);
        if (!plain || !plain->ok() || qt.isNull() || name == "qt-tst7.bmp") continue;
        ++taken;
        const bool shifted = name.contains("rgb16");
        ASSERT_EQ(plain->image.size(), qt.size()) << name.toStdString();
        for (int y = 0; y < qt.height(); ++y)
            for (int x = 0; x < qt.width(); ++x) {
                const QRgb a = plain->image.pixel(x, y), b = qt.pixel(x, y);
                for (const auto& [mine, theirs] :
                     {std::pair{qRed(a), qRed(b)}, std::pair{qGreen(a), qGreen(b)},
                      std::pair{qBlue(a), qBlue(b)}}) {
                    if (shifted) {
                        ASSERT_GE(mine, theirs) << name.toStdString();
                        ASSERT_LE(mine - theirs, 7) << name.toStdString();
                    } else {
                        ASSERT_EQ(mine, theirs) << name.toStdString() << " at " << x << "," << y;
                    }
                }
            }
    }
    EXPECT_GT(taken, 30);
}
