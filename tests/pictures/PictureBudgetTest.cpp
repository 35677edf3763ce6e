// One picture never costs more than the run's memory budget, and a small file never costs much:
// a file is refused from its first bytes when it is of another kind or larger than the budget, a
// decode that would need more than the budget is refused before it starts, and files whose data
// is too little for the size they claim are refused as damaged. Large GIF and BMP files of the
// usual kinds stream through the program's own averaging readers instead of Qt's.

#include <gtest/gtest.h>
#include <QBuffer>

#include <atomic>

#include "jpeg/CoefficientArrays.h"
#include "pictures/PictureBytes.h"
#include "pictures/PictureDecoder.h"
#include "support/CraftedPictures.h"
#include "support/EngineSupport.h"
#include "support/JpegFixtures.h"

using namespace galvista;
using namespace galvista::test;

namespace {

// The GIFs here are of grey 90.
QByteArray OneColourGif(int side, int left, bool interlaced, bool table = true) {
    return test::OneColourGif(side, left, interlaced, 90, table);
}

QByteArray EncodedAs(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return image.save(&buffer, format) ? bytes : QByteArray();
}

std::atomic<int> gReads{0};
void CountRead(const QString&, ReadMoment) {
    ++gReads;
}

}  // namespace

class PictureBudget : public InFreshFolder {};

TEST_F(PictureBudget, AFileIsJudgedByItsHeadBeforeItIsRead) {
    // 8 MiB that are no JPEG, and a real JPEG padded to 8 MiB: neither is read whole under a
    // budget of 4 MiB; the first for what it is, the second for its size.
    const QString junk = Put("junk.jpg", QByteArray(8 << 20, 'x'));
    QByteArray padded = JpegBytes(Quadrants(64, 64));
    padded += QByteArray((8 << 20) - padded.size(), '\0');
    const QString big = Put("big.jpg", padded);
    SetReadObserver(CountRead);
    gReads = 0;
    const DecodedPicture notJpeg = DecodePicture(
        junk, [](QSize) { return QSize(); }, 4 << 20);
    const DecodedPicture tooBig = DecodePicture(
        big, [](QSize) { return QSize(); }, 4 << 20);
    const int reads = gReads;
    const DecodedPicture fits = DecodePicture(
        big, [](QSize) { return QSize(); }, 64 << 20);
    SetReadObserver(nullptr);
    EXPECT_EQ(reads, 0) << "a refused file was read whole";
    EXPECT_TRUE(notJpeg.error.contains("Not a JPEG file")) << notJpeg.error.toStdString();
    EXPECT_TRUE(tooBig.error.contains("the file is 8 MiB, more than the 4 MiB"))
        << tooBig.error.toStdString();
    EXPECT_TRUE(fits.ok()) << fits.error.toStdString();
}

TEST_F(PictureBudget, TheOtherFormatsAreJudgedByTheirHeadsToo) {
    // 8 MiB of no picture under each name, and a PNG larger than the budget: none read whole.
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"junk.png", "not a PNG file"},
        {"junk.webp", "not a WebP file"},
        {"junk.heic", "not a HEIC file"},
        {"junk.jpeg", "Not a JPEG file"},
    };
    for (const auto& c : cases) Put(c.name, QByteArray(8 << 20, 'x'));
    QByteArray png = EncodedAs(Quadrants(64, 64), "png");
    ASSERT_FALSE(png.isEmpty());
    png += QByteArray((8 << 20) - png.size(), '\0');
    const QString big = Put("big.png", png);
    SetReadObserver(CountRead);
    gReads = 0;
    for (const auto& c : cases) {
        const DecodedPicture p = DecodePicture(
            dir.filePath(c.name), [](QSize) { return QSize(); }, 4 << 20);
        EXPECT_TRUE(p.error.contains(c.reason)) << c.name << ": " << p.error.toStdString();
    }
    const DecodedPicture tooBig = DecodePicture(
        big, [](QSize) { return QSize(); }, 4 << 20);
    const int reads = gReads;
    SetReadObserver(nullptr);
    EXPECT_EQ(reads, 0) << "a refused file was read whole";
    EXPECT_TRUE(tooBig.error.contains("the file is 8 MiB, more than the 4 MiB"))
        << tooBig.error.toStdString();
}

TEST_F(PictureBudget, PngAndWebpAreHeldWholeWithinTheBudget) {
    // Qt is their only reader: 1200 x 1000 at full size, some 13 MB with its conversions.
    const auto box = [](QSize) { return QSize(150, 150); };
    for (const char* format : {"png", "webp"}) {
        const QByteArray bytes = EncodedAs(Quadrants(1200, 1000), format);
        if (bytes.isEmpty()) continue;  // no WebP writer in this Qt
        const DecodedPicture refused = DecodePictureData(bytes, format, box, 8 << 20);
        EXPECT_TRUE(refused.error.contains("more than the 8 MiB allowed for one picture"))
            << format << ": " << refused.error.toStdString();
        const DecodedPicture made = DecodePictureData(bytes, format, box, 64 << 20);
        EXPECT_TRUE(made.ok()) << format << ": " << made.error.toStdString();
    }
    // A 20 MP PNG (some 220 MB in Qt's hands) is beyond the cap on the GIF and BMP files left to
    // Qt, and within the default budget.
    const DecodedPicture photo =
        DecodePictureData(EncodedAs(Quadrants(5000, 4000), "png"), "png", box);
    EXPECT_TRUE(photo.ok()) << photo.error.toStdString();
}

TEST_F(PictureBudget, ADecodeBeyondTheBudgetIsRefusedWithAdvice) {
    // 2000 x 1500 at full size holds some 9 MiB of pixels three times over.
    const QByteArray jpeg = JpegBytes(Quadrants(2000, 1500));
    const QByteArray bmp = BmpBytes(Quadrants(2000, 1500));
    const auto full = [](QSize) { return QSize(); };
    for (const auto& [data, format] : {std::pair{jpeg, "jpg"}, std::pair{bmp, "bmp"}}) {
        const DecodedPicture refused = DecodePictureData(data, format, full, 16 << 20);
        EXPECT_FALSE(refused.ok()) << format;
        EXPECT_TRUE(
            refused.error.contains("more than the 16 MiB allowed for one picture; raise "
                                   "the memory budget"))
            << format << ": " << refused.error.toStdString();
        // Within the budget, or at a decode scale that needs less, it is made.
        EXPECT_TRUE(DecodePictureData(data, format, full, 64 << 20).ok()) << format;
        EXPECT_TRUE(DecodePictureData(
                        data, format, [](QSize) { return QSize(200, 150); }, 16 << 20)
                        .ok())
            << format;
    }
}

TEST_F(PictureBudget, AJpegsDataMustDescribeItsSize) {
    const CoefficientReuse reuse;
    const QImage small = Quadrants(16, 16);
    JpegOptions arithmetic;
    arithmetic.progressive = true;
    arithmetic.arithmetic = true;
    // A few hundred bytes of arithmetic-coded data claiming 16384 x 16384; the same claim in a
    // baseline file; and a many-scan progressive file whose scans would each cover the picture.
    std::vector<jpeg_scan_info> many;
    for (int c = 0; c < 3; ++c) many.push_back({1, {c, 0, 0, 0}, 0, 0, 0, 0});
    for (int c = 0; c < 3; ++c)
        for (int k = 1; k < 64; ++k) many.push_back({1, {c, 0, 0, 0}, k, k, 0, 0});
    JpegOptions scans;
    scans.scans = many;
    scans.subsample = false;
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"arithmetic-coded progressive", ClaimingSize(EncodeJpeg(small, arithmetic), 16384, 16384),
         "too little data"},
        {"baseline", ClaimingSize(JpegBytes(small), 16384, 16384), "too little data"},
        {"192 scans", EncodeJpeg(Quadrants(64, 64), scans), "scans are more work"},
    };
    for (const Case& c : cases) {
        const DecodedPicture p =
            DecodePictureData(c.bytes, "jpg", [](QSize) { return QSize(150, 150); });
        EXPECT_TRUE(p.error.contains(c.reason)) << c.what << ": " << p.error.toStdString();
        // Refused before the whole picture's coefficients were taken.
        EXPECT_EQ(KeptCoefficientBytes(), 0u) << c.what;
    }
}

TEST_F(PictureBudget, LargeGifAndBmpStreamThroughTheAveragingReaders) {
    // Each would be held whole by Qt's readers (3000 x 3000: some 100 MB); averaged on the way
    // they come out near the size asked for, and the same as Qt's picture scaled down.
    const auto box = [](QSize) { return QSize(150, 150); };
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* format;
        QRgb colour;
    };
    const Case cases[] = {
        {"frame at x = 1", OneColourGif(3000, 1, false), "gif", qRgb(90, 90, 90)},
        {"interlaced frame", OneColourGif(3000, 0, true), "gif", qRgb(90, 90, 90)},
        {"run-length BMP", RunLengthBmp(3000, 12), "bmp", 0},
    };
    for (const Case& c : cases) {
        const DecodedPicture p = DecodePictureData(c.bytes, c.format, box);
        ASSERT_TRUE(p.ok()) << c.what << ": " << p.error.toStdString();
        EXPECT_EQ(p.fullSize, QSize(3000, 3000)) << c.what;
        EXPECT_LE(p.image.width(), 300) << c.what;
        EXPECT_LE(p.image.height(), 300) << c.what;
        if (c.colour) {
            EXPECT_EQ(p.image.pixel(p.image.width() / 2, 10), c.colour) << c.what;
        }
    }
}

TEST_F(PictureBudget, WhatIsLeftToQtsReaderIsCapped) {
    // A GIF without a colour table is Qt's; 6000 x 6000 would take some 380 MB there.
    const DecodedPicture p = DecodePictureData(OneColourGif(6000, 0, false, false), "gif",
                                               [](QSize) { return QSize(150, 150); });
    EXPECT_FALSE(p.ok());
    EXPECT_TRUE(p.error.contains("MiB allowed for one picture")) << p.error.toStdString();
    // A small one still decodes.
    EXPECT_TRUE(DecodePictureData(OneColourGif(300, 0, false, false), "gif", {}).ok());
}
