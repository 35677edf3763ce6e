// The plain BMP reader: the same pixels as the general reader, averaged by blocks when asked.

#include <gtest/gtest.h>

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
    QByteArray rle = good;
    rle[14 + 16] = 1;                                   // compression BI_RLE8
    QByteArray masked = PlainBmp(pic, 32, false, 108);  // a 32-bit V4 file may carry alpha
    QTemporaryDir dir;
    const QString path = dir.filePath("p.bmp");
    for (const QByteArray& bytes :
         {good.left(good.size() - 1), rle, masked,
          BmpBytes(pic.convertToFormat(QImage::Format_Indexed8)), QByteArray("BM"), QByteArray()}) {
        ASSERT_TRUE(WriteAll(path, bytes));
        EXPECT_FALSE(ReadPlainBmp(ReadAll(path), {}).has_value()) << bytes.size();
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
