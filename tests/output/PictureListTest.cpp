#include "output/PictureList.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>

#include "common/NameOrder.h"
#include "gallery/GalleryJob.h"
#include "gallery/Thumbnails.h"
#include "imaging/DIBSection.h"
#include "imaging/IntelJPEGLibrary.h"
#include "output/SourceFile.h"
#include "output/ThumbnailStamp.h"
#include "support/EngineSupport.h"

using namespace galvista;
using namespace galvista::test;

TEST(ListPictures, ListsTheThreeKindsInListOrder) {
    QTemporaryDir dir;
    for (const char* name : {"a.JPG", "b.gif", "c.bmp", "d.png", "e.jpeg", ".hidden.jpg", "Zed.jpg",
                             "_under.jpg", "B.GIF", "jpg", "x.jpg.txt"}) {
        ASSERT_TRUE(WriteAll(dir.filePath(name), "x"));
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.jpg"));
    ASSERT_TRUE(QFile::link(dir.filePath("gone.bmp"), dir.filePath("broken.bmp")));
    EXPECT_EQ(ListPictures(dir.path()),
              (QStringList{"_under.jpg", "a.JPG", "B.GIF", "b.gif", "c.bmp", "Zed.jpg"}));
}

TEST(ListPictures, ReadsTheFolderAfreshEveryTime) {
    QTemporaryDir dir;
    ASSERT_TRUE(WriteAll(dir.filePath("one.jpg"), "x"));
    EXPECT_EQ(ListPictures(dir.path()), QStringList{"one.jpg"});
    ASSERT_TRUE(WriteAll(dir.filePath("two.bmp"), "x"));
    ASSERT_TRUE(QFile::remove(dir.filePath("one.jpg")));
    EXPECT_EQ(ListPictures(dir.path()), QStringList{"two.bmp"});
}

TEST(ListPictures, AnUnreadableFolderGivesNothing) {
    QTemporaryDir dir;
    EXPECT_TRUE(ListPictures(dir.filePath("missing")).isEmpty());
    EXPECT_TRUE(ListPictures(QString()).isEmpty());
}

// A .jpg whose first bytes cannot be read may be a thumbnail of ours: never listed as a picture,
// and named with the reason, so that nothing is published from it and nobody is left guessing.
TEST(ListPictures, AJpegThatCannotBeReadIsNamedNotListed) {
    QTemporaryDir dir;
    for (const char* name : {"a.jpg", "th_a.jpg", "b.bmp"})
        ASSERT_TRUE(WriteAll(dir.filePath(name), JpegBytes(Quadrants(8, 8))));
    SetReadFault([](const QByteArray& path) {
        return path == "th_a.jpg" || path.endsWith("/th_a.jpg") ? EIO : 0;
    });
    std::vector<Failure> unreadable;
    const QStringList listed = ListPictures(dir.path(), {}, nullptr, &unreadable);
    SetReadFault(nullptr);
    EXPECT_EQ(listed, (QStringList{"a.jpg", "b.bmp"}));
    ASSERT_EQ(unreadable.size(), 1u);
    EXPECT_EQ(unreadable[0].file, "th_a.jpg");
    EXPECT_EQ(unreadable[0].reason,
              "cannot be read, so it is not listed: " + QString::fromLocal8Bit(strerror(EIO)));
}

TEST(ListPictures, HandsThePicturesOnInGroupsInListOrderLeavingOurThumbnailsOut) {
    QTemporaryDir dir;
    QImage small(8, 8, QImage::Format_RGB888);
    small.fill(Qt::gray);
    cDIBSection dib;
    dib.CreateFromPicture(small);
    const QByteArray plain = mIntelJPEGLibrary::EncodeJPG(dib, 80);
    // More pictures than one group holds, every third of them beside a thumbnail of ours.
    QStringList expected;
    GalleryJob job;
    for (int i = 0; i < 1300; ++i) {
        const QString name = QStringLiteral("IMG_%1.jpg").arg(1300 - i);
        ASSERT_TRUE(WriteAll(dir.filePath(name), plain));
        expected << name;
        if (i % 3 == 0) {
            const SourceIdentity source{name, plain.size(), 1, {}};
            ASSERT_TRUE(
                WriteAll(dir.filePath(ThumbnailName(job.prefix, name)),
                         mIntelJPEGLibrary::EncodeJPG(
                             dib, 65, nullptr, {kStampMarker, ThumbnailStamp(source, job)})));
        }
    }
    SortNames(expected);
    QStringList handed;
    int groups = 0;
    const QStringList listed = ListPictures(dir.path(), [&](const QStringList& names) {
        EXPECT_FALSE(names.isEmpty());
        handed += names;
        ++groups;
    });
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(handed, expected);
    EXPECT_GT(groups, 1);

    // Stopped before it began, it hands nothing on.
    const std::atomic<bool> stop{true};
    handed.clear();
    ListPictures(
        dir.path(), [&](const QStringList& names) { handed += names; }, &stop);
    EXPECT_TRUE(handed.isEmpty());
}

// The names pass opens no file: it tells the program's thumbnails by their names alone, a .jpg
// named as another listed picture's thumbnail (a prefix of 1 to 10 characters before that
// picture's name less its extension).
TEST(ListPictureNames, MarksTheNamesOfThumbnailsOfListedPictures) {
    QTemporaryDir dir;
    const struct {
        const char* name;
        bool thumbnail;
    } cases[] = {
        {"a.jpg", false},
        {"th_a.jpg", true},
        {"ba.jpg", true},  // "b" before "a.jpg": a one-character prefix
        {"abcdefghi_a.jpg", true},
        {"abcdefghij_a.jpg", false},                                       // eleven characters
        {"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9_a.jpg", true},  // nine, sixteen bytes
        {"photo.gif", false},
        {"tn_photo.jpg", true},
        {"th_photo.gif", false},  // thumbnails are JPEG files
        {"x_gone.jpg", false},
        {"IMG_1.JPG", false},
        {"t_IMG_1.jpg", true},
    };
    for (const auto& c : cases) ASSERT_TRUE(WriteAll(dir.filePath(QString::fromUtf8(c.name)), "x"));
    std::map<QString, bool> marked;
    QStringList order;
    std::vector<ListedName> kept;
    {
        const std::vector<ListedName> listed = ListPictureNames(dir.path());
        kept.assign(listed.rbegin(), listed.rend());  // they share their bytes' block
    }
    std::reverse(kept.begin(), kept.end());
    for (const ListedName& n : kept) {
        marked[n.name] = n.namedAsThumbnail;
        order << n.name;
        EXPECT_EQ(QByteArray(n.bytes.data(), qsizetype(n.bytes.size())), n.name.toUtf8());
        EXPECT_EQ(n.bytes.data()[n.bytes.size()], '\0');  // the name opens as it stands
        EXPECT_EQ(n.jpeg, n.name.endsWith(".jpg", Qt::CaseInsensitive));
    }
    for (const auto& c : cases) EXPECT_EQ(marked[QString::fromUtf8(c.name)], c.thumbnail) << c.name;
    QStringList sorted = order;
    SortNames(sorted);
    EXPECT_EQ(order, sorted);
}

// A camera's folder: thousands of names a digit or two apart, most beside their thumbnails.
// Each name is marked exactly as its own case says, however many names share the table.
TEST(ListPictureNames, MarksThousandsOfNearlyAlikeNamesExactly) {
    QTemporaryDir dir;
    std::map<QString, bool> expected;
    constexpr int kPhotos = 3000;
    for (int i = 0; i < kPhotos; ++i) {
        const QString photo = QStringLiteral("IMG_%1").arg(i, 4, 10, QChar('0'));
        expected[photo + ".jpg"] = false;
        if (i % 3 != 0) expected["th_" + photo + ".jpg"] = true;
        // Named as the thumbnail of a picture that is not there (the numbers run out).
        if (i % 7 == 0) expected[QStringLiteral("th_IMG_%1.jpg").arg(i + kPhotos)] = false;
    }
    for (const auto& [name, thumbnail] : expected) ASSERT_TRUE(WriteAll(dir.filePath(name), ""));
    const std::vector<ListedName> names = ListPictureNamesShownFirst(dir.path());
    ASSERT_EQ(names.size(), expected.size());
    int wrong = 0;
    for (const ListedName& n : names) wrong += n.namedAsThumbnail != expected[n.name];
    EXPECT_EQ(wrong, 0);
}

// What a list shows comes first, in list order, without waiting for the thumbnails' names to be
// sorted; sorted afterwards, the names are what the whole names pass gives.
TEST(ListPictureNames, ShownFirstPutsTheThumbnailsNamesAfterAndSortsThemLater) {
    QTemporaryDir dir;
    for (const char* name : {"b.jpg", "th_b.jpg", "A.bmp", "th_A.jpg", "c.gif", "tn_c.jpg",
                             "a2.jpg", "th_zz.jpg", "Z.JPG", "t_Z.jpg", "10.jpg", "9.jpg"})
        ASSERT_TRUE(WriteAll(dir.filePath(name), "x"));
    const std::vector<ListedName> whole = ListPictureNames(dir.path());
    std::vector<ListedName> names = ListPictureNamesShownFirst(dir.path());
    ASSERT_EQ(names.size(), whole.size());
    QStringList shown;
    QStringList shownByWhole;
    size_t k = 0;
    for (; k < names.size() && !names[k].namedAsThumbnail; ++k) shown << names[k].name;
    for (; k < names.size(); ++k) EXPECT_TRUE(names[k].namedAsThumbnail) << k;
    for (const ListedName& n : whole) {
        if (!n.namedAsThumbnail) shownByWhole << n.name;
    }
    EXPECT_EQ(shown, shownByWhole);
    EXPECT_EQ(shown.size(), 8);  // "th_zz.jpg" is the thumbnail name of no listed picture

    SortListedNames(names);
    QStringList sorted;
    QStringList sortedByWhole;
    for (const ListedName& n : names) sorted << n.name;
    for (const ListedName& n : whole) sortedByWhole << n.name;
    EXPECT_EQ(sorted, sortedByWhole);
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(names[i].bytes, whole[i].bytes);
        EXPECT_EQ(names[i].jpeg, whole[i].jpeg);
        EXPECT_EQ(names[i].namedAsThumbnail, whole[i].namedAsThumbnail);
    }
}

// The check pass reads each .jpg's first bytes (and nothing else): the stamp tells, whatever the
// name; a file gone since the names were read is Gone; one that cannot be read is named.
TEST(CheckListedNames, TheFirstBytesTellWhateverTheName) {
    QTemporaryDir dir;
    const QByteArray photo = JpegBytes(Quadrants(8, 8));
    const QByteArray ours = EarlierThumbnailBytes(Quadrants(8, 8));
    const struct {
        const char* name;
        QByteArray bytes;
        ListedKind kind;
    } cases[] = {
        {"a.jpg", photo, ListedKind::Picture},
        {"b.bmp", BmpBytes(Quadrants(8, 8)), ListedKind::Picture},
        {"gone.jpg", photo, ListedKind::Gone},
        {"renamed.JPG", ours, ListedKind::OwnThumbnail},
        {"th_a.jpg", ours, ListedKind::OwnThumbnail},
        {"th_b.jpg", photo, ListedKind::Picture},
        {"unreadable.jpg", photo, ListedKind::Unreadable},
        // Only a .jpg can be ours: a .gif is not read, even when it could not be.
        {"unreadable.gif", TransparentGif(), ListedKind::Picture},
    };
    for (const auto& c : cases) ASSERT_TRUE(WriteAll(dir.filePath(c.name), c.bytes));
    const std::vector<ListedName> names = ListPictureNames(dir.path());
    ASSERT_EQ(names.size(), std::size(cases));
    ASSERT_TRUE(QFile::remove(dir.filePath("gone.jpg")));
    SetReadFault([](const QByteArray& path) { return path.contains("unreadable.") ? EIO : 0; });
    std::vector<Failure> unreadable;
    const std::vector<ListedKind> kinds = CheckListedNames(dir.path(), names, nullptr, &unreadable);
    SetReadFault(nullptr);
    ASSERT_EQ(kinds.size(), names.size());
    for (size_t k = 0; k < names.size(); ++k) {
        const auto c = std::find_if(std::begin(cases), std::end(cases),
                                    [&](const auto& e) { return names[k].name == e.name; });
        ASSERT_NE(c, std::end(cases));
        EXPECT_EQ(int(kinds[k]), int(c->kind)) << c->name;
    }
    ASSERT_EQ(unreadable.size(), 1u);
    EXPECT_EQ(unreadable[0].file, "unreadable.jpg");
}
