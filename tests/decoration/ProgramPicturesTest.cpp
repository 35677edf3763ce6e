#include "decoration/ProgramPictures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSet>

using namespace galvista;

TEST(ProgramPictures, LoadAtTheirSizes) {
    const QIcon icon = ProgramIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes(), QList<QSize>({QSize(32, 32), QSize(128, 128)}));
    EXPECT_EQ(icon.pixmap(QSize(32, 32)).size(), QSize(32, 32));
    EXPECT_EQ(icon.pixmap(QSize(128, 128)).size(), QSize(128, 128));

    // The window icon keeps to sixteen colours.
    const QImage small(":/galvista.png");
    ASSERT_FALSE(small.isNull());
    QSet<QRgb> colours;
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x) colours.insert(small.pixel(x, y));
    EXPECT_LE(colours.size(), 16);

    const QImage banner = BannerPicture().toImage();
    ASSERT_EQ(banner.size(), QSize(49, 321));
    // Its last row runs on into the navy side strip below it.
    for (int x = 0; x < banner.width(); ++x)
        EXPECT_EQ(banner.pixel(x, banner.height() - 1) | 0xFF000000u, qRgb(0, 0, 128))
            << "column " << x;
}
