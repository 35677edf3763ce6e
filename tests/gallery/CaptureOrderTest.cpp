/*
 * Tests how capture instants are read, how pictures are ordered by date, which decoder each file
 * extension maps to, and how thumbnails are named. Each test is table-driven and prints the
 * failing input beside every mismatch. CaptureInstant turns an EXIF-style date, offset and
 * sub-second text into nanoseconds since the epoch, or nothing. OrderByDate sorts by that instant,
 * then by the file's time, then by name. Expected instants are built with the local helper Ns, so
 * they do not depend on the code under test.
 */
#include "gallery/CaptureOrder.h"

#include <gtest/gtest.h>
#include <QDateTime>

#include "gallery/Formats.h"
#include "gallery/Thumbnails.h"

using namespace galvista;

namespace {

// Builds an expected value: the whole seconds of an ISO text read as UTC (the trailing Z), times
// 1,000,000,000, plus the given nanoseconds.
qint64 Ns(const char* isoUtc, qint64 fraction = 0) {
    return QDateTime::fromString(QString::fromLatin1(isoUtc), Qt::ISODate).toSecsSinceEpoch() *
               1'000'000'000 +
           fraction;
}

}  // namespace

// The offset is subtracted to reach UTC: 12:00 at +02:00 is 10:00Z. The fraction is read as
// decimal digits, so "5" is 500,000,000 ns and "042" is 42,000,000 ns. Surrounding blanks are
// trimmed. With "+25:00" the offset is dropped and the date falls back to the local clock, so the
// expectation subtracts the local zone's offset for that day.
TEST(CaptureInstant, ReadsDateOffsetAndFraction) {
    const struct {
        const char *date, *offset, *subsec;
        std::optional<qint64> want;
    } cases[] = {
        {"2024:05:01 12:00:00", "+02:00", "", Ns("2024-05-01T10:00:00Z")},
        {"2024:05:01 12:00:00", "-05:30", "", Ns("2024-05-01T17:30:00Z")},
        {"2024:05:01 12:00:00", "+00:00", "5", Ns("2024-05-01T12:00:00Z", 500'000'000)},
        {"2024:05:01 12:00:00", "+00:00", "042", Ns("2024-05-01T12:00:00Z", 42'000'000)},
        {" 2024:05:01 12:00:00", "+01:00", "12 ", Ns("2024-05-01T11:00:00Z", 120'000'000)},
        // A malformed offset or fraction loses only itself.
        {"2024:05:01 12:00:00", "+25:00", "x",
         Ns("2024-05-01T12:00:00Z") -
             QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::LocalTime).offsetFromUtc() *
                 qint64(1'000'000'000)},
        // Clocks never set, blanks, and what is not a date.
        {"0000:00:00 00:00:00", "", "", std::nullopt},
        {"                   ", "", "", std::nullopt},
        {"2024:13:01 12:00:00", "", "", std::nullopt},
        {"2024:02:30 12:00:00", "", "", std::nullopt},
        {"", "+02:00", "5", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CaptureInstant(QString::fromLatin1(c.date), QString::fromLatin1(c.offset),
                                 QString::fromLatin1(c.subsec)),
                  c.want)
            << c.date << " " << c.offset << " " << c.subsec;
    }
}

// An empty offset makes the date a local wall-clock time, so the expectation is built through
// Qt::LocalTime and holds in any time zone.
TEST(CaptureInstant, ATimeWithoutOffsetIsTheLocalClock) {
    const QDateTime local(QDate(2023, 12, 24), QTime(18, 30, 5), Qt::LocalTime);
    EXPECT_EQ(CaptureInstant("2023:12:24 18:30:05", "", ""),
              local.toSecsSinceEpoch() * qint64(1'000'000'000));
}

// The key is the taken time when present, otherwise the file time. b's 2030 file time is ignored,
// and a sorts by its 01-02 file time. Ties at 01-03 fall back to the name, and c, D, e shows that
// this comparison ignores case.
TEST(OrderByDate, TakenTimeElseFileTimeElseName) {
    std::vector<DatedName> pictures = {
        {"c.jpg", Ns("2024-01-03T00:00:00Z"), Ns("2020-01-01T00:00:00Z")},
        {"a.jpg", std::nullopt, Ns("2024-01-02T00:00:00Z")},  // no EXIF: its file's time
        {"b.jpg", Ns("2024-01-01T00:00:00Z"), Ns("2030-01-01T00:00:00Z")},
        {"e.jpg", Ns("2024-01-03T00:00:00Z"), 0},  // the same moment as c: by name
        {"D.jpg", Ns("2024-01-03T00:00:00Z"), 0},
        {"f.jpg", Ns("2024-01-01T00:00:00Z", 500), 0},  // a fraction of a second later than b
    };
    EXPECT_EQ(OrderByDate(pictures),
              QStringList({"b.jpg", "f.jpg", "a.jpg", "c.jpg", "D.jpg", "e.jpg"}));
}

// Extensions match without regard to case, and jpeg, jpe and heif share the jpg and heic decoders.
// A name with no stem, or a name whose last extension is unknown, gets no decoder. The default set
// accepts only the short jpg, gif and bmp extensions.
TEST(Formats, ExtensionsOfEachFormat) {
    const QStringList all = KnownPictureFormats();
    const struct {
        const char* name;
        const char* decoder;
        bool byDefault;
    } cases[] = {
        {"a.jpg", "jpg", true},    {"a.JPG", "jpg", true},    {"a.jpeg", "jpg", false},
        {"a.JPE", "jpg", false},   {"a.gif", "gif", true},    {"a.bmp", "bmp", true},
        {"a.png", "png", false},   {"a.webp", "webp", false}, {"a.HEIC", "heic", false},
        {"a.heif", "heic", false}, {"a.tif", "", false},      {"jpg", "", false},
        {".jpg", "", false},       {"a.jpg.txt", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecoderFormat(c.name), QString::fromLatin1(c.decoder)) << c.name;
        EXPECT_EQ(HasPictureExtension(c.name, DefaultPictureFormats()), c.byDefault) << c.name;
        EXPECT_EQ(HasPictureExtension(c.name, all), *c.decoder != '\0' && c.name[0] != '.')
            << c.name;
    }
    // Membership goes by the listed entry, not by the shared decoder: {"jpg"} refuses .jpeg, while
    // {"jpeg"} accepts .jpe.
    EXPECT_FALSE(HasPictureExtension("a.jpeg", {"jpg"}));
    EXPECT_TRUE(HasPictureExtension("a.jpe", {"jpeg"}));
}

// Every thumbnail name is the prefix, the name without its last extension, and a lower-case
// ".jpg". Inner dots stay, as in th_a.b.jpg and th_archive.tar.jpg.
TEST(ThumbnailName, NewExtensionsTakeTheStemAndTheOldRuleStands) {
    const struct {
        const char *name, *thumb;
    } cases[] = {
        // The rule of the first three formats, unchanged.
        {"Photo.JPG", "th_Photo.jpg"},
        {"photo.gif", "th_photo.jpg"},
        {"Sunset.bmp", "th_Sunset.jpg"},
        {"a.b.jpg", "th_a.b.jpg"},
        // The new ones: stem and ".jpg".
        {"IMG_1.jpeg", "th_IMG_1.jpg"},
        {"IMG_2.JPE", "th_IMG_2.jpg"},
        {"x.png", "th_x.jpg"},
        {"y.webp", "th_y.jpg"},
        {"z.HEIC", "th_z.jpg"},
        {"z.heif", "th_z.jpg"},
        {"archive.tar.webp", "th_archive.tar.jpg"},
    };
    for (const auto& c : cases) EXPECT_EQ(ThumbnailName("th_", c.name), c.thumb) << c.name;
}
