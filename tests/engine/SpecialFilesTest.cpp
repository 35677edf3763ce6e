// FIFOs, sockets and devices among the pictures: never listed, never waited on, reported when a
// run meets one, and a stop still ends the run at once.

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <sys/un.h>

#include <atomic>
#include <cstring>

#include "engine/GalleryRun.h"
#include "output/FolderLock.h"
#include "output/PictureList.h"
#include "output/ThumbnailStamp.h"
#include "pictures/MemoryEstimate.h"
#include "pictures/PictureDecoder.h"
#include "pictures/PictureFile.h"
#include "support/EngineSupport.h"

using namespace galvista;
using namespace galvista::test;

namespace {

class SpecialFiles : public InGalleryFolder {
  protected:
    void SetUp() override {
        InGalleryFolder::SetUp();
        Put("a.jpg", JpegBytes(Quadrants(64, 48)));
        Put("c.bmp", BmpBytes(Quadrants(40, 30)));
    }
};

}  // namespace

TEST_F(SpecialFiles, AreNotListedWhetherNamedOrLinkedTo) {
    ASSERT_TRUE(MakeFifo(Path("fifo.jpg")));
    ASSERT_TRUE(QFile::link(Path("fifo.jpg"), Path("to-fifo.gif")));
    ASSERT_TRUE(QFile::link("/dev/zero", Path("zero.jpg")));
    ASSERT_TRUE(QFile::link("/dev/ptmx", Path("ptmx.bmp")));
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = QFile::encodeName(Path("socket.jpg"));
    std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_TRUE(QFile::link(Path("socket.jpg"), Path("to-socket.bmp")));

    QStringList listed;
    EXPECT_TRUE(FinishesWithin(
        10, [&] { listed = ListPictures(dir.path()); }, [&] { ReleaseFifo(Path("fifo.jpg")); }));
    EXPECT_EQ(listed, (QStringList{"a.jpg", "c.bmp"}));
    ::close(sock);
}

// Every reader of a source (the run's, the memory estimate's, the stamp check's, the preview's,
// which is the run's decoder) refuses a FIFO without waiting for a writer.
TEST_F(SpecialFiles, NoReaderWaitsOnAFifo) {
    const QString fifo = Path("fifo.jpg");
    ASSERT_TRUE(MakeFifo(fifo));
    const std::pair<const char*, std::function<void()>> readers[] = {
        {"decode", [&] { EXPECT_FALSE(DecodePicture(fifo).ok()); }},
        {"estimate", [&] { EXPECT_EQ(EstimatePictureBytes(fifo, QSize(150, 150)), 0); }},
        {"stamp check", [&] { EXPECT_FALSE(IsOwnThumbnail(fifo)); }},
        {"thumbnail header", [&] { EXPECT_TRUE(ReadThumbnailHeader(fifo).stamp.isEmpty()); }},
        {"identity", [&] { EXPECT_FALSE(IdentifySource(dir.path(), "fifo.jpg")); }},
    };
    for (const auto& [what, read] : readers) {
        SCOPED_TRACE(what);
        EXPECT_TRUE(FinishesWithin(10, read, [&] { ReleaseFifo(fifo); }));
    }
}

// The wizard listed b.jpg as a picture; by Finish it is a FIFO. The run names it and publishes
// the rest; a stop asked for meanwhile ends the run at once and frees the folder.
TEST_F(SpecialFiles, APictureTurnedIntoAFifoIsReportedAndTheRunGoesOn) {
    Put("b.jpg", JpegBytes(Quadrants(64, 48)));
    job.names = ListPictures(dir.path());
    ASSERT_EQ(job.names, (QStringList{"a.jpg", "b.jpg", "c.bmp"}));
    ASSERT_TRUE(QFile::remove(Path("b.jpg")));
    ASSERT_TRUE(MakeFifo(Path("b.jpg")));

    RunResult r;
    ASSERT_TRUE(FinishesWithin(
        20, [&] { r = RunGallery(job); }, [&] { ReleaseFifo(Path("b.jpg")); }));
    ASSERT_EQ(r.failures.size(), 1u);
    EXPECT_EQ(r.failures[0].file, "b.jpg");
    EXPECT_EQ(r.failures[0].reason, "not a regular file (a FIFO)");
    ASSERT_EQ(r.Images.size(), 2u);
    EXPECT_EQ(r.Images[1].FileName, "c.bmp");

    // Stopped as soon as the first picture is done: the run ends within seconds, unlocked.
    std::atomic<bool> cancel{false};
    job.workers = 1;
    EXPECT_TRUE(FinishesWithin(
        20,
        [&] {
            r = RunGallery(
                job, [&](RunPhase, int, int) { cancel = true; }, &cancel);
        },
        [&] { ReleaseFifo(Path("b.jpg")); }));
    EXPECT_TRUE(r.cancelled);
    FolderLock lock;
    QString error;
    EXPECT_TRUE(lock.TryLock(dir.path(), &error)) << error.toStdString();
}
