#include "output/PictureList.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QTemporaryDir>

#include <atomic>
#include <cerrno>
#include <cstring>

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
