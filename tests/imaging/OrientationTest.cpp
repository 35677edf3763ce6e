#include <gtest/gtest.h>
#include <QImage>
#include <QTransform>

#include "imaging/Orientation.h"
#include "support/QtPrinters.h"

namespace galvista {
namespace {

// A picture whose every pixel differs, so any wrong turn or mirror shows.
QImage Numbered(int w, int h) {
    QImage img(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(x * 20, y * 40, 7));
    return img;
}

// Each orientation against Qt's own turns and mirrors, as the EXIF standard names them.
TEST(Orientation, EachValueStandsThePictureUpright) {
    const QImage stored = Numbered(5, 3);
    const struct {
        int exif;
        QImage upright;
    } cases[] = {
        {1, stored},
        {2, stored.mirrored(true, false)},
        {3, stored.transformed(QTransform().rotate(180))},
        {4, stored.mirrored(false, true)},
        {5, stored.transformed(QTransform().rotate(90)).mirrored(true, false)},
        {6, stored.transformed(QTransform().rotate(90))},
        {7, stored.transformed(QTransform().rotate(270)).mirrored(true, false)},
        {8, stored.transformed(QTransform().rotate(270))},
        {0, stored},
        {9, stored},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exif);
        const QImage turned = ApplyOrientation(stored, c.exif);
        EXPECT_EQ(turned.size(), UprightSize(stored.size(), c.exif));
        EXPECT_EQ(turned.convertToFormat(QImage::Format_RGB32),
                  c.upright.convertToFormat(QImage::Format_RGB32));
    }
}

// The real part of a decoded picture (the rest is padding from the decoder's block rounding) is
// where its pixels went.
TEST(Orientation, TheRealPartIsWhereItsPixelsGo) {
    QImage stored(7, 4, QImage::Format_RGB888);
    stored.fill(Qt::black);
    const QSizeF real(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) stored.setPixel(x, y, qRgb(255, 255, 255));
    for (int exif = 1; exif <= 8; ++exif) {
        SCOPED_TRACE(exif);
        const QImage turned = ApplyOrientation(stored, exif);
        QRect white;
        for (int y = 0; y < turned.height(); ++y)
            for (int x = 0; x < turned.width(); ++x)
                if (turned.pixel(x, y) == qRgb(255, 255, 255)) white |= QRect(x, y, 1, 1);
        EXPECT_EQ(OrientedArea(stored.size(), real, exif), QRectF(white));
    }
}

}  // namespace
}  // namespace galvista
