/*
 * Tests cDIBSection, which holds a 24-bit bitmap with a 40-byte header and a pixel buffer whose
 * rows are padded to four bytes. Create sizes an empty bitmap and CreateFromPicture copies a
 * QImage into it, storing each pixel as blue, green, red with the bottom row first. A second
 * picture replaces the first, while a failed Create or ClearUp drops the pixels and handles but
 * keeps the requested width, height and stride.
 */
#include "imaging/DIBSection.h"

#include <gtest/gtest.h>

using namespace galvista;

TEST(cDIBSection, RowsArePaddedToFourBytes) {
    // Each stride is three bytes a pixel rounded up to a multiple of four: 1 gives 3 then 4, 4
    // gives 12 unpadded, 150 gives 450 then 452.
    const struct { int width, stride; } cases[] = {{1, 4}, {2, 8}, {3, 12}, {4, 12}, {150, 452}};
    for (const auto& c : cases) {
        cDIBSection dib;
        ASSERT_TRUE(dib.Create(c.width, 2));
        EXPECT_EQ(dib.BytesPerScanLine(), c.stride) << c.width;
    }
}

TEST(cDIBSection, StoresBlueGreenRedBottomUp) {
    QImage pic(150, 100, QImage::Format_RGB888);
    pic.fill(qRgb(0, 0, 0));
    pic.setPixel(0, 0, qRgb(1, 2, 3));    // top left
    pic.setPixel(0, 99, qRgb(4, 5, 6));   // bottom left
    pic.setPixel(149, 0, qRgb(7, 8, 9));  // top right
    cDIBSection dib;
    dib.CreateFromPicture(pic);
    ASSERT_NE(dib.DIBSectionBitsPtr(), nullptr);
    EXPECT_EQ(dib.Width(), 150);
    EXPECT_EQ(dib.Height(), 100);
    EXPECT_EQ(dib.Header().biSize, 40u);
    EXPECT_EQ(dib.Header().biBitCount, 24);
    // The image size counts the padding: 452 bytes a row times 100 rows.
    EXPECT_EQ(dib.Header().biSizeImage, 45200u);
    const uint8_t* bits = dib.DIBSectionBitsPtr();
    // Bottom-up storage puts the picture's top row last, at row 99 of the buffer.
    const uint8_t* topLeft = bits + 99 * 452;
    EXPECT_EQ(topLeft[0], 3);
    EXPECT_EQ(topLeft[1], 2);
    EXPECT_EQ(topLeft[2], 1);
    EXPECT_EQ(bits[0], 6);  // the bottom row comes first
    EXPECT_EQ(bits[2], 4);
    EXPECT_EQ(topLeft[149 * 3 + 2], 7);
}

TEST(cDIBSection, ASecondPictureReplacesTheFirst) {
    cDIBSection dib;
    QImage a(30, 20, QImage::Format_RGB888);
    a.fill(Qt::red);
    QImage b(7, 9, QImage::Format_RGB888);
    b.fill(Qt::blue);
    dib.CreateFromPicture(a);
    dib.CreateFromPicture(b);
    EXPECT_EQ(dib.Width(), 7);
    EXPECT_EQ(dib.Height(), 9);
    // Width 7 takes 21 bytes, padded to 24.
    EXPECT_EQ(dib.BytesPerScanLine(), 24);
    // Byte 0 is the bottom-left pixel's blue, so a blue fill shows 255 there and 0 at the red byte
    // two further on.
    EXPECT_EQ(dib.DIBSectionBitsPtr()[0], 255);  // blue
    EXPECT_EQ(dib.DIBSectionBitsPtr()[2], 0);
}

TEST(cDIBSection, AFailedCreateLeavesNoPixelsButKeepsTheRequest) {
    cDIBSection dib;
    ASSERT_TRUE(dib.Create(10, 10));
    // 60000 × 3 bytes a row times 60000 rows is over ten billion bytes.
    EXPECT_FALSE(dib.Create(60000, 60000));  // far past what one bitmap may take
    EXPECT_EQ(dib.DIBSectionBitsPtr(), nullptr);
    EXPECT_EQ(dib.hDC(), 0u);
    EXPECT_EQ(dib.Width(), 60000);
    EXPECT_EQ(dib.Height(), 60000);
    EXPECT_FALSE(dib.Create(0, 5));
    EXPECT_EQ(dib.DIBSectionBitsPtr(), nullptr);

    uintptr_t handle = 123;
    // On failure the handle is written back as 0, not left at 123.
    EXPECT_FALSE(dib.CreateDIB(0, 5, 5, handle));
    EXPECT_EQ(handle, 0u);
}

TEST(cDIBSection, ClearUpKeepsTheHeader) {
    cDIBSection dib;
    ASSERT_TRUE(dib.Create(3, 2));
    dib.ClearUp();
    EXPECT_EQ(dib.DIBSectionBitsPtr(), nullptr);
    EXPECT_EQ(dib.hDib(), 0u);
    EXPECT_EQ(dib.Width(), 3);
    EXPECT_EQ(dib.BytesPerScanLine(), 12);
}
