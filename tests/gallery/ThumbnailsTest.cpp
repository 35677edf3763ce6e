/*
 * Checks the helpers behind thumbnail layout and text: GetActualXY fitting a picture into a box,
 * FormatFileSize grouping digits, ThumbnailName for the first three extensions, and pixel-to-twip
 * conversion through a process-wide setting.
 */
#include "gallery/Thumbnails.h"

#include <gtest/gtest.h>

#include "common/Twips.h"

using namespace galvista;

// Landscape pictures take the box width and scale the height: 640x480 in 150 gives 150 and 112.5,
// rounded to 112. A 300x250 picture in a 200x100 box gives 200 and 166.7, rounded to 167, beyond
// the box height. Sides never drop to 0: 1000x1 gives 150x1.
TEST(GetActualXY, FitsByOrientationWithSinglePrecisionRatio) {
    const struct {
        int maxW, maxH, imgW, imgH, thumbW, thumbH;
    } cases[] = {
        {150, 150, 640, 480, 150, 112},  // 112.5 rounds to even
        {150, 150, 480, 640, 112, 150}, {150, 150, 1024, 768, 150, 112},
        {150, 150, 300, 200, 150, 100}, {150, 150, 500, 500, 150, 150},
        {100, 200, 500, 500, 200, 200},  // a square takes MaxHeight for both sides
        {200, 100, 300, 250, 200, 167},  // the other side is not held to the box
        {200, 100, 400, 400, 100, 100}, {150, 150, 40000, 30000, 150, 112},  // larger than 16 bits
        {150, 150, 1000, 1, 150, 1},                                         // would round to 0
        {150, 150, 1, 1000, 1, 150},
    };
    for (const auto& c : cases) {
        int16_t w = 0, h = 0;
        // Picture sizes are passed as int, so 40000x30000 fits even though the results are
        // int16_t.
        GetActualXY(int16_t(c.maxW), int16_t(c.maxH), c.imgW, c.imgH, w, h);
        EXPECT_EQ(w, c.thumbW) << c.imgW << "x" << c.imgH;
        EXPECT_EQ(h, c.thumbH) << c.imgW << "x" << c.imgH;
    }
}

TEST(FormatFileSize, GroupsDigitsByThrees) {
    EXPECT_EQ(FormatFileSize(12345), "12,345 bytes");
    EXPECT_EQ(FormatFileSize(987), "987 bytes");
    EXPECT_EQ(FormatFileSize(1000), "1,000 bytes");
    EXPECT_EQ(FormatFileSize(123456789), "123,456,789 bytes");
    EXPECT_EQ(FormatFileSize(5000000000LL), "5,000,000,000 bytes");
}

TEST(ThumbnailName, ReplacesTheThreeLetterExtension) {
    EXPECT_EQ(ThumbnailName("th_", "Sunset.bmp"), "th_Sunset.jpg");
    EXPECT_EQ(ThumbnailName("th_", "Photo.JPG"), "th_Photo.jpg");
    EXPECT_EQ(ThumbnailName("x", "photo.gif"), "xphoto.jpg");
}

// 150 px at 15 twips gives 2250, and 100 px at 12 gives 1200. The setting is shared by the whole
// process, so it is set back to 15 by 15 at the end, which still runs if an EXPECT fails.
TEST(PixelsToTwips, UsesTheScreensTwipsPerPixel) {
    SetTwipsPerPixel(15, 12);
    EXPECT_EQ(PixelsToTwips_width(150), 2250);
    EXPECT_EQ(PixelsToTwips_height(100), 1200);
    SetTwipsPerPixel(15, 15);
}
