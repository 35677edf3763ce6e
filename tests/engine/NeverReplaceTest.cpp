// A thumbnail takes its name only from nothing, a link, or a thumbnail this program made: never
// from a file of the user's, whatever the listing, the selection or the name's case say.

#include <gtest/gtest.h>
#include <QFileInfo>
#include <QTemporaryDir>

#include <dirent.h>
#include <strings.h>

#include <memory>

#include "engine/GalleryRun.h"
#include "output/PictureList.h"
#include "output/SourceFile.h"
#include "output/ThumbnailStamp.h"
#include "pictures/PictureDecoder.h"
#include "support/ChildProcess.h"
#include "support/EngineSupport.h"

using namespace galvista;
using namespace galvista::test;

namespace {

// A case-insensitive file system as a test double: a path whose last part names an entry of the
// folder in another case finds that entry, as exFAT and vfat do. (Folders are matched exactly.)
QByteArray gFoldedFolder;

QByteArray FoldCase(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0 || path.left(slash) != gFoldedFolder) return path;
    const QByteArray name = path.mid(slash + 1);
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(gFoldedFolder.constData()), ::closedir);
    if (!dir) return path;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (::strcasecmp(entry->d_name, name.constData()) == 0)
            return gFoldedFolder + '/' + entry->d_name;
    }
    return path;
}

class NeverReplace : public InGalleryFolder {
  protected:
    void TearDown() override { SetNameFolding(nullptr); }
    void FoldCaseInThisFolder() {
        gFoldedFolder = QFile::encodeName(dir.path());
        SetNameFolding(FoldCase);
    }
    // A whole-folder run on a case-folding file system, whose listing must be `listed`.
    RunResult RunFoldedFolder(const QStringList& listed) {
        FoldCaseInThisFolder();
        job.names = ListPictures(job.folder);
        EXPECT_EQ(job.names, listed);
        return RunGallery(job);
    }
};

// The run's failures as "file: reason".
QStringList Failed(const RunResult& r) {
    QStringList lines;
    for (const Failure& f : r.failures) lines << f.file + QStringLiteral(": ") + f.reason;
    return lines;
}

}  // namespace

// galvista-batch g a1.jpg a2.jpg a3.jpg, and the user's own th_a2.jpg beside them.
TEST_F(NeverReplace, AUsersFileUnderAThumbnailNameStaysAndThePictureIsNamed) {
    for (const char* name : {"a1.jpg", "a2.jpg", "a3.jpg"}) Put(name, JpegBytes(Quadrants(64, 48)));
    const QByteArray users = JpegBytes(Quadrants(30, 20));
    Put("th_a2.jpg", users);
    const ChildRun batch = RunBatchTool({"--quiet", dir.path(), "a1.jpg", "a2.jpg", "a3.jpg"});
    EXPECT_EQ(batch.exitCode, 1);
    EXPECT_EQ(batch.errText(),
              "galvista-batch: a2.jpg: th_a2.jpg already exists and is not a thumbnail made by "
              "Galvista; rename it or choose another prefix\n");
    EXPECT_EQ(ReadAll(Path("th_a2.jpg")), users);
    EXPECT_TRUE(IsOwnThumbnail(Path("th_a1.jpg")));
    EXPECT_TRUE(IsOwnThumbnail(Path("th_a3.jpg")));
    // The pages show the two published, one a page.
    EXPECT_TRUE(ReadAll(Path("Thumb001.html")).contains("th_a1.jpg"));
    EXPECT_TRUE(ReadAll(Path("Thumb002.html")).contains("th_a3.jpg"));
    EXPECT_FALSE(QFile::exists(Path("Thumb003.html")));
}

// The plan looked long before: a file the user puts under the name while the run goes stays too.
TEST_F(NeverReplace, AFileThatAppearsDuringTheRunStays) {
    Put("a.jpg", JpegBytes(Quadrants(64, 48)));
    Put("b.jpg", JpegBytes(Quadrants(64, 48)));
    job.names = {"a.jpg", "b.jpg"};
    job.workers = 1;
    const QByteArray users = JpegBytes(Quadrants(30, 20));
    const RunResult r = RunGallery(job, [&](RunPhase phase, int i, int) {
        if (phase == RunPhase::Images && i == 1) Put("th_b.jpg", users);
    });
    ASSERT_EQ(r.failures.size(), 1u);
    EXPECT_EQ(r.failures[0].file, "b.jpg");
    EXPECT_EQ(ReadAll(Path("th_b.jpg")), users);
    ASSERT_EQ(r.Images.size(), 1u);
    EXPECT_EQ(FolderEntries(dir.path()),
              (QStringList{"Thumb001.html", "a.jpg", "b.jpg", "th_a.jpg", "th_b.jpg"}));
}

// A camera card: TH_A.JPG is the user's photo, and th_a.jpg finds it. A whole-folder run lists
// both pictures and must not write a's thumbnail over the other.
TEST_F(NeverReplace, ACaseInsensitiveFileSystemNeverLosesAPicture) {
    const QByteArray photo = JpegBytes(Quadrants(60, 40));
    Put("TH_A.JPG", photo);
    Put("a.jpg", JpegBytes(Quadrants(64, 48)));
    const RunResult r = RunFoldedFolder({"a.jpg", "TH_A.JPG"});
    EXPECT_EQ(Failed(r),
              QStringList{"a.jpg: its thumbnail th_a.jpg is the picture TH_A.JPG itself, "
                          "which is being published and is not written over"});
    EXPECT_EQ(ReadAll(Path("TH_A.JPG")), photo);
    ASSERT_EQ(r.Images.size(), 1u);
    EXPECT_EQ(r.Images[0].FileName, "TH_A.JPG");
    EXPECT_TRUE(IsOwnThumbnail(Path("th_TH_A.jpg")));
}

// a.jpg and A.gif give th_a.jpg and th_A.jpg, one file on such a card: the later picture does not
// take the earlier one's thumbnail, whose page would then show the wrong picture.
TEST_F(NeverReplace, TwoThumbnailNamesThatFoldTogetherAreOneFile) {
    Put("a.jpg", JpegBytes(Quadrants(64, 48)));
    Put("A.gif", TransparentGif());
    const RunResult r = RunFoldedFolder({"A.gif", "a.jpg"});
    EXPECT_EQ(Failed(r),
              QStringList{"a.jpg: its thumbnail th_a.jpg is the same file as th_A.jpg on this file "
                          "system (the names differ only in case); rename one of the pictures"});
    ASSERT_EQ(r.Images.size(), 1u);
    EXPECT_EQ(r.Images[0].FileName, "A.gif");
    EXPECT_EQ(FolderEntries(dir.path()),
              (QStringList{"A.gif", "Thumb001.html", "a.jpg", "th_A.jpg"}));
}

// A hard link is the picture itself under another name; a link is replaced, never written
// through; a thumbnail of an earlier run is replaced.
TEST_F(NeverReplace, WhatBearsTheNameDecides) {
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"})
        Put(name, JpegBytes(Quadrants(64, 48)));
    const QByteArray c = ReadAll(Path("c.jpg"));
    ASSERT_EQ(::link(QFile::encodeName(Path("c.jpg")).constData(),
                     QFile::encodeName(Path("th_a.jpg")).constData()),
              0);
    Put("elsewhere.dat", "the user's");
    ASSERT_TRUE(QFile::link(Path("elsewhere.dat"), Path("th_b.jpg")));
    Put("th_d.jpg", EarlierThumbnailBytes(Quadrants(10, 10)));
    job.names = {"a.jpg", "b.jpg", "c.jpg", "d.jpg"};
    const RunResult r = RunGallery(job);
    EXPECT_EQ(Failed(r), QStringList{"a.jpg: its thumbnail th_a.jpg is the picture c.jpg itself, "
                                     "which is being published and is not written over"});
    EXPECT_EQ(ReadAll(Path("c.jpg")), c);
    EXPECT_EQ(ReadAll(Path("elsewhere.dat")), "the user's");
    EXPECT_TRUE(IsOwnThumbnail(Path("th_b.jpg")));
    EXPECT_FALSE(QFileInfo(Path("th_b.jpg")).isSymLink());
    EXPECT_EQ(DecodePicture(Path("th_d.jpg")).image.size(), QSize(150, 112));
    EXPECT_EQ(r.Images.size(), 3u);
}
