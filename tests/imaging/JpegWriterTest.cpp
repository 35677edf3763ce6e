/*
 * Tests mIntelJPEGLibrary's JPEG writer on cDIBSection bitmaps. Each picture goes into a bitmap,
 * is written by SaveJPG or encoded in memory by EncodeJPG, and is read back with DecodePicture.
 * The checks cover size, colours within a tolerance because JPEG loses detail, and the bottom-up
 * bitmap coming out upright. They also check that quality changes the output size, and that a
 * failed save reports false, leaves no new file and keeps whatever was at the target.
 */
#include "imaging/IntelJPEGLibrary.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include "pictures/PictureDecoder.h"
#include "support/EngineSupport.h"

using namespace galvista;
using namespace galvista::test;

namespace {

// Defaults Near's tolerance to 24, wide enough for the colour shift JPEG brings.
bool NearIn(QRgb a, QRgb b, int tolerance = 24) {
    return Near(a, b, tolerance);
}

}  // namespace

TEST(SaveJPG, WritesTheBitmapUprightAtItsSize) {
    QTemporaryDir dir;
    const QString path = dir.filePath("q.jpg");
    cDIBSection dib;
    dib.CreateFromPicture(Quadrants(64, 48));
    ASSERT_TRUE(mIntelJPEGLibrary::SaveJPG(dib, path, 95));

    const DecodedPicture back = DecodePicture(path);
    ASSERT_TRUE(back.ok()) << back.error.toStdString();
    ASSERT_EQ(back.image.size(), QSize(64, 48));
    // Each probe sits 8 pixels inside its quadrant, clear of the borders where JPEG blocks blend
    // colours; red on top shows the bitmap's bottom-up rows were turned upright.
    EXPECT_TRUE(NearIn(back.image.pixel(8, 8), qRgb(255, 0, 0)));
    EXPECT_TRUE(NearIn(back.image.pixel(56, 8), qRgb(0, 255, 0)));
    EXPECT_TRUE(NearIn(back.image.pixel(8, 40), qRgb(0, 0, 255)));
    EXPECT_TRUE(NearIn(back.image.pixel(56, 40), qRgb(255, 255, 255)));
}

TEST(SaveJPG, OddWidthsWithPaddingComeOutWhole) {
    QTemporaryDir dir;
    // Widths 3, 1 and 151 leave 3, 1 and 3 padding bytes a row, while 4 leaves none; the rightmost
    // pixel is probed so padding is never taken for pixels.
    for (const QSize size : {QSize(3, 2), QSize(4, 2), QSize(1, 1), QSize(151, 7)}) {
        cDIBSection dib;
        QImage img(size, QImage::Format_RGB888);
        img.fill(qRgb(200, 100, 50));
        dib.CreateFromPicture(img);
        const QString path = dir.filePath(QString("p%1.jpg").arg(size.width()));
        ASSERT_TRUE(mIntelJPEGLibrary::SaveJPG(dib, path, 100));
        const DecodedPicture back = DecodePicture(path);
        ASSERT_TRUE(back.ok());
        EXPECT_EQ(back.image.size(), size);
        EXPECT_TRUE(NearIn(back.image.pixel(size.width() - 1, 0), qRgb(200, 100, 50), 8));
    }
}

TEST(SaveJPG, QualityFollowsTheLibrarysScale) {
    cDIBSection dib;
    // The second CreateFromPicture replaces this picture, so only the noisy one is encoded.
    dib.CreateFromPicture(Quadrants(64, 64).scaled(200, 200));
    QImage noisy(120, 90, QImage::Format_RGB888);
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 120; ++x)
            noisy.setPixel(x, y, qRgb((x * 37) % 256, (y * 59) % 256, (x * y) % 256));
    dib.CreateFromPicture(noisy);
    const QByteArray low = mIntelJPEGLibrary::EncodeJPG(dib, 45);
    const QByteArray high = mIntelJPEGLibrary::EncodeJPG(dib, 100);
    ASSERT_FALSE(low.isEmpty());
    // The noise keeps many coefficients alive, so the size tracks quality; at 100 more of it is
    // kept than at 45.
    EXPECT_LT(low.size(), high.size());
}

TEST(SaveJPG, FailsWithoutPixelsAndLeavesNoFile) {
    QTemporaryDir dir;
    cDIBSection dib;
    // The failed Create leaves no pixels but keeps the 60000 by 60000 request.
    EXPECT_FALSE(dib.Create(60000, 60000));
    QString error;
    EXPECT_FALSE(mIntelJPEGLibrary::SaveJPG(dib, dir.filePath("none.jpg"), 65, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(FolderEntries(dir.path()).isEmpty());

    // A bitmap never created is refused too, with no error text asked for.
    cDIBSection empty;
    EXPECT_FALSE(mIntelJPEGLibrary::SaveJPG(empty, dir.filePath("none.jpg"), 65));
    EXPECT_TRUE(FolderEntries(dir.path()).isEmpty());
}

TEST(SaveJPG, ADiskFailureIsFalseAndKeepsTheOldFile) {
    QTemporaryDir dir;
    cDIBSection dib;
    dib.CreateFromPicture(Quadrants(8, 8));
    // A missing folder.
    EXPECT_FALSE(mIntelJPEGLibrary::SaveJPG(dib, dir.filePath("missing/t.jpg"), 65));
    // A target that cannot be replaced: a folder of that name.
    ASSERT_TRUE(QDir(dir.path()).mkdir("t.jpg"));
    // The folder named t.jpg cannot be replaced, so the save fails and the folder stays the only
    // entry.
    EXPECT_FALSE(mIntelJPEGLibrary::SaveJPG(dib, dir.filePath("t.jpg"), 65));
    EXPECT_EQ(FolderEntries(dir.path()), QStringList{"t.jpg"});
}
