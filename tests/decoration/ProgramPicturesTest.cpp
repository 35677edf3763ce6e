#include "decoration/ProgramPictures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSet>

using namespace galvista;

namespace {

QImage Asset(const char* name) {
    return QImage(QStringLiteral(GALVISTA_SOURCE_DIR "/assets/") + QLatin1String(name), "PNG");
}

}  // namespace

TEST(ProgramPictures, LoadAtTheirSizes) {
    const QIcon icon = ProgramIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes(), QList<QSize>({QSize(32, 32), QSize(128, 128)}));
    EXPECT_EQ(icon.pixmap(QSize(32, 32)).size(), QSize(32, 32));
    EXPECT_EQ(icon.pixmap(QSize(128, 128)).size(), QSize(128, 128));

    // The window icon keeps to sixteen colours.
    const QImage small = icon.pixmap(QSize(32, 32)).toImage();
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

// The pictures are compiled in as pixels; they show exactly what the PNG files of the assets
// hold, as the files read through Qt show them.
TEST(ProgramPictures, AreThePixelsOfTheAssets) {
    const QIcon icon = ProgramIcon();
    const struct {
        const char* file;
        QPixmap shown;
    } cases[] = {
        {"galvista.png", icon.pixmap(QSize(32, 32))},
        {"galvista-128.png", icon.pixmap(QSize(128, 128))},
        {"banner.png", BannerPicture()},
    };
    for (const auto& c : cases) {
        const QImage file = Asset(c.file);
        ASSERT_FALSE(file.isNull()) << c.file;
        const QImage shown = c.shown.toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(shown, QPixmap::fromImage(file).toImage().convertToFormat(QImage::Format_ARGB32))
            << c.file;
    }
}
