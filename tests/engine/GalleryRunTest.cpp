/*
 * Runs RunGallery over a temporary folder holding one picture of each kind plus an undecodable
 * broken.jpg, then checks what it leaves behind: prefixed JPEG thumbnails, numbered Thumb pages,
 * failures listed per file, and the progress calls it makes. The Run fixture adds these files on
 * top of InGalleryFolder, whose job and dir each test adjusts before the run. Further tests cover
 * cancelling, a stop during the pages, refused prefixes, files that must not be overwritten,
 * output that must not depend on the worker count, and the page count from PagesFor.
 */
#include "engine/GalleryRun.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "gallery/Thumbnails.h"
#include "output/HtmlWriter.h"
#include "pictures/PictureDecoder.h"
#include "support/EngineSupport.h"

using namespace galvista;
using namespace galvista::test;

namespace {

class Run : public InGalleryFolder {
  protected:
    void SetUp() override {
        InGalleryFolder::SetUp();
        ASSERT_NO_FATAL_FAILURE(PutOneOfEachKind(dir.path()));
        ASSERT_TRUE(WriteAll(Path("broken.jpg"), "not a picture at all"));
    }
    // Checks a thumbnail by decoding it and taking the size of the picture it holds.
    QSize SizeOf(const QString& name) const { return DecodePicture(Path(name)).image.size(); }
};

}  // namespace

TEST_F(Run, WritesThumbnailsAndPagesAndCollectsFailures) {
    job.names = {"a.jpg", "b.bmp", "broken.jpg", "c.gif"};
    job.columns = 2;
    job.pageCount = 2;
    const QByteArray sourceBefore = ReadAll(Path("a.jpg"));
    std::vector<std::tuple<RunPhase, int, int>> calls;
    const RunResult r =
        RunGallery(job, [&](RunPhase p, int i, int n) { calls.emplace_back(p, i, n); });

    // broken.jpg is left out of Images and reported in failures instead, while the other pictures
    // keep the order of job.names.
    ASSERT_EQ(r.Images.size(), 3u);
    EXPECT_EQ(r.Images[0].FileName, "a.jpg");
    EXPECT_EQ(r.Images[1].FileName, "b.bmp");
    EXPECT_EQ(r.Images[2].FileName, "c.gif");
    // Thumbnails fit inside 150 by 150 and keep their shape: a.jpg becomes 150 by 112, b.bmp 112
    // by 150, and c.gif 150 by 150.
    EXPECT_EQ(r.Images[0].ThumbWidth, 150);
    EXPECT_EQ(r.Images[0].ThumbHeight, 112);
    EXPECT_EQ(r.Images[1].ThumbWidth, 112);
    EXPECT_EQ(r.Images[1].ThumbHeight, 150);
    EXPECT_EQ(r.Images[2].ThumbWidth, 150);
    EXPECT_EQ(r.Images[2].ThumbHeight, 150);
    // SizeText is formatted from the source file's size, as read before the run.
    EXPECT_EQ(r.Images[0].SizeText, FormatFileSize(sourceBefore.size()));
    ASSERT_EQ(r.failures.size(), 1u);
    EXPECT_EQ(r.failures[0].file, "broken.jpg");
    EXPECT_FALSE(r.failures[0].reason.isEmpty());

    EXPECT_EQ(SizeOf("th_a.jpg"), QSize(150, 112));
    EXPECT_EQ(SizeOf("th_b.jpg"), QSize(112, 150));
    EXPECT_EQ(SizeOf("th_c.jpg"), QSize(150, 150));
    EXPECT_EQ(DecodePicture(Path("th_c.jpg")).image.pixel(75, 75), qRgb(255, 255, 255));
    // Three thumbnails need two pages at two per page; nothing else is left in the folder.
    EXPECT_EQ(r.pagesWritten, 2);
    // Afterwards the folder holds only the sources, the thumbnails and the pages, so no temporary
    // file is left.
    EXPECT_EQ(FolderEntries(dir.path()),
              (QStringList{"Thumb001.html", "Thumb002.html", "a.jpg", "b.bmp", "broken.jpg",
                           "c.gif", "th_a.jpg", "th_b.jpg", "th_c.jpg"}));
    // The page on disk is exactly what BuildPage produces for page 2 of 2 from the run's images.
    EXPECT_EQ(ReadAll(Path("Thumb002.html")), BuildPage(job, r.Images, 2, 2));
    EXPECT_EQ(ReadAll(Path("a.jpg")), sourceBefore);
    // Written through a temporary file, yet readable as any new file is (a web server must read
    // it).
    ASSERT_TRUE(WriteAll(Path("plain.txt"), "x"));
    EXPECT_EQ(QFileInfo(Path("th_a.jpg")).permissions(),
              QFileInfo(Path("plain.txt")).permissions());
    EXPECT_EQ(QFileInfo(Path("Thumb001.html")).permissions(),
              QFileInfo(Path("plain.txt")).permissions());
    ASSERT_TRUE(QFile::remove(Path("plain.txt")));

    // The four names give four Images calls, counting broken.jpg, which fails but is still
    // reported, followed by one Pages call per page.
    const std::vector<std::tuple<RunPhase, int, int>> expected{
        {RunPhase::Images, 1, 4}, {RunPhase::Images, 2, 4}, {RunPhase::Images, 3, 4},
        {RunPhase::Images, 4, 4}, {RunPhase::Pages, 1, 2},  {RunPhase::Pages, 2, 2}};
    EXPECT_EQ(calls, expected);
}

TEST_F(Run, NoHtmlWritesThumbnailsOnly) {
    job.names = {"a.jpg"};
    // A folder path without a trailing slash must still put the files inside the folder.
    job.folder = dir.path();  // without the final "/"
    job.html = false;
    const RunResult r = RunGallery(job);
    EXPECT_EQ(r.pagesWritten, 0);
    EXPECT_TRUE(r.failures.empty());
    EXPECT_FALSE(QFile::exists(Path("Thumb001.html")));
    EXPECT_TRUE(QFile::exists(Path("th_a.jpg")));
}

TEST_F(Run, APictureIsNeverWrittenOverByAThumbnail) {
    // th_x.jpg is a source picture whose name is also the thumbnail name for x.jpg. x.jpg is
    // failed rather than overwriting it, while th_x.jpg gets its own thumbnail, th_th_x.jpg.
    ASSERT_TRUE(QFile::copy(Path("a.jpg"), Path("th_x.jpg")));
    ASSERT_TRUE(WriteAll(Path("x.jpg"), JpegBytes(Quadrants(50, 50))));
    const QByteArray picture = ReadAll(Path("th_x.jpg"));
    job.names = {"th_x.jpg", "x.jpg"};
    const RunResult r = RunGallery(job);
    ASSERT_EQ(r.failures.size(), 1u);
    EXPECT_EQ(r.failures[0].file, "x.jpg");
    ASSERT_EQ(r.Images.size(), 1u);
    EXPECT_EQ(r.Images[0].FileName, "th_x.jpg");
    EXPECT_EQ(ReadAll(Path("th_x.jpg")), picture);
    EXPECT_TRUE(QFile::exists(Path("th_th_x.jpg")));
}

TEST_F(Run, AThumbnailThatCannotBeWrittenIsReported) {
    // A directory at th_a.jpg makes that thumbnail impossible to write. a.jpg is reported as a
    // failure, b.bmp still goes through, and a single page is still written.
    ASSERT_TRUE(QDir(dir.path()).mkdir("th_a.jpg"));
    job.names = {"a.jpg", "b.bmp"};
    const RunResult r = RunGallery(job);
    ASSERT_EQ(r.failures.size(), 1u);
    EXPECT_EQ(r.failures[0].file, "a.jpg");
    ASSERT_EQ(r.Images.size(), 1u);
    EXPECT_EQ(r.Images[0].FileName, "b.bmp");
    EXPECT_EQ(FolderEntries(dir.path()),
              (QStringList{"Thumb001.html", "a.jpg", "b.bmp", "broken.jpg", "c.gif", "th_a.jpg",
                           "th_b.jpg"}));
}

TEST_F(Run, ZeroSidesBecomeOne) {
    // A 600 by 2 picture scaled to width 150 would be half a pixel high. The height is held at 1,
    // both in the file and in the page's HEIGHT attribute.
    ASSERT_TRUE(WriteAll(Path("line.bmp"), BmpBytes(Quadrants(600, 2))));
    job.names = {"line.bmp"};
    const RunResult r = RunGallery(job);
    ASSERT_EQ(r.Images.size(), 1u);
    EXPECT_EQ(r.Images[0].ThumbHeight, 1);
    EXPECT_EQ(SizeOf("th_line.jpg"), QSize(150, 1));
    EXPECT_TRUE(ReadAll(Path("Thumb001.html")).contains("WIDTH=\"150\" HEIGHT=\"1\""));
}

TEST_F(Run, CancelStopsAfterThePicturesInProgress) {
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(QFile::copy(Path("a.jpg"), Path(QString("n%1.jpg").arg(i, 2, 10, QChar('0')))));
    for (int i = 0; i < 12; ++i) job.names.push_back(QString("n%1.jpg").arg(i, 2, 10, QChar('0')));
    // With one worker and a callback that raises cancel on its first report, the run stops after
    // the picture in progress, and the last number reported equals the number of images kept.
    job.workers = 1;
    std::atomic<bool> cancel{false};
    int reported = 0;
    const RunResult r = RunGallery(
        job,
        [&](RunPhase, int i, int) {
            reported = i;
            cancel = true;
        },
        &cancel);
    EXPECT_TRUE(r.cancelled);
    EXPECT_LT(r.Images.size(), 12u);
    EXPECT_EQ(int(r.Images.size()), reported);
    EXPECT_EQ(r.pagesWritten, 0);
    // Every thumbnail present is complete, and no temporary file is left.
    int thumbs = 0;
    for (const QString& name : FolderEntries(dir.path())) {
        if (!name.startsWith("th_")) continue;
        ++thumbs;
        EXPECT_EQ(SizeOf(name), QSize(150, 112)) << name.toStdString();
    }
    EXPECT_EQ(thumbs, int(r.Images.size()));
    EXPECT_FALSE(QFile::exists(Path("Thumb001.html")));
}

TEST_F(Run, AStopDuringThePagesStillLeavesAWholeGallery) {
    // More pages than are committed at once, over an earlier, larger gallery.
    QStringList names;
    for (int i = 0; i < 45; ++i) {
        names << QString("p%1.bmp").arg(i, 2, 10, QChar('0'));
        ASSERT_TRUE(QFile::copy(Path("b.bmp"), Path(names.back())));
    }
    job.rows = 1;
    job.columns = 1;
    job.names = names;
    job.pageCount = 45;
    // A first run writes 45 one-image pages, then a second run writes 40 pages with a new prefix.
    // Cancel is raised once the pages start, yet the run finishes them all and removes the 5 pages
    // left over from the first run.
    ASSERT_EQ(RunGallery(job).pagesWritten, 45);
    job.names = names.mid(0, 40);
    job.pageCount = 40;
    job.prefix = "sm_";
    std::atomic<bool> cancel{false};
    const RunResult r = RunGallery(
        job,
        [&](RunPhase phase, int, int) {
            if (phase == RunPhase::Pages) cancel = true;
        },
        &cancel);
    EXPECT_FALSE(r.cancelled);
    EXPECT_EQ(r.pagesWritten, 40);
    EXPECT_EQ(r.pagesRemoved, 5);
    // Every page is the new gallery's, and every link of every page to the folder leads to a file.
    static const QRegularExpression link("(?:HREF|SRC)=\"([^\"]+)\"");
    const QStringList pages = QDir(dir.path()).entryList({"Thumb*.html"});
    EXPECT_EQ(pages.size(), 40);
    for (const QString& page : pages) {
        const QString html = QString::fromLatin1(ReadAll(Path(page)));
        EXPECT_TRUE(html.contains("sm_p")) << page.toStdString();
        for (const QRegularExpressionMatch& m : link.globalMatch(html)) {
            if (m.captured(1).contains(':')) continue;  // the footer's web and mail addresses
            EXPECT_TRUE(QFile::exists(Path(m.captured(1))))
                << page.toStdString() << " links " << m.captured(1).toStdString();
        }
    }
}

TEST_F(Run, TheWorkerCountDoesNotChangeTheFiles) {
    job.names = {"a.jpg", "b.bmp", "c.gif"};
    job.workers = 1;
    RunGallery(job);
    const QByteArray one =
        ReadAll(Path("th_a.jpg")) + ReadAll(Path("th_b.jpg")) + ReadAll(Path("th_c.jpg"));
    job.workers = 3;
    // The second run overwrites the first run's thumbnails, and its bytes must match those written
    // by a single worker.
    RunGallery(job);
    EXPECT_EQ(ReadAll(Path("th_a.jpg")) + ReadAll(Path("th_b.jpg")) + ReadAll(Path("th_c.jpg")),
              one);
}

TEST_F(Run, APrefixThatIsNotPartOfAFileNameIsRefused) {
    job.names = {"a.jpg"};
    // This prefix would place the thumbnail outside the folder, so the run fails the picture and
    // writes nothing there.
    job.prefix = "../t";
    const RunResult r = RunGallery(job);
    EXPECT_FALSE(r.failures.empty());
    EXPECT_TRUE(r.Images.empty());
    EXPECT_FALSE(QFile::exists(dir.filePath("../ta.jpg")));
}

TEST(PagesFor, HoldsTheImagesAtRowsTimesColumns) {
    // A page holds rows times columns images, rounded up, and there is at least one page even when
    // there are no images: 5 images at 2 by 2 need 2 pages, and 101 at 10 by 10 need 2.
    EXPECT_EQ(PagesFor(5, 2, 2), 2);
    EXPECT_EQ(PagesFor(4, 2, 2), 1);
    EXPECT_EQ(PagesFor(1, 1, 1), 1);
    EXPECT_EQ(PagesFor(0, 1, 1), 1);
    EXPECT_EQ(PagesFor(101, 10, 10), 2);
}
