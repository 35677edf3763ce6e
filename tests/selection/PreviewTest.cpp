#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFrame>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "selection/PictureSource.h"
#include "selection/PreviewFit.h"
#include "selection/SelectionFixture.h"
#include "support/ChildProcess.h"
#include "support/ColourFixtures.h"

namespace galvista::test {
namespace {

TEST(FitPreview, FillsTheLongerSideAndCentres) {
    const struct {
        int w, h;
        int width, height;
        double left, top;
    } cases[] = {
        {800, 600, 164, 123, 0, 20.5},  // 600 x (164/800 in single precision) is just under 123
        {600, 800, 123, 164, 20.5, 0},
        {100, 100, 164, 164, 0, 0},  // square takes the portrait branch and is enlarged
        {1, 1000, 0, 164, 82, 0},    // 0.164 rounds to 0
        {1000, 1, 164, 0, 0, 82},
        {328, 100, 164, 50, 0, 57},  // 50 exactly
        {400, 145, 164, 59, 0, 52.5},
    };
    for (const auto& c : cases) {
        const PreviewPlacement p = FitPreview(164, 164, c.w, c.h);
        EXPECT_EQ(p.width, c.width) << c.w << "x" << c.h;
        EXPECT_EQ(p.height, c.height) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(p.left, c.left) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(p.top, c.top) << c.w << "x" << c.h;
    }
}

TEST(FitPreview, RoundsHalvesToEven) {
    // 164/328 = 0.5 exactly: 145 x 0.5 = 72.5 -> 72, 147 x 0.5 = 73.5 -> 74.
    EXPECT_EQ(FitPreview(164, 164, 328, 145).height, 72);
    EXPECT_EQ(FitPreview(164, 164, 328, 147).height, 74);
}

class Preview : public SelectionFixture {
  protected:
    /// The image's place within the container's drawing area, once the newest picture came.
    QRect Placed() {
        Settle();
        return page->imgPreview->geometry().translated(
            -page->picContainer->contentsRect().topLeft());
    }
    bool Shows() {
        Settle();
        return page->imgPreview->isVisible() && !page->imgPreview->pixmap().isNull();
    }
};

TEST_F(Preview, AClickShowsThePictureFittedAndCentred) {
    Picture("landscape.jpg", 800, 600);
    Picture("portrait.bmp", 600, 800);
    Picture("small.bmp", 100, 100);
    BrowseFolder();

    ClickRow(page->List1, Row(page->List1, "landscape.jpg"));
    EXPECT_FALSE(Shows()) << "nothing loads while the preview is off";

    Click(page->chkPreview);
    ASSERT_TRUE(Shows());
    EXPECT_EQ(Placed(), QRect(0, 20, 164, 123));  // top 20.5 sits on 20, halves to even

    ClickRow(page->List1, Row(page->List1, "portrait.bmp"));
    EXPECT_EQ(Placed(), QRect(20, 0, 123, 164));

    ClickRow(page->List1, Row(page->List1, "small.bmp"));
    EXPECT_EQ(Placed(), QRect(0, 0, 164, 164));
    EXPECT_EQ(page->imgPreview->pixmap().size(), QSize(164, 164));
    // The picture itself is shown, not a placeholder: its colour comes through.
    EXPECT_EQ(page->imgPreview->pixmap().toImage().pixelColor(80, 80).red(), 255);

    Click(page->chkPreview);
    EXPECT_TRUE(page->imgPreview->pixmap().isNull());
}

TEST_F(Preview, SwitchingOnShowsListOneFirstThenListTwo) {
    Picture("a.jpg", 800, 600);
    Picture("b.jpg", 600, 800);
    BrowseFolder();
    ClickRow(page->List1, 1);
    Click(page->cmdMove[0]);  // b.jpg selected side, List1 has no selection now

    Click(page->chkPreview);
    EXPECT_FALSE(Shows()) << "no entry selected in either list";
    Click(page->chkPreview);

    ClickRow(page->List2, 0);
    Click(page->chkPreview);
    ASSERT_TRUE(Shows());
    EXPECT_EQ(Placed(), QRect(20, 0, 123, 164));  // b.jpg

    ClickRow(page->List1, 0);
    EXPECT_EQ(Placed(), QRect(0, 20, 164, 123));  // a.jpg
    ClickRow(page->List2, 0);
    EXPECT_EQ(Placed(), QRect(20, 0, 123, 164));
    Click(page->chkPreview);
    Click(page->chkPreview);
    EXPECT_EQ(Placed(), QRect(0, 20, 164, 123)) << "List1 takes precedence";
}

TEST_F(Preview, ArrowKeysAreClicksButTheRightButtonIsNot) {
    Picture("a.jpg", 800, 600);
    Picture("b.jpg", 600, 800);
    BrowseFolder();
    Click(page->chkPreview);
    ClickRow(page->List1, 0);
    ASSERT_EQ(Placed(), QRect(0, 20, 164, 123));
    QTest::keyClick(page->List1, Qt::Key_Down);
    EXPECT_EQ(page->List1->SelectedIndex(), 1);
    EXPECT_EQ(Placed(), QRect(20, 0, 123, 164));
    QTest::mouseClick(page->List1->viewport(), Qt::RightButton, {},
                      page->List1->RowRect(0).center());
    EXPECT_EQ(page->List1->SelectedIndex(), 1);
    EXPECT_EQ(Placed(), QRect(20, 0, 123, 164));
}

TEST_F(Preview, DraggingTheSelectionOverAnotherEntryIsAClickToo) {
    Picture("a.jpg", 800, 600);
    Picture("b.jpg", 600, 800);
    BrowseFolder();
    Click(page->chkPreview);
    QWidget* view = page->List1->viewport();
    const QPoint first = page->List1->RowRect(0).center();
    const QPoint second = page->List1->RowRect(1).center();
    QTest::mousePress(view, Qt::LeftButton, {}, first);
    ASSERT_EQ(Placed(), QRect(0, 20, 164, 123));
    QTest::mouseMove(view, second);
    QTest::mouseRelease(view, Qt::LeftButton, {}, second);
    ASSERT_EQ(page->List1->SelectedIndex(), 1);
    EXPECT_EQ(Placed(), QRect(20, 0, 123, 164)) << "the preview shows the entry now selected";
}

TEST_F(Preview, HeldArrowKeysNeverMakeTheWindowWaitAndShowTheNewestPicture) {
    constexpr int kCount = 60;
    for (int i = 0; i < kCount; ++i) {
        const bool last = i == kCount - 1;  // the one portrait picture
        Picture(QStringLiteral("p%1.jpg").arg(i, 2, 10, QChar('0')), last ? 60 : 80,
                last ? 80 : 60);
    }
    // A decoder as slow as a large picture on a slow disk, and much slower than a key's repeat.
    std::atomic<int> decodes{0};
    page->SetPreviewDecoder([&decodes](const QString& path, const auto& leastSize) {
        ++decodes;
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        return DecodeForPreview(path, leastSize);
    });
    BrowseFolder();
    Click(page->chkPreview);
    ClickRow(page->List1, 0);
    ASSERT_TRUE(Shows());
    const int before = decodes.load();

    // The Down key held over every entry, repeating every 30 ms; a ticker every 5 ms measures how
    // long the window ever goes without handling its events.
    QElapsedTimer sinceTick;
    qint64 longest = 0;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout,
                     [&] { longest = std::max(longest, sinceTick.restart()); });
    QEventLoop loop;
    QTimer keys;
    keys.setInterval(30);
    int sent = 0;
    QObject::connect(&keys, &QTimer::timeout, [&] {
        if (sent == kCount - 1) {
            loop.quit();
            return;
        }
        QTest::keyClick(page->List1, Qt::Key_Down);
        ++sent;
    });
    sinceTick.start();
    ticker.start();
    keys.start();
    loop.exec();
    keys.stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->PreviewPending(); }, 30000));
    ticker.stop();

    // Decoding on the window's thread would hold it a whole second at every key; the margin is
    // for a busy machine.
    EXPECT_LT(longest, 300) << "the window went " << longest << " ms without answering";
    EXPECT_EQ(page->List1->SelectedIndex(), kCount - 1);
    EXPECT_EQ(Placed(), QRect(20, 0, 123, 164)) << "the newest entry's picture is shown";
    EXPECT_LT(decodes.load() - before, 20) << "pictures of overtaken requests are not decoded";
}

// A picture that cannot be shown says why in the square, also when its file has gone since the
// listing; the next good picture takes the word away.
TEST_F(Preview, AnUnreadablePictureSaysWhyAndLeavesThePageUsable) {
    Picture("good.jpg", 800, 600);
    Picture("other.jpg", 800, 600);
    Touch("broken.jpg", QByteArray("\xFF\xD8\xFF\xE0 not really a jpeg"));
    BrowseFolder();
    Click(page->chkPreview);
    ClickRow(page->List1, Row(page->List1, "good.jpg"));
    ASSERT_TRUE(Shows());
    EXPECT_FALSE(page->lblPreviewProblem->isVisible());
    ClickRow(page->List1, Row(page->List1, "broken.jpg"));
    EXPECT_TRUE(page->imgPreview->pixmap().isNull());
    ASSERT_TRUE(page->lblPreviewProblem->isVisible());
    EXPECT_EQ(page->lblPreviewProblem->text(),
              "Cannot show this picture: damaged or not supported");
    EXPECT_FALSE(page->lblPreviewProblem->toolTip().isEmpty()) << "the decoder's words";
    ClickRow(page->List1, Row(page->List1, "other.jpg"));
    ASSERT_TRUE(Shows());
    EXPECT_FALSE(page->lblPreviewProblem->isVisible());
    ASSERT_TRUE(QFile::remove(folder + "/good.jpg"));
    ClickRow(page->List1, Row(page->List1, "good.jpg"));
    EXPECT_TRUE(page->imgPreview->pixmap().isNull());
    EXPECT_TRUE(page->lblPreviewProblem->isVisible());
    Click(page->chkPreview);  // off: an empty square, no word
    EXPECT_FALSE(page->lblPreviewProblem->isVisible());
    EXPECT_EQ(page->List1->count(), 3);
    Click(page->cmdMove[0]);
    EXPECT_EQ(page->List2->count(), 1);
}

TEST_F(Preview, MovesAndBrowsingLeaveThePictureOnShow) {
    Picture("a.jpg", 800, 600);
    BrowseFolder();
    Click(page->chkPreview);
    ClickRow(page->List1, 0);
    ASSERT_TRUE(Shows());
    Click(page->cmdMove[0]);
    BrowseFolder();
    EXPECT_TRUE(Shows());
    form->Initialize();
    EXPECT_TRUE(page->imgPreview->pixmap().isNull());
}

TEST_F(Preview, ALargeJpegDecodesReducedWithItsFullSizeKept) {
    Picture("big.jpg", 1600, 1200);
    const PreviewPicture p = DecodeForPreview(folder + "/big.jpg", [](QSize full) {
        const PreviewPlacement f = FitPreview(164, 164, full.width(), full.height());
        return QSize(f.width, f.height);
    });
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.fullSize, QSize(1600, 1200));
    EXPECT_GE(p.image.width(), 164);
    EXPECT_GE(p.image.height(), 123);
    EXPECT_LE(p.image.width(), 400) << "decoded at a reduced scale";
}

TEST_F(Preview, PicturesAreShownUpright) {
    const QString data = QStringLiteral(GALVISTA_TESTDATA) + "/jpeg/";
    if (!QFile::exists(data + "pillow-hopper_orientation_6.jpg"))
        GTEST_SKIP() << "shared test pictures not found at " << data.toStdString();
    const PreviewPicture upright = DecodeForPreview(data + "pillow-hopper.jpg", {});
    ASSERT_TRUE(upright.ok());
    for (int o = 2; o <= 8; ++o) {
        const QString name = QStringLiteral("pillow-hopper_orientation_%1.jpg").arg(o);
        const PreviewPicture turned = DecodeForPreview(data + name, {});
        ASSERT_TRUE(turned.ok()) << name.toStdString();
        ASSERT_EQ(turned.image.size(), upright.image.size()) << name.toStdString();
        // Compare a coarse grid of pixels with a tolerance for the JPEG re-encoding.
        long long diff = 0;
        const QImage a = upright.image.convertToFormat(QImage::Format_RGB32);
        const QImage b = turned.image.convertToFormat(QImage::Format_RGB32);
        for (int y = 4; y < a.height(); y += 8)
            for (int x = 4; x < a.width(); x += 8)
                diff += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
        const int samples = (a.height() / 8) * (a.width() / 8);
        EXPECT_LT(diff / samples, 20) << name.toStdString();
    }
}

}  // namespace
}  // namespace galvista::test

namespace galvista::test {
namespace {

TEST_F(Preview, IsSharpOnAScreenOfScaleTwo) {
    if (qApp->devicePixelRatio() < 2) {
        ASSERT_TRUE(qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR")) << "no scale 2 to be had";
        // The scale factor is fixed when the application starts: this test runs again, alone,
        // in a process of its own at scale 2.
        ChildSetup scaled;
        scaled.environment.insert("QT_SCALE_FACTOR", "2");
        scaled.environment.insert("QT_QPA_PLATFORM", "offscreen");
        const ChildRun child =
            RunChild(QCoreApplication::applicationFilePath(),
                     {"--gtest_filter=Preview.IsSharpOnAScreenOfScaleTwo"}, scaled);
        const QByteArray out = child.out;
        EXPECT_EQ(child.exitCode, 0) << out.toStdString();
        EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
        return;
    }
    // Stripes two pixels wide: drawn at two device pixels per four picture pixels they stay black
    // and white; decoded for the logical size and stretched they would be one grey.
    QImage stripes(656, 492, QImage::Format_RGB32);
    for (int x = 0; x < stripes.width(); ++x)
        for (int y = 0; y < stripes.height(); ++y)
            stripes.setPixel(x, y, (x / 2) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    ASSERT_TRUE(stripes.save(folder + "/stripes.bmp"));
    BrowseFolder();
    Click(page->chkPreview);
    ClickRow(page->List1, Row(page->List1, "stripes.bmp"));
    ASSERT_TRUE(Shows());

    const QPixmap shown = page->imgPreview->pixmap();
    EXPECT_EQ(shown.devicePixelRatio(), 2.0);
    EXPECT_EQ(shown.size(), page->imgPreview->size() * 2);
    const QImage img = shown.toImage();
    int darkest = 255, lightest = 0;
    for (int x = 10; x < img.width() - 10; ++x) {
        const int v = qGray(img.pixel(x, img.height() / 2));
        darkest = std::min(darkest, v);
        lightest = std::max(lightest, v);
    }
    EXPECT_LT(darkest, 40);
    EXPECT_GT(lightest, 215);
}

TEST_F(Preview, ShowsTheColoursOfATaggedPictureAsTheThumbnailHasThem) {
    const QRgb brick = qRgb(220, 60, 40);
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(brick);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "JPG", 95));
    Touch("p3.jpg", WithIccProfile(jpeg, IccProfileOf(kDisplayP3)));
    BrowseFolder();
    Click(page->chkPreview);
    ClickRow(page->List1, Row(page->List1, "p3.jpg"));
    ASSERT_TRUE(Shows());
    const QImage img = page->imgPreview->pixmap().toImage();
    const QRgb centre = img.pixel(img.width() / 2, img.height() / 2);
    EXPECT_LT(DeltaE2000(Rgb(centre), ToSRgb(kDisplayP3, brick)), 2);
    // Shown as plain numbers it would be a visibly different brick.
    EXPECT_GT(DeltaE2000(Rgb(brick), ToSRgb(kDisplayP3, brick)), 3);
}

}  // namespace
}  // namespace galvista::test
