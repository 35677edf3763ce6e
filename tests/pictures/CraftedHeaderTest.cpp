// Tiny files that claim huge pictures are refused from their headers, before any pixel memory is
// allocated; the memory estimate the run admits pictures by follows what the file really holds.

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include "pictures/HeaderLimits.h"
#include "pictures/MemoryEstimate.h"
#include "pictures/PictureDecoder.h"
#include "support/CraftedPictures.h"
#include "support/EngineSupport.h"
#include "support/JpegFixtures.h"
#include "support/TestPictures.h"

using namespace galvista;
using namespace galvista::test;

namespace {

// A BMP of width x height at the given depth and compression whose pixel data is pixelBytes long.
QByteArray Bmp(int32_t width, int32_t height, int bits, uint32_t compression, int pixelBytes) {
    return BmpHead(width, height, bits, compression, 40, bits <= 8 ? 1 << bits : 0, pixelBytes) +
           QByteArray(pixelBytes, '\x00');
}

// A GIF whose logical screen is screenW x screenH holding one 1 x 1 frame.
QByteArray Gif(int screenW, int screenH) {
    QByteArray b("GIF89a");
    Put16(b, uint32_t(screenW));
    Put16(b, uint32_t(screenH));
    b += QByteArray("\x80\x00\x00", 3);  // a global colour table of two entries
    b += QByteArray("\x00\x00\x00\xFF\xFF\xFF", 6);
    b += '\x2C';
    Put16(b, 0);
    Put16(b, 0);
    Put16(b, 1);
    Put16(b, 1);
    b += '\x00';
    b += QByteArray("\x02\x02\x44\x01\x00\x3B", 6);
    return b;
}

// A JPEG whose frame header claims width x height.
QByteArray JpegClaiming(int width, int height) {
    return ClaimingSize(JpegBytes(Quadrants(16, 16)), width, height);
}

}  // namespace

TEST(CraftedHeader, IsRefusedBeforeAnyPixelIsAllocated) {
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* format;
        const char* reason;
    };
    const Case cases[] = {
        {"1 x 100,000,000 BMP", Bmp(1, 100000000, 24, 0, 16), "bmp", "picture too large"},
        {"16,000,000 x 1 BMP", Bmp(16000000, 1, 24, 0, 16), "bmp", "picture too large"},
        {"16384 x 16384 BMP with 16 bytes of pixels", Bmp(16384, 16384, 24, 0, 16), "bmp",
         "truncated"},
        {"top-down 2000 x 2000 BMP one row short", Bmp(2000, -2000, 8, 0, 2000 * 1999), "bmp",
         "truncated"},
        {"16384 x 16384 run-length BMP of 100 bytes", Bmp(16384, 16384, 8, 1, 100), "bmp",
         "too little data"},
        {"60000 x 2 BMP", Bmp(60000, 2, 8, 0, 60000 * 2), "bmp", "too narrow"},
        {"GIF with a 16000 x 16000 screen", Gif(16000, 16000), "gif", "too little data"},
        {"GIF with a 65535 x 65535 screen", Gif(65535, 65535), "gif", "picture too large"},
        {"GIF with a 65535 x 1 screen", Gif(65535, 1), "gif", "too narrow"},
        {"JPEG claiming 65000 x 4", JpegClaiming(65000, 4), "jpg", "too narrow"},
        {"JPEG claiming 65000 x 65000", JpegClaiming(65000, 65000), "jpg", "picture too large"},
    };
    for (const Case& c : cases) {
        const DecodedPicture p =
            DecodePictureData(c.bytes, c.format, [](QSize) { return QSize(150, 150); });
        EXPECT_FALSE(p.ok()) << c.what;
        EXPECT_TRUE(p.error.contains(c.reason)) << c.what << ": " << p.error.toStdString();
    }
}

TEST(CraftedHeader, WhatTheFileHoldsIsStillAccepted) {
    // A whole BMP whose last row lacks its padding, a thin strip, a small frame on a small screen.
    const QByteArray unpadded = Bmp(3, 2, 24, 0, 12 + 9);
    EXPECT_TRUE(CheckQtPictureHeader(unpadded, "bmp").error.isEmpty());
    EXPECT_EQ(CheckQtPictureHeader(unpadded, "bmp").size, QSize(3, 2));
    const QByteArray strip = BmpBytes(Quadrants(3000, 1));
    EXPECT_TRUE(DecodePictureData(strip, "bmp", {}).ok());
    const DecodedPicture gif = DecodePictureData(Gif(40, 30), "gif", {});
    EXPECT_TRUE(gif.ok()) << gif.error.toStdString();
    EXPECT_EQ(CheckQtPictureHeader(Gif(40, 30), "gif").size, QSize(40, 30));
}

TEST(CraftedHeader, SidesAndAspectHaveSaneLimits) {
    EXPECT_TRUE(CheckPictureSides(65535, 7).isEmpty());
    EXPECT_TRUE(CheckPictureSides(10000, 1).isEmpty());
    EXPECT_FALSE(CheckPictureSides(10001, 1).isEmpty());
    EXPECT_FALSE(CheckPictureSides(65536, 100).isEmpty());
    EXPECT_FALSE(CheckPictureSides(16385, 16385).isEmpty());
    EXPECT_FALSE(CheckPictureSides(0, 5).isEmpty());
}

TEST(MemoryEstimate, FollowsThePictureAndItsDecodeScale) {
    QTemporaryDir dir;
    const QByteArray big = JpegBytes(Quadrants(1600, 1200));
    ASSERT_TRUE(WriteAll(dir.filePath("big.jpg"), big));
    ASSERT_TRUE(WriteAll(dir.filePath("bad.jpg"), "no picture"));
    // A 150 box decodes the JPEG at 1/8, a 1500 box at full size.
    const qint64 jpeg = EstimatePictureBytes(dir.filePath("big.jpg"), QSize(150, 150));
    const qint64 jpegLarge = EstimatePictureBytes(dir.filePath("big.jpg"), QSize(1500, 1500));
    EXPECT_GT(jpeg, big.size());
    EXPECT_LT(jpeg, jpegLarge);
    EXPECT_GE(jpegLarge, qint64(1600) * 1200 * 3);
    EXPECT_EQ(EstimatePictureBytes(dir.filePath("bad.jpg"), QSize(150, 150)), 0);
    // A crafted file claiming a huge screen is not taken at its word.
    ASSERT_TRUE(WriteAll(dir.filePath("screen.gif"), Gif(16000, 16000)));
    EXPECT_TRUE(DecodePicture(dir.filePath("screen.gif")).error.contains("too little data"));
}

// A plain BMP or GIF is averaged by whole blocks while it is read, so beside its file it costs
// what its reduced picture does; one that only Qt reads (a palette BMP, a GIF whose frame does
// not fill its screen) is decoded whole and costs its full size, several bytes a pixel.
TEST(MemoryEstimate, ChargesAStreamedPictureItsReducedSizeOnly) {
    QTemporaryDir dir;
    const QImage picture = Quadrants(1600, 1200);
    const QByteArray plain = BmpBytes(picture);
    ASSERT_TRUE(WriteAll(dir.filePath("plain.bmp"), plain));
    ASSERT_TRUE(picture.convertToFormat(QImage::Format_Indexed8).save(dir.filePath("palette.bmp")));
    ASSERT_TRUE(WriteAll(dir.filePath("plain.gif"), GifBytes(picture)));
    const qint64 fullSize = qint64(1600) * 1200;
    const QSize box(150, 150);

    const qint64 streamedBmp = EstimatePictureBytes(dir.filePath("plain.bmp"), box);
    EXPECT_GE(streamedBmp, plain.size());
    EXPECT_LT(streamedBmp, fullSize * 7);
    const qint64 streamedGif = EstimatePictureBytes(dir.filePath("plain.gif"), box);
    EXPECT_GT(streamedGif, 0);
    EXPECT_LT(streamedGif, fullSize * 7);
    // A larger box keeps more of the streamed picture.
    EXPECT_GT(EstimatePictureBytes(dir.filePath("plain.bmp"), QSize(800, 800)), streamedBmp);

    // Palettes and frames placed on a larger screen stream too; a GIF without colours is left
    // to Qt's reader, which holds it whole.
    EXPECT_LT(EstimatePictureBytes(dir.filePath("palette.bmp"), box), fullSize * 7);
    ASSERT_TRUE(WriteAll(dir.filePath("small-frame.gif"), Gif(1600, 1200)));
    EXPECT_LT(EstimatePictureBytes(dir.filePath("small-frame.gif"), box), fullSize * 7);
    QByteArray colourless = Gif(1600, 1200);
    colourless[10] = 0;
    colourless.remove(13, 6);
    ASSERT_TRUE(WriteAll(dir.filePath("colourless.gif"), colourless));
    EXPECT_GE(EstimatePictureBytes(dir.filePath("colourless.gif"), box), fullSize * 7);
}
