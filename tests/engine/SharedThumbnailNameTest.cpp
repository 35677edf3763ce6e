#include <gtest/gtest.h>
#include <QTemporaryDir>

#include "engine/GalleryRun.h"
#include "pictures/PictureDecoder.h"
#include "support/EngineSupport.h"

using namespace galvista;
using namespace galvista::test;

// p.bmp and p.jpg share the thumbnail name th_p.jpg. When the later one cannot be made, the
// earlier one's thumbnail must still be the file its page links to: never a missing file, nor the
// thumbnail of an earlier run, under a success.
TEST(SharedThumbnailName, TheEarlierPictureKeepsItsThumbnailWhenTheLaterOneFails) {
    QTemporaryDir dir;
    ASSERT_TRUE(Quadrants(100, 50).save(dir.filePath("p.bmp"), "BMP"));
    ASSERT_TRUE(WriteAll(dir.filePath("p.jpg"), "not a picture at all"));
    ASSERT_TRUE(WriteAll(dir.filePath("th_p.jpg"), EarlierThumbnailBytes(Quadrants(10, 10))));
    GalleryJob job;
    job.folder = dir.path() + "/";
    job.names = {"p.bmp", "p.jpg"};
    for (const int workers : {1, 2}) {
        job.workers = workers;
        const RunResult r = RunGallery(job);
        ASSERT_EQ(r.failures.size(), 1u);
        EXPECT_EQ(r.failures[0].file, "p.jpg");
        ASSERT_EQ(r.Images.size(), 1u);
        EXPECT_EQ(r.Images[0].FileName, "p.bmp");
        EXPECT_EQ(DecodePicture(dir.filePath("th_p.jpg")).image.size(), QSize(150, 75))
            << workers << " worker(s)";
    }
}

// When the thumbnail cannot be written at all, no picture that shares its name is reported as
// published.
TEST(SharedThumbnailName, NoneIsPublishedWhenTheirThumbnailCannotBeWritten) {
    QTemporaryDir dir;
    ASSERT_TRUE(Quadrants(100, 50).save(dir.filePath("q.bmp"), "BMP"));
    ASSERT_TRUE(WriteAll(dir.filePath("q.jpg"), JpegBytes(Quadrants(50, 100))));
    ASSERT_TRUE(QDir(dir.path()).mkdir("th_q.jpg"));
    GalleryJob job;
    job.folder = dir.path() + "/";
    job.names = {"q.bmp", "q.jpg"};
    const RunResult r = RunGallery(job);
    EXPECT_TRUE(r.Images.empty());
    ASSERT_EQ(r.failures.size(), 2u);
    QStringList failed{r.failures[0].file, r.failures[1].file};
    failed.sort();
    EXPECT_EQ(failed, QStringList({"q.bmp", "q.jpg"}));
}
