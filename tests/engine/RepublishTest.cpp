// Publishing a folder again: what is up to date is left untouched, what changed is made again,
// and the result is byte for byte what a full run writes.

#include <gtest/gtest.h>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <chrono>
#include <functional>
#include <map>
#include <thread>

#include "engine/GalleryRun.h"
#include "gallery/Thumbnails.h"
#include "output/ContentNote.h"
#include "output/HtmlWriter.h"
#include "output/PictureList.h"
#include "output/SourceFile.h"
#include "output/ThumbnailStamp.h"
#include "support/EngineSupport.h"

using namespace galvista;
using namespace galvista::test;

namespace {

/// A file as a later run may or may not have touched it.
struct FileState {
    ino_t inode = 0;
    qint64 mtimeNs = 0;
    QByteArray bytes;
    bool operator==(const FileState&) const = default;
};

using Snapshot = std::map<QString, FileState>;

Snapshot Take(const QString& folder) {
    Snapshot s;
    for (const QString& name : FolderEntries(folder)) {
        struct stat st {};
        const QString path = folder + "/" + name;
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0) continue;
        s[name] = {st.st_ino, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                   ReadAll(path)};
    }
    return s;
}

std::map<QString, QByteArray> Bytes(const Snapshot& s) {
    std::map<QString, QByteArray> b;
    for (const auto& [name, state] : s) b[name] = state.bytes;
    return b;
}

/// Sets a file's modification time, so that a replaced picture differs from the one before even
/// on a file system with coarse timestamps.
void SetMtime(const QString& path, qint64 seconds) {
    struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

class Republish : public InGalleryFolder {
  protected:
    void SetUp() override {
        InGalleryFolder::SetUp();
        ASSERT_NO_FATAL_FAILURE(PutOneOfEachKind(dir.path()));
        job.names = {"a.jpg", "b.bmp", "c.gif"};
        job.pageCount = 3;  // one picture per page
    }
};

}  // namespace

TEST_F(Republish, TheSameRunAgainTouchesNothingAndReportsEveryPicture) {
    const RunResult first = RunGallery(job);
    ASSERT_TRUE(first.failures.empty());
    EXPECT_EQ(first.thumbnailsWritten, 3);
    EXPECT_EQ(first.thumbnailsUpToDate, 0);
    const Snapshot before = Take(dir.path());

    int progressCalls = 0;
    const RunResult again = RunGallery(job, [&](RunPhase phase, int i, int n) {
        if (phase == RunPhase::Images) {
            EXPECT_EQ(i, ++progressCalls) << n;
        }
    });
    EXPECT_TRUE(again.failures.empty());
    EXPECT_EQ(progressCalls, 3);
    EXPECT_EQ(again.thumbnailsWritten, 0);
    EXPECT_EQ(again.thumbnailsUpToDate, 3);
    EXPECT_EQ(again.pagesWritten, 0);
    EXPECT_EQ(again.pagesUnchanged, 3);
    EXPECT_EQ(again.Images, first.Images);
    EXPECT_TRUE(Take(dir.path()) == before) << "a file was written again";

    // Forced, everything is written anew, to the very same bytes.
    job.force = true;
    const RunResult forced = RunGallery(job);
    EXPECT_EQ(forced.thumbnailsWritten, 3);
    EXPECT_EQ(forced.pagesWritten, 3);
    const Snapshot after = Take(dir.path());
    EXPECT_EQ(Bytes(after), Bytes(before));
    EXPECT_NE(after.at("th_a.jpg").inode, before.at("th_a.jpg").inode);
}

TEST_F(Republish, AReplacedPictureRedoesOnlyItsThumbnailAndItsPage) {
    RunGallery(job);
    const Snapshot before = Take(dir.path());
    ASSERT_TRUE(WriteAll(Path("b.bmp"), BmpBytes(Quadrants(120, 90))));
    SetMtime(Path("b.bmp"), 1700000000);

    const RunResult r = RunGallery(job);
    EXPECT_TRUE(r.failures.empty());
    EXPECT_EQ(r.thumbnailsWritten, 1);
    EXPECT_EQ(r.thumbnailsUpToDate, 2);
    EXPECT_EQ(r.pagesWritten, 1);
    const Snapshot after = Take(dir.path());
    for (const char* same : {"th_a.jpg", "th_c.jpg", "Thumb001.html", "Thumb003.html"})
        EXPECT_TRUE(after.at(same) == before.at(same)) << same;
    EXPECT_NE(after.at("th_b.jpg").bytes, before.at("th_b.jpg").bytes);
    EXPECT_NE(after.at("Thumb002.html").bytes, before.at("Thumb002.html").bytes);

    // The same bytes as a run that makes everything afresh.
    job.force = true;
    RunGallery(job);
    EXPECT_EQ(Bytes(Take(dir.path())), Bytes(after));
}

// exiftool -P and cp -p keep the length and the time; the picture is another all the same. An
// edit at either end of the file is seen (a JPEG's metadata, a BMP's top rows).
TEST_F(Republish, AnEditThatKeepsLengthAndTimeRedoesTheThumbnail) {
    ASSERT_TRUE(WriteAll(Path("b.bmp"), BmpBytes(Quadrants(300, 200))));  // 176 KiB
    RunGallery(job);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(Path("b.bmp")).constData(), &st), 0);
    for (const qint64 offset : {qint64(60), QFileInfo(Path("b.bmp")).size() - 3}) {
        QByteArray bytes = ReadAll(Path("b.bmp"));
        bytes[offset] = char(bytes[offset] ^ 0x55);
        ASSERT_TRUE(WriteAll(Path("b.bmp"), bytes));
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(Path("b.bmp")).constData(), times, 0), 0);

        const RunResult r = RunGallery(job);
        EXPECT_EQ(r.thumbnailsWritten, 1) << offset;
        EXPECT_EQ(r.thumbnailsUpToDate, 2) << offset;
    }
}

/// A thumbnail's note of its picture's content; empty when it has none.
QByteArray NoteOf(const QString& path) {
    char value[256];
    const ssize_t n =
        ::getxattr(QFile::encodeName(path).constData(), kContentNoteAttribute, value, sizeof value);
    return n > 0 ? QByteArray(value, n) : QByteArray();
}

/// The run's pictures as a failing card's: any read of them fails.
int PicturesUnreadable(const QByteArray& path) {
    for (const char* name : {"/a.jpg", "/b.bmp", "/c.gif"})
        if (path.endsWith(name)) return EIO;
    return 0;
}

/// Change times settle at once here (a test cannot wait seconds for them); the notes are then
/// written as a real run writes them for pictures changed a while ago.
class Noted : public Republish {
  protected:
    void SetUp() override {
        Republish::SetUp();
        SetSettledMargin(0);
    }
    void TearDown() override {
        SetReadFault(nullptr);
        SetSettledMargin(-1);
    }
    /// Skips the test where the folder's file system keeps no notes (no extended attributes, or a
    /// change time not to be trusted), after a run that should have written them.
    bool NotesKept() { return !NoteOf(Path("th_a.jpg")).isEmpty(); }
};

// A picture whose change time says it is as it was costs a stat: it is not read, whether its
// thumbnail got the note when it was made or when an earlier run found it up to date.
TEST_F(Noted, AnUnchangedPictureIsNotReadAgain) {
    for (const bool notedWhenMade : {true, false}) {
        for (const char* th : {"th_a.jpg", "th_b.jpg", "th_c.jpg"}) QFile::remove(Path(th));
        SetSettledMargin(notedWhenMade ? 0 : -1);
        ASSERT_EQ(RunGallery(job).thumbnailsWritten, 3);
        if (notedWhenMade && !NotesKept())
            GTEST_SKIP() << "the test folder's file system keeps no notes";
        if (!notedWhenMade) {
            EXPECT_EQ(NoteOf(Path("th_b.jpg")), "") << "a change time just now is not noted";
            // A run that keeps the thumbnails notes them and changes nothing else.
            const Snapshot before = Take(dir.path());
            SetSettledMargin(0);
            EXPECT_EQ(RunGallery(job).thumbnailsUpToDate, 3);
            EXPECT_TRUE(Take(dir.path()) == before);
            EXPECT_TRUE(NotesKept());
        }
        SetReadFault(PicturesUnreadable);
        const RunResult r = RunGallery(job);
        SetReadFault(nullptr);
        EXPECT_TRUE(r.failures.empty()) << r.failures[0].reason.toStdString();
        EXPECT_EQ(r.thumbnailsUpToDate, 3) << notedWhenMade;
    }
}

// The listing reads a JPEG's head to tell one of our thumbnails from a picture; a picture its
// thumbnail's note names, unchanged since, is known without that read. Once its change time
// moves on, or for a copy of a thumbnail under another name, the head is read again.
TEST_F(Noted, TheListingKnowsANotedPictureWithoutReadingIt) {
    ASSERT_TRUE(RunGallery(job).failures.empty());
    if (!NotesKept()) GTEST_SKIP() << "the test folder's file system keeps no notes";
    ASSERT_TRUE(QFile::copy(Path("th_c.jpg"), Path("copied.jpg")));
    struct Case {
        const char* what;
        std::function<void()> change;
        bool listed;  // a.jpg, whose every read fails
    };
    const std::vector<Case> cases{
        {"as noted", [] {}, true},
        {"its change time moved on",
         [&] {
             std::this_thread::sleep_for(std::chrono::milliseconds(30));
             ASSERT_TRUE(QFile::setPermissions(
                 Path("a.jpg"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
         },
         false},
    };
    for (const Case& c : cases) {
        c.change();
        std::vector<Failure> unreadable;
        // The listing reads a name of the folder it holds open.
        SetReadFault([](const QByteArray& path) {
            return path == "a.jpg" || path.endsWith("/a.jpg") ? EIO : 0;
        });
        const QStringList listed = ListPictures(job.folder, {}, nullptr, &unreadable);
        SetReadFault(nullptr);
        EXPECT_EQ(listed.contains("a.jpg"), c.listed) << c.what;
        EXPECT_EQ(unreadable.size(), c.listed ? 0u : 1u) << c.what;
        EXPECT_TRUE(listed.contains("b.bmp") && listed.contains("c.gif")) << c.what;
        EXPECT_FALSE(listed.contains("copied.jpg")) << c.what << ": a thumbnail of ours";
    }
}

// A note that does not hold for the picture as it is now (another file, a later change, a note
// of another layout) is passed over, and the picture read.
TEST_F(Noted, ANoteThatDoesNotHoldIsPassedOver) {
    ASSERT_TRUE(RunGallery(job).failures.empty());
    if (!NotesKept()) GTEST_SKIP() << "the test folder's file system keeps no notes";
    const QByteArray good = NoteOf(Path("th_b.jpg"));
    // Its layout byte, then the device, inode and change time (8 bytes each, lowest first).
    auto changed = [&](int at) {
        QByteArray note = good;
        note[at] = char(note[at] ^ 1);
        return note;
    };
    const std::vector<QByteArray> wrong{changed(0), changed(1), changed(9), changed(17),
                                        good.left(good.size() - 1)};
    for (const QByteArray& note : wrong) {
        ASSERT_EQ(::setxattr(QFile::encodeName(Path("th_b.jpg")).constData(), kContentNoteAttribute,
                             note.constData(), size_t(note.size()), 0),
                  0);
        SetReadFault(PicturesUnreadable);
        const RunResult r = RunGallery(job);
        SetReadFault(nullptr);
        ASSERT_EQ(r.failures.size(), 1u) << note.toStdString();
        EXPECT_EQ(r.failures[0].file, "b.bmp");
        // Read again, the unchanged picture is up to date, and its note set right.
        EXPECT_EQ(RunGallery(job).thumbnailsUpToDate, 3);
        EXPECT_EQ(NoteOf(Path("th_b.jpg")), good);
    }
}

// An edit that keeps the length and the time changes the change time: the note no longer holds,
// the picture is read, and its thumbnail made again.
TEST_F(Noted, AnEditThatKeepsLengthAndTimeIsSeenThroughTheNote) {
    ASSERT_TRUE(WriteAll(Path("b.bmp"), BmpBytes(Quadrants(300, 200))));
    ASSERT_EQ(RunGallery(job).thumbnailsWritten, 3);
    if (!NotesKept()) GTEST_SKIP() << "the test folder's file system keeps no notes";
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(Path("b.bmp")).constData(), &st), 0);
    // Past the tick of a coarse clock, as any edit by hand is.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    QByteArray bytes = ReadAll(Path("b.bmp"));
    bytes[60] = char(bytes[60] ^ 0x55);
    ASSERT_TRUE(WriteAll(Path("b.bmp"), bytes));
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(Path("b.bmp")).constData(), times, 0), 0);
    const RunResult r = RunGallery(job);
    EXPECT_EQ(r.thumbnailsWritten, 1);
    EXPECT_EQ(r.thumbnailsUpToDate, 2);
}

TEST_F(Republish, NewSettingsRedoEveryThumbnail) {
    const std::vector<std::function<void(GalleryJob&)>> changes{
        [](GalleryJob& j) { j.quality = 80; },
        [](GalleryJob& j) { j.maxWidth = 100; },
        [](GalleryJob& j) { j.maxHeight = 90; },
    };
    RunGallery(job);
    for (size_t k = 0; k < changes.size(); ++k) {
        changes[k](job);
        const RunResult r = RunGallery(job);
        EXPECT_EQ(r.thumbnailsWritten, 3) << "change " << k;
        EXPECT_EQ(r.thumbnailsUpToDate, 0) << "change " << k;
    }
}

TEST_F(Republish, AThumbnailIsKeptOnlyWhenItIsWholeAndOurs) {
    RunGallery(job);
    const QByteArray good = ReadAll(Path("th_a.jpg"));
    // Cut short, a link to a copy of the right file. (A user's own picture under the name is
    // never replaced: see NeverReplaceTest.)
    const std::vector<std::function<void()>> damages{
        [&] { ASSERT_TRUE(WriteAll(Path("th_a.jpg"), good.left(good.size() - 10))); },
        [&] {
            ASSERT_TRUE(WriteAll(Path("copy.dat"), good));
            ASSERT_TRUE(QFile::remove(Path("th_a.jpg")));
            ASSERT_TRUE(QFile::link(Path("copy.dat"), Path("th_a.jpg")));
        },
    };
    for (size_t k = 0; k < damages.size(); ++k) {
        damages[k]();
        const RunResult r = RunGallery(job);
        EXPECT_EQ(r.thumbnailsWritten, 1) << "damage " << k;
        EXPECT_FALSE(QFileInfo(Path("th_a.jpg")).isSymLink());
        EXPECT_EQ(ReadAll(Path("th_a.jpg")), good) << "damage " << k;
    }
    EXPECT_EQ(ReadAll(Path("copy.dat")), good);
}

TEST_F(Republish, TheProgramsOwnThumbnailsAreNotListedAndAUsersThPhotoIs) {
    const QByteArray beach = JpegBytes(Quadrants(60, 40));
    ASSERT_TRUE(WriteAll(Path("th_beach.jpg"), beach));  // the user's own photo
    job.names = ListPictures(job.folder);
    ASSERT_EQ(job.names, (QStringList{"a.jpg", "b.bmp", "c.gif", "th_beach.jpg"}));
    job.prefix = "tn_";
    job.pageCount = 0;
    ASSERT_TRUE(RunGallery(job).failures.empty());
    // A thumbnail renamed by the user is still ours; a picture of any other name is listed.
    ASSERT_TRUE(QFile::rename(Path("tn_b.jpg"), Path("renamed.JPG")));
    EXPECT_EQ(ListPictures(job.folder), (QStringList{"a.jpg", "b.bmp", "c.gif", "th_beach.jpg"}));

    // The second run over the listing, with another prefix again, still finds only the pictures.
    job.prefix = "th_";
    job.names = ListPictures(job.folder);
    const RunResult r = RunGallery(job);
    EXPECT_TRUE(r.failures.empty());
    EXPECT_EQ(r.Images.size(), 4u);
    EXPECT_EQ(ReadAll(Path("th_beach.jpg")), beach);
    EXPECT_TRUE(IsOwnThumbnail(Path("th_th_beach.jpg")));
}

// A thumbnail of ours given to the run all the same (the window waits for the listing to know,
// but a file may be replaced since) is refused with the reason: nothing is made from it.
TEST_F(Republish, AThumbnailOfOursGivenAsAPictureIsRefused) {
    job.pageCount = 0;
    ASSERT_TRUE(RunGallery(job).failures.empty());
    ASSERT_TRUE(QFile::rename(Path("th_b.jpg"), Path("renamed.jpg")));
    job.names = QStringList{"a.jpg", "renamed.jpg"};
    const RunResult r = RunGallery(job);
    ASSERT_EQ(r.failures.size(), 1u);
    EXPECT_EQ(r.failures[0].file, "renamed.jpg");
    EXPECT_EQ(r.failures[0].reason, "a thumbnail of an earlier run, not a picture");
    EXPECT_EQ(r.failures[0].kind, FailureKind::Unreadable);
    EXPECT_EQ(r.Images.size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(Path("th_renamed.jpg")));
}

TEST_F(Republish, ASmallerGalleryRemovesItsOldPagesAndNothingElse) {
    job.names.clear();
    for (int i = 1; i <= 30; ++i) {
        const QString name = QStringLiteral("p%1.bmp").arg(i, 2, 10, QChar(u'0'));
        ASSERT_TRUE(WriteAll(Path(name), BmpBytes(Quadrants(8, 6))));
        job.names << name;
    }
    job.pageCount = 30;
    ASSERT_TRUE(RunGallery(job).failures.empty());
    ASSERT_TRUE(QFile::exists(Path("Thumb030.html")));
    // The user's own files that look like pages: other content, a name we never give, a link.
    ASSERT_TRUE(WriteAll(Path("Thumb031.html"), "<html>my own page</html>"));
    ASSERT_TRUE(QFile::copy(Path("Thumb012.html"), Path("Thumb0012.html")));
    ASSERT_TRUE(QFile::link(Path("Thumb0012.html"), Path("Thumb040.html")));

    job.names = job.names.mid(0, 10);
    job.pageCount = 10;
    const RunResult r = RunGallery(job);
    EXPECT_TRUE(r.failures.empty());
    EXPECT_EQ(r.pagesRemoved, 20);
    for (int k = 1; k <= 30; ++k)
        EXPECT_EQ(QFile::exists(Path(PageName(k))), k <= 10) << PageName(k).toStdString();
    for (const char* kept : {"Thumb031.html", "Thumb0012.html", "Thumb040.html", "p30.bmp"})
        EXPECT_TRUE(QFileInfo(Path(kept)).exists()) << kept;
    EXPECT_EQ(ReadAll(Path("Thumb010.html")), BuildPage(job, r.Images, 10, 10));
}

// Our own thumbnails that the new gallery does not show go with its old pages: their picture was
// left out or the prefix changed. A run without pages removes none, --keep-unused none, and a
// file without our stamp or a link is never touched.
TEST_F(Republish, UnusedThumbnailsOfOursGoWithTheOldPagesAndNothingElse) {
    ASSERT_TRUE(RunGallery(job).failures.empty());
    ASSERT_TRUE(WriteAll(Path("th_mine.jpg"), JpegBytes(Quadrants(20, 20))));  // the user's
    ASSERT_TRUE(QFile::link(Path("th_c.jpg"), Path("th_link.jpg")));
    ASSERT_TRUE(IsOwnThumbnail(Path("th_link.jpg")));
    job.names = {"a.jpg", "b.bmp"};
    job.pageCount = 2;

    job.html = false;
    RunResult r = RunGallery(job);
    EXPECT_EQ(r.thumbnailsRemoved, 0);
    EXPECT_TRUE(QFile::exists(Path("th_c.jpg")));
    job.html = true;
    job.keepUnused = true;
    r = RunGallery(job);
    EXPECT_EQ(r.pagesRemoved, 1);  // the old pages go all the same
    EXPECT_EQ(r.thumbnailsRemoved, 0);
    EXPECT_TRUE(QFile::exists(Path("th_c.jpg")));

    job.keepUnused = false;
    r = RunGallery(job);
    EXPECT_TRUE(r.failures.empty());
    EXPECT_EQ(r.thumbnailsRemoved, 1);
    EXPECT_FALSE(QFile::exists(Path("th_c.jpg")));
    for (const char* kept : {"th_a.jpg", "th_b.jpg", "th_mine.jpg", "c.gif"})
        EXPECT_TRUE(QFile::exists(Path(kept))) << kept;
    EXPECT_TRUE(QFileInfo(Path("th_link.jpg")).isSymLink());

    // A new prefix: the thumbnails under the old one are no longer shown.
    job.prefix = "tn_";
    r = RunGallery(job);
    EXPECT_TRUE(r.failures.empty());
    EXPECT_EQ(r.thumbnailsRemoved, 2);
    EXPECT_EQ(FolderEntries(dir.path()),
              QStringList({"Thumb001.html", "Thumb002.html", "a.jpg", "b.bmp", "c.gif",
                           "th_mine.jpg", "tn_a.jpg", "tn_b.jpg"}));
    EXPECT_TRUE(QFileInfo(Path("th_link.jpg")).isSymLink()) << "a link, dangling now, is kept";
}

TEST_F(Republish, OneThumbnailNameIsOnePicture) {
    ASSERT_TRUE(WriteAll(Path("p.bmp"), BmpBytes(Quadrants(300, 150))));
    ASSERT_TRUE(WriteAll(Path("p.jpg"), JpegBytes(Quadrants(150, 300))));
    job.names = {"p.bmp", "p.jpg"};
    job.pageCount = 1;
    job.columns = 2;
    for (const int workers : {1, 2}) {
        job.workers = workers;
        const RunResult r = RunGallery(job);
        ASSERT_EQ(r.Images.size(), 1u);
        EXPECT_EQ(r.Images[0].FileName, "p.jpg");
        ASSERT_EQ(r.failures.size(), 1u);
        EXPECT_EQ(r.failures[0].file, "p.bmp");
        EXPECT_TRUE(r.failures[0].reason.contains("th_p.jpg") &&
                    r.failures[0].reason.contains("p.jpg, which"))
            << r.failures[0].reason.toStdString();
        const ThumbnailHeader th = ReadThumbnailHeader(Path("th_p.jpg"));
        EXPECT_EQ(th.size, QSize(75, 150));
        const QByteArray page = ReadAll(Path("Thumb001.html"));
        EXPECT_TRUE(page.contains("th_p.jpg\" WIDTH=\"75\" HEIGHT=\"150\""));
        EXPECT_FALSE(page.contains("p.bmp"));
        // Made again on the second pass, the one picture's thumbnail is up to date.
        EXPECT_EQ(r.thumbnailsUpToDate, workers == 1 ? 0 : 1);
    }
}
