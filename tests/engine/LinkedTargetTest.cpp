#include <gtest/gtest.h>
#include <QFileInfo>
#include <QTemporaryDir>

#include "engine/GalleryRun.h"
#include "pictures/PictureDecoder.h"
#include "support/EngineSupport.h"

using namespace galvista;
using namespace galvista::test;

// A link in the folder that bears a thumbnail's or a page's name is replaced itself; the file it
// points to (a picture elsewhere, or the very picture being published) is never written.
TEST(LinkedTarget, ALinkWithAnOutputNameIsReplacedNotWrittenThrough) {
    QTemporaryDir dir, elsewhere;
    const QByteArray picture = JpegBytes(Quadrants(300, 200));
    ASSERT_TRUE(WriteAll(dir.filePath("x.jpg"), picture));
    ASSERT_TRUE(WriteAll(elsewhere.filePath("page.html"), "kept"));
    ASSERT_TRUE(QFile::link(dir.filePath("x.jpg"), dir.filePath("th_x.jpg")));
    ASSERT_TRUE(QFile::link(elsewhere.filePath("page.html"), dir.filePath("Thumb001.html")));
    GalleryJob job;
    job.folder = dir.path() + "/";
    job.names = {"x.jpg"};
    const RunResult r = RunGallery(job);
    EXPECT_TRUE(r.failures.empty());
    EXPECT_EQ(ReadAll(dir.filePath("x.jpg")), picture);
    EXPECT_EQ(ReadAll(elsewhere.filePath("page.html")), "kept");
    EXPECT_FALSE(QFileInfo(dir.filePath("th_x.jpg")).isSymLink());
    EXPECT_EQ(DecodePicture(dir.filePath("th_x.jpg")).image.size(), QSize(150, 100));
    EXPECT_FALSE(QFileInfo(dir.filePath("Thumb001.html")).isSymLink());
    EXPECT_TRUE(ReadAll(dir.filePath("Thumb001.html")).startsWith("<html>\r\n"));
}
