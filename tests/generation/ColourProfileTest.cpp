/*
 * Checks colour management. A full gallery run turns JPEGs tagged Display P3 or Adobe RGB into
 * untagged thumbnails whose colours match the sRGB rendering of the tagged colours. ConvertToSRGB
 * returns false and leaves the pixels untouched for a missing, garbage, cut or grey profile. The
 * decoder passes a profile on only when all of its chunks are present. Flat colour patches are
 * used so that the patch centres survive scaling and JPEG blur.
 */
#include "generation/ColourProfile.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include "../support/ColourFixtures.h"
#include "Support.h"
#include "generation/GalleryRun.h"
#include "generation/PictureDecoder.h"

using namespace galvista;
using namespace galvista::test;

namespace {

// Flat patches, 64 pixels square, four across and two down: strong reds, greens, oranges and
// purples, skin, where wide gamuts and sRGB differ most.
const QRgb kPatches[8] = {qRgb(220, 60, 40),  qRgb(60, 180, 60),  qRgb(240, 120, 30),
                          qRgb(120, 200, 40), qRgb(200, 60, 150), qRgb(225, 170, 140),
                          qRgb(160, 40, 200), qRgb(230, 180, 40)};

// Each pixel takes patch (y/64)*4 + x/64; for example, (130, 70) lies in patch 6.
QImage Patches() {
    QImage img(256, 128, QImage::Format_RGB888);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 256; ++x) img.setPixel(x, y, kPatches[(y / 64) * 4 + x / 64]);
    return img;
}

// The colours at the patch centres of a picture of any size.
std::vector<QRgb> PatchCentres(const QImage& img) {
    std::vector<QRgb> out;
    for (int i = 0; i < 8; ++i) {
        // The centre is a fraction of the size, so it works at any scale. Patch 5 sits at (0.375,
        // 0.75), which in a 150x75 thumbnail is pixel (56, 56).
        const double cx = (i % 4 + 0.5) / 4, cy = (i / 4 + 0.5) / 2;
        out.push_back(img.pixel(int(cx * img.width()), int(cy * img.height())));
    }
    return out;
}

}  // namespace

TEST(ColourProfile, TaggedPicturesGiveSRgbThumbnails) {
    // html is false, so only the thumbnail is written and checked.
    for (const RgbSpace& space : {kDisplayP3, kAdobeRgb}) {
        QTemporaryDir dir;
        ASSERT_TRUE(WriteAll(dir.filePath("tagged.jpg"),
                             WithIccProfile(JpegBytes(Patches(), 95), IccProfileOf(space))));
        GalleryJob job;
        job.folder = dir.path() + "/";
        job.names = {"tagged.jpg"};
        job.quality = 95;
        job.html = false;
        const RunResult r = RunGallery(job);
        ASSERT_EQ(r.Images.size(), 1u) << space.name;
        const DecodedPicture thumb = DecodePicture(dir.filePath("th_tagged.jpg"));
        ASSERT_TRUE(thumb.ok());
        EXPECT_TRUE(thumb.iccProfile.isEmpty()) << "thumbnails are plain sRGB";

        const std::vector<QRgb> got = PatchCentres(thumb.image);
        double converted = 0, raw = 0;
        // Each patch must stay within ΔE2000 4 of its expected sRGB colour, and the mean must stay
        // below 2. raw measures how far the untouched numbers would be from that expectation; it
        // must exceed 2.5, so a skipped conversion would fail this test.
        for (int i = 0; i < 8; ++i) {
            const Vec3 expected = ToSRgb(space, kPatches[i]);
            const double d = DeltaE2000(Rgb(got[size_t(i)]), expected);
            EXPECT_LT(d, 4) << space.name << " patch " << i;
            converted += d / 8;
            raw += DeltaE2000(Rgb(kPatches[i]), expected) / 8;
        }
        EXPECT_LT(converted, 2) << space.name;
        // The fixture is one where leaving the numbers alone would show.
        EXPECT_GT(raw, 2.5) << space.name;
    }
}

TEST(ColourProfile, UnusableProfilesLeaveThePictureAlone) {
    const QImage original = Patches();
    const struct {
        const char* what;
        QByteArray icc;
    } cases[] = {
        {"none", QByteArray()},
        {"garbage", QByteArray(600, 'x')},
        {"cut", IccProfileOf(kDisplayP3).left(100)},
    };
    for (const auto& c : cases) {
        QImage img = original;
        EXPECT_FALSE(ConvertToSRGB(img, c.icc)) << c.what;
        EXPECT_EQ(img, original) << c.what;
    }
    // A grey profile does not describe RGB numbers.
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
    cmsHPROFILE grey = cmsCreateGrayProfile(cmsD50_xyY(), curve);
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(grey, nullptr, &size);
    QByteArray greyBytes(qsizetype(size), '\0');
    cmsSaveProfileToMem(grey, greyBytes.data(), &size);
    cmsCloseProfile(grey);
    cmsFreeToneCurve(curve);
    QImage img = original;
    EXPECT_FALSE(ConvertToSRGB(img, greyBytes));
    EXPECT_EQ(img, original);
}

TEST(ColourProfile, TheDecoderHandsOverAWholeProfileOnly) {
    QTemporaryDir dir;
    const QByteArray icc = IccProfileOf(kAdobeRgb);
    const QByteArray jpeg = JpegBytes(Patches(), 90);
    const QByteArray tagged = WithIccProfile(jpeg, icc);
    ASSERT_TRUE(WriteAll(dir.filePath("whole.jpg"), tagged));
    // A profile held in whole chunks reaches the caller byte for byte.
    const DecodedPicture whole = DecodePicture(dir.filePath("whole.jpg"), QSize(64, 32));
    ASSERT_TRUE(whole.ok());
    EXPECT_EQ(whole.iccProfile, icc);

    // Chunk 1 of 2 with the second never coming: the picture decodes, untagged.
    QByteArray half = tagged;
    // The offset passes the 2-byte SOI, the APP2 marker and length (4 bytes) and the 12-byte
    // ICC_PROFILE identifier, then skips the sequence byte to reach the chunk count. This assumes
    // the APP2 segment directly follows SOI. Setting the count to 2 announces a chunk that never
    // comes.
    half[2 + 4 + 12 + 1] = 2;
    ASSERT_TRUE(WriteAll(dir.filePath("half.jpg"), half));
    const DecodedPicture partial = DecodePicture(dir.filePath("half.jpg"), QSize(64, 32));
    ASSERT_TRUE(partial.ok()) << partial.error.toStdString();
    EXPECT_TRUE(partial.iccProfile.isEmpty());
}
