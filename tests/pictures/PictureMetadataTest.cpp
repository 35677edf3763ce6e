/*
 * Tests ReadPictureMetadata on a small JPEG carrying chosen EXIF, XMP and IPTC values. It checks
 * which source supplies the description and how the capture time is built from the original date
 * and its fraction. Damaged, missing or folder paths must give an empty description and no time.
 */
#include "pictures/PictureMetadata.h"

#include <gtest/gtest.h>

#include "gallery/CaptureOrder.h"
#include "support/EngineSupport.h"
#include "support/MetadataFixtures.h"

using namespace galvista;
using namespace galvista::test;

namespace {

// Built once and shared, so every case tags the same plain JPEG.
const QByteArray& Plain() {
    static const QByteArray jpeg = JpegBytes(Quadrants(64, 48));
    return jpeg;
}

}  // namespace

TEST(PictureMetadata, DescriptionComesFromExifThenXmpThenIptc) {
    const std::string exif = "Exif.Image.ImageDescription", xmp = "Xmp.dc.description",
                      iptc = "Iptc.Application2.Caption";
    const struct {
        std::map<std::string, std::string> values;
        const char* want;
    } cases[] = {
        {{{exif, "From EXIF"}, {xmp, "From XMP"}, {iptc, "From IPTC"}}, "From EXIF"},
        {{{xmp, "lang=x-default From XMP"}, {iptc, "From IPTC"}}, "From XMP"},
        {{{iptc, "From IPTC"}}, "From IPTC"},
        // What cameras fill in by themselves, and blanks, say nothing.
        {{{exif, "OLYMPUS DIGITAL CAMERA"}, {iptc, "Harbour"}}, "Harbour"},
        {{{exif, "   "}, {xmp, "  Dünen am Meer  "}}, "Dünen am Meer"},
        {{{exif, "<script>alert(1)</script>"}}, "<script>alert(1)</script>"},
        {{}, ""},
    };
    // The description comes from the first source in the order EXIF, XMP, IPTC with real text. A
    // camera's filler and blank values are skipped, the XMP language prefix is dropped, and spaces
    // around the text are trimmed. Markup is kept as plain text.
    for (const auto& c : cases) {
        const PictureMetadata m = ReadPictureMetadata(WithMetadata(Plain(), c.values));
        EXPECT_EQ(m.description, QString::fromUtf8(c.want)) << c.want;
    }
}

TEST(PictureMetadata, CaptureTimeWithOffsetAndFraction) {
    const PictureMetadata m = ReadPictureMetadata(
        WithMetadata(Plain(), {{"Exif.Photo.DateTimeOriginal", "2024:05:01 12:00:00"},
                               {"Exif.Photo.SubSecTimeOriginal", "25"},
                               {"Exif.Image.DateTime", "2030:01:01 00:00:00"}}));
    // The original date with its SubSecTimeOriginal fraction is used; the later
    // Exif.Image.DateTime does not override it.
    EXPECT_EQ(m.taken, CaptureInstant("2024:05:01 12:00:00", "", "25"));
    EXPECT_FALSE(ReadPictureMetadata(Plain()).taken);
}

TEST_F(InFreshFolder, MetadataOfDamagedOrOddFilesIsEmpty) {
    const QByteArray tagged = WithMetadata(Plain(), {{"Exif.Image.ImageDescription", "x"}});
    // Empty bytes, text, a tagged file cut after 30 bytes, and half a JPEG.
    for (const QByteArray& data : {QByteArray(), QByteArray("not a picture"), tagged.left(30),
                                   Plain().left(Plain().size() / 2)}) {
        const PictureMetadata m = ReadPictureMetadata(Put("odd.jpg", data));
        EXPECT_TRUE(m.description.isEmpty());
        EXPECT_FALSE(m.taken);
    }
    EXPECT_TRUE(ReadPictureMetadata(dir.filePath("missing.jpg")).description.isEmpty());
    EXPECT_TRUE(ReadPictureMetadata(dir.path()).description.isEmpty());  // a folder
    EXPECT_EQ(ReadPictureMetadata(Put("ok.jpg", tagged)).description, "x");
}
