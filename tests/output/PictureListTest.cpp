#include "output/PictureList.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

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
