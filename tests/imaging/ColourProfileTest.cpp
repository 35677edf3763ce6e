#include "imaging/ColourProfile.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "engine/GalleryRun.h"
#include "pictures/PictureDecoder.h"
#include "support/ChildProcess.h"
#include "support/ColourFixtures.h"
#include "support/EngineSupport.h"
#include "support/JpegFixtures.h"

using namespace galvista;
using namespace galvista::test;

namespace {

// Flat patches, 64 pixels square, four across and two down: strong reds, greens, oranges and
// purples, skin, where wide gamuts and sRGB differ most.
const QRgb kPatches[8] = {qRgb(220, 60, 40),  qRgb(60, 180, 60),  qRgb(240, 120, 30),
                          qRgb(120, 200, 40), qRgb(200, 60, 150), qRgb(225, 170, 140),
                          qRgb(160, 40, 200), qRgb(230, 180, 40)};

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
        const double cx = (i % 4 + 0.5) / 4, cy = (i / 4 + 0.5) / 2;
        out.push_back(img.pixel(int(cx * img.width()), int(cy * img.height())));
    }
    return out;
}

QByteArray SaveProfile(cmsHPROFILE profile) {
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    QByteArray bytes(qsizetype(size), '\0');
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

// A grey profile with a plain gamma: 1.0 is linear light, far from sRGB's curve.
QByteArray GreyProfile(double gamma) {
    cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma);
    QByteArray bytes = SaveProfile(cmsCreateGrayProfile(cmsD50_xyY(), curve));
    cmsFreeToneCurve(curve);
    return bytes;
}

// Eight grey patches, dark to light, as a one-component (greyscale) JPEG.
const int kGreys[8] = {20, 50, 80, 110, 140, 170, 200, 230};
QByteArray GreyPatchesJpeg() {
    QImage img(256, 128, QImage::Format_Grayscale8);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 256; ++x) img.scanLine(y)[x] = uchar(kGreys[(y / 64) * 4 + x / 64]);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "JPG", 95);
    return jpeg;
}

DecodedPicture DecodeAtLeast(const QByteArray& jpeg, QSize size) {
    return DecodePictureData(jpeg, "jpg", [size](QSize) { return size; });
}

// The thumbnail the run makes of one JPEG file, at quality 95.
QImage ThumbnailOf(const QByteArray& jpeg) {
    QTemporaryDir dir;
    if (!WriteAll(dir.filePath("tagged.jpg"), jpeg)) return {};
    GalleryJob job;
    job.folder = dir.path() + "/";
    job.names = {"tagged.jpg"};
    job.quality = 95;
    job.html = false;
    if (RunGallery(job).Images.size() != 1) return {};
    const DecodedPicture thumb = DecodePicture(dir.filePath("th_tagged.jpg"));
    EXPECT_TRUE(thumb.iccProfile.isEmpty()) << "thumbnails are plain sRGB";
    return thumb.image;
}

// ImageMagick's conversion of the tagged JPEG `source` to sRGB (the profile in the file `srgb`),
// scaled to `size` with its own filter; a null picture when it fails.
QImage ImageMagickSRgb(const QString& convert, const QString& source, const QString& srgb,
                       QSize size, const QString& reference) {
    const ChildRun im = RunChild(
        convert, {source, "-profile", srgb, "-type", "TrueColor", "-resize",
                  QString("%1x%2!").arg(size.width()).arg(size.height()), "PNG24:" + reference});
    if (im.exitCode != 0) {
        ADD_FAILURE() << im.errText().toStdString();
        return {};
    }
    return QImage(reference);
}

// The mean CIEDE2000 between two pictures, the second sampled where it is of another size.
double MeanDeltaE(const QImage& a, const QImage& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QPoint at(x * b.width() / a.width(), y * b.height() / a.height());
            sum += DeltaE2000(Rgb(a.pixel(x, y)), Rgb(b.pixel(at)));
        }
    return sum / (double(a.width()) * a.height());
}

// A CMYK JPEG's samples as stored (four bytes a pixel).
std::vector<unsigned char> StoredCmyk(const QByteArray& jpeg, int& width, int& height) {
    jpeg_decompress_struct d;
    jpeg_error_mgr err;
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, reinterpret_cast<const unsigned char*>(jpeg.constData()),
                 static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&d, TRUE);
    d.out_color_space = JCS_CMYK;
    jpeg_start_decompress(&d);
    width = int(d.output_width);
    height = int(d.output_height);
    std::vector<unsigned char> samples(size_t(width) * size_t(height) * 4);
    while (d.output_scanline < d.output_height) {
        JSAMPROW row = samples.data() + size_t(d.output_scanline) * 4 * size_t(width);
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return samples;
}

}  // namespace

TEST(ColourProfile, AGreyPictureWithAGreyProfileIsConvertedToo) {
    const QByteArray icc = GreyProfile(1.0);
    const QByteArray jpeg = GreyPatchesJpeg();
    ASSERT_EQ(DecodeAtLeast(WithIccProfile(jpeg, icc), QSize()).iccProfile, icc);
    const QImage thumb = ThumbnailOf(WithIccProfile(jpeg, icc));
    ASSERT_FALSE(thumb.isNull());
    const std::vector<QRgb> got = PatchCentres(thumb);
    for (int i = 0; i < 8; ++i) {
        // Linear light, encoded with sRGB's curve; grey stays grey.
        const double expected = 255 * SRgbEncode(kGreys[i] / 255.0);
        const QRgb c = got[size_t(i)];
        EXPECT_NEAR(qRed(c), expected, 3) << "patch " << i;
        EXPECT_EQ(qRed(c), qGreen(c)) << "patch " << i;
        EXPECT_EQ(qRed(c), qBlue(c)) << "patch " << i;
    }

    // On a picture in colour a grey profile is a mislabel, and the picture is left alone.
    QImage colour = Patches();
    const QImage original = colour;
    EXPECT_FALSE(ConvertToSRGB(colour, icc));
    EXPECT_EQ(colour, original);
}

// The same conversion by another program: ImageMagick converts the whole tagged picture to sRGB
// with the same profile and scales it with its own Lanczos filter; the thumbnail must show the
// same colours (mean CIEDE2000 over every pixel).
TEST(ColourProfile, ThumbnailsAgreeWithImageMagicksConversion) {
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    if (convert.isEmpty()) GTEST_SKIP() << "ImageMagick's convert is not installed";
    QTemporaryDir dir;
    const QString srgb = dir.filePath("sRGB.icc");
    ASSERT_TRUE(WriteAll(srgb, SaveProfile(cmsCreate_sRGBProfile())));
    const struct {
        const char* what;
        QByteArray jpeg;
    } cases[] = {
        {"Display P3", WithIccProfile(JpegBytes(Patches(), 95), IccProfileOf(kDisplayP3))},
        {"Adobe RGB", WithIccProfile(JpegBytes(Patches(), 95), IccProfileOf(kAdobeRgb))},
        {"grey, linear", WithIccProfile(GreyPatchesJpeg(), GreyProfile(1.0))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QImage thumb = ThumbnailOf(c.jpeg);
        ASSERT_FALSE(thumb.isNull());
        const QString source = dir.filePath("source.jpg");
        ASSERT_TRUE(WriteAll(source, c.jpeg));
        const QImage ref =
            ImageMagickSRgb(convert, source, srgb, thumb.size(), dir.filePath("ref.png"));
        ASSERT_EQ(ref.size(), thumb.size());
        EXPECT_LT(MeanDeltaE(thumb, ref), 2);
        // The fixture is one where leaving the numbers alone would show.
        EXPECT_GT(MeanDeltaE(ref, DecodeAtLeast(c.jpeg, thumb.size()).image), 2.5);
    }
}

// A print-ready CMYK or YCCK JPEG shows the colours its own profile gives, as ImageMagick
// converts it, not those of the plain formula (each ink taking its share of the light away).
// The separation is ImageMagick's, through the CMYK profile Ghostscript ships; the files are
// ImageMagick's own and libjpeg's of its samples in each colour space, inverted with Adobe's
// marker as print applications write them.
TEST(ColourProfile, CmykPicturesAreConvertedThroughTheirProfile) {
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    if (convert.isEmpty()) GTEST_SKIP() << "ImageMagick's convert is not installed";
    const QString cmykProfile = QStringLiteral("/usr/share/color/icc/ghostscript/default_cmyk.icc");
    if (!QFileInfo::exists(cmykProfile)) GTEST_SKIP() << "Ghostscript's CMYK profile is missing";
    const QByteArray icc = ReadAll(cmykProfile);
    ASSERT_FALSE(icc.isEmpty());
    QTemporaryDir dir;
    const QString srgb = dir.filePath("sRGB.icc");
    ASSERT_TRUE(WriteAll(srgb, SaveProfile(cmsCreate_sRGBProfile())));

    // The patches and a grey ramp under them, separated by ImageMagick.
    QImage picture(256, 192, QImage::Format_RGB888);
    picture.fill(Qt::white);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 256; ++x) picture.setPixel(x, y, kPatches[(y / 64) * 4 + x / 64]);
    for (int y = 128; y < 192; ++y)
        for (int x = 0; x < 256; ++x) picture.setPixel(x, y, qRgb(x, x, x));
    ASSERT_TRUE(picture.save(dir.filePath("picture.png")));
    const ChildRun separate =
        RunChild(convert, {dir.filePath("picture.png"), "-profile", srgb, "-profile", cmykProfile,
                           "-quality", "95", dir.filePath("magick.jpg")});
    ASSERT_EQ(separate.exitCode, 0) << separate.errText().toStdString();
    const QByteArray magick = ReadAll(dir.filePath("magick.jpg"));
    int width = 0, height = 0;
    const std::vector<unsigned char> samples = StoredCmyk(magick, width, height);
    ASSERT_EQ(QSize(width, height), picture.size());

    const struct {
        const char* what;
        QByteArray tagged, plain;  // the file, and the same without its profile
    } cases[] = {
        {"ImageMagick's CMYK", magick, EncodeCmykJpeg(samples, width, height, false, true)},
        {"CMYK", WithIccProfile(EncodeCmykJpeg(samples, width, height, false, true), icc),
         EncodeCmykJpeg(samples, width, height, false, true)},
        {"YCCK", WithIccProfile(EncodeCmykJpeg(samples, width, height, true, true), icc),
         EncodeCmykJpeg(samples, width, height, true, true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QImage thumb = ThumbnailOf(c.tagged);
        ASSERT_FALSE(thumb.isNull());
        const QString source = dir.filePath("source.jpg");
        ASSERT_TRUE(WriteAll(source, c.tagged));
        const QImage ref =
            ImageMagickSRgb(convert, source, srgb, thumb.size(), dir.filePath("ref.png"));
        ASSERT_EQ(ref.size(), thumb.size());
        EXPECT_LT(MeanDeltaE(thumb, ref), 2);
        // The fixture is one where the plain formula would show.
        EXPECT_GT(MeanDeltaE(ref, DecodeAtLeast(c.plain, thumb.size()).image), 2.5);
    }

    // A profile that is not a CMYK one leaves a CMYK picture to the plain formula.
    const QByteArray mislabelled =
        WithIccProfile(EncodeCmykJpeg(samples, width, height, false, true), IccProfileOf(kSRgb));
    const QImage plain =
        DecodeAtLeast(EncodeCmykJpeg(samples, width, height, false, true), QSize(64, 48)).image;
    EXPECT_EQ(DecodeAtLeast(mislabelled, QSize(64, 48)).image, plain);
}

TEST(ColourProfile, TaggedPicturesGiveSRgbThumbnails) {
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

// A profile that differs only in its creation date and ID (each picture of some programs carries
// one made on the spot) converts through the transform already made, to the same pixels; one
// that differs anywhere else gets its own.
TEST(ColourProfile, ProfilesDifferingOnlyInDateAndIdShareTheirTransform) {
    const QByteArray p3 = IccProfileOf(kDisplayP3);
    ASSERT_GT(p3.size(), 132);
    QByteArray redated = p3, retold = p3;
    for (int i : {24, 29, 35, 84, 91, 99}) redated[i] = char(redated[i] ^ 0x21);
    // The last byte of the last tag.
    retold[retold.size() - 1] = char(retold[retold.size() - 1] ^ 0x01);

    QImage first = Patches();
    ASSERT_TRUE(ConvertToSRGB(first, p3));
    const int made = ColourTransformsMade();
    QImage second = Patches();
    ASSERT_TRUE(ConvertToSRGB(second, redated));
    EXPECT_EQ(ColourTransformsMade(), made);
    EXPECT_EQ(second, first);
    QImage third = Patches();
    ConvertToSRGB(third, retold);
    EXPECT_EQ(ColourTransformsMade(), made + 1);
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
    // A grey profile does not describe the numbers of a picture in colour.
    QImage img = original;
    EXPECT_FALSE(ConvertToSRGB(img, GreyProfile(2.2)));
    EXPECT_EQ(img, original);
}

TEST(ColourProfile, TheDecoderHandsOverAWholeProfileOnly) {
    QTemporaryDir dir;
    const QByteArray icc = IccProfileOf(kAdobeRgb);
    const QByteArray jpeg = JpegBytes(Patches(), 90);
    const QByteArray tagged = WithIccProfile(jpeg, icc);
    ASSERT_TRUE(WriteAll(dir.filePath("whole.jpg"), tagged));
    const DecodedPicture whole = DecodePicture(dir.filePath("whole.jpg"), QSize(64, 32));
    ASSERT_TRUE(whole.ok());
    EXPECT_EQ(whole.iccProfile, icc);

    // Chunk 1 of 2 with the second never coming: the picture decodes, untagged.
    QByteArray half = tagged;
    half[2 + 4 + 12 + 1] = 2;
    ASSERT_TRUE(WriteAll(dir.filePath("half.jpg"), half));
    const DecodedPicture partial = DecodePicture(dir.filePath("half.jpg"), QSize(64, 32));
    ASSERT_TRUE(partial.ok()) << partial.error.toStdString();
    EXPECT_TRUE(partial.iccProfile.isEmpty());
}
