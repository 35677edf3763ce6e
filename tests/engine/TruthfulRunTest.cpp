// What a run reports written is whole on disk, and nothing else is harmed: failing writes,
// pictures that change while read, a second run on the folder, hostile names, left temporaries.

#include <gtest/gtest.h>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "engine/GalleryRun.h"
#include "output/AtomicFile.h"
#include "output/FolderLock.h"
#include "output/PictureList.h"
#include "pictures/MemoryEstimate.h"
#include "pictures/PictureBytes.h"
#include "pictures/PictureDecoder.h"
#include "support/ChildProcess.h"
#include "support/EngineSupport.h"

using namespace galvista;
using namespace galvista::test;

// Whether AddressSanitizer is built in: GCC says so with a macro, clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define UNDER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UNDER_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

// galvista-batch in a child process under the given limits (RLIM_INFINITY: unchanged). With a
// file size limit and SIGXFSZ ignored, every write beyond it fails with EFBIG, as on a full disk,
// without root; an address space limit makes memory run out, and a stack limit above it makes
// every new thread's stack fail to map; an open-files limit is ulimit -n.
ChildRun RunBatchLimited(const QStringList& args, rlim_t fileLimit,
                         rlim_t addressSpace = RLIM_INFINITY, rlim_t stack = RLIM_INFINITY,
                         rlim_t openFiles = RLIM_INFINITY) {
    ChildSetup limited;
    limited.inChild = [=] {
        std::signal(SIGXFSZ, SIG_IGN);
        const std::pair<int, rlim_t> limits[] = {{RLIMIT_FSIZE, fileLimit},
                                                 {RLIMIT_AS, addressSpace},
                                                 {RLIMIT_STACK, stack},
                                                 {RLIMIT_NOFILE, openFiles}};
        for (const auto& [resource, value] : limits) {
            if (value == RLIM_INFINITY) continue;
            const rlimit limit{value, value};
            setrlimit(resource, &limit);
        }
    };
    return RunBatchTool(args, limited);
}

QStringList Temporaries(const QString& folder) {
    QStringList found;
    for (const QString& name :
         QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
        if (name.startsWith('.')) found.push_back(name);
    return found;
}

/// Every link of the folder's pages ("Thumb001.html: Thumb004.html") that leads to no file: a
/// page, a thumbnail or a picture that is not there.
QStringList BrokenLinks(const QString& folder) {
    static const QRegularExpression link(QStringLiteral("(?:HREF|SRC)=\"([^\":]+)\""));
    QStringList broken;
    for (const QString& page : QDir(folder).entryList({"Thumb*.html"}, QDir::Files)) {
        const QString text = QString::fromLatin1(ReadAll(folder + "/" + page));
        for (auto m = link.globalMatch(text); m.hasNext();) {
            const QString target = QUrl::fromPercentEncoding(m.next().captured(1).toLatin1());
            if (!QFileInfo::exists(folder + "/" + target)) broken << page + ": " + target;
        }
    }
    return broken;
}

class Gallery : public InGalleryFolder {
  protected:
    void SetUp() override {
        InGalleryFolder::SetUp();
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(WriteAll(Path(QString("p%1.jpg").arg(i)), JpegBytes(Quadrants(400, 300))));
        job.names = {"p0.jpg", "p1.jpg", "p2.jpg"};
    }
    QByteArray Outputs() const {
        QByteArray all;
        for (const char* n : {"th_p0.jpg", "th_p1.jpg", "th_p2.jpg", "Thumb001.html"})
            all += QByteArray(n) + ':' + ReadAll(Path(n));
        return all;
    }
};

}  // namespace

TEST_F(Gallery, AWriteThatFailsIsReportedAndLeavesTheEarlierGalleryWhole) {
    const ChildRun first = RunBatchLimited({"--quiet", dir.path()}, RLIM_INFINITY);
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    const QByteArray before = Outputs();

    // A second run with other settings on a "full disk": no file fits.
    const ChildRun r =
        RunBatchLimited({"--width", "300", dir.path(), "p0.jpg", "p1.jpg", "p2.jpg"}, 600);
    EXPECT_FALSE(r.crashed);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("p0.jpg: cannot write th_p0.jpg: File too large"))
        << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("0 of 3 thumbnail(s) written")) << r.out.toStdString();
    EXPECT_EQ(Outputs(), before);
    EXPECT_EQ(Temporaries(dir.path()), QStringList());
}

TEST_F(Gallery, PagesThatCannotBeWrittenAreReportedWithTheSystemsReason) {
    // Room for the thumbnails (a few kB) but not for a page of 300 rows.
    job.rows = 100;
    job.columns = 3;
    QStringList args{"--rows", "100", "--columns", "3", dir.path()};
    const ChildRun r = RunBatchLimited(args, 8000);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("Thumb001.html: cannot write the page: File too large"))
        << r.err.toStdString();
    EXPECT_TRUE(
        r.out.contains("3 of 3 thumbnail(s) written, 0 already up to date; 0 page(s) written"))
        << r.out.toStdString();
    EXPECT_FALSE(QFile::exists(Path("Thumb001.html")));
    EXPECT_EQ(Temporaries(dir.path()), QStringList());
}

TEST(AtomicFile, ReplacesWholeOrNotAtAllAndLeavesNoTemporary) {
    QTemporaryDir dir;
    const QString path = dir.filePath("out.html");
    ASSERT_TRUE(WriteAll(path, "old"));
    QString error;
    EXPECT_TRUE(WriteFileAtomically(path, "new", &error)) << error.toStdString();
    EXPECT_EQ(ReadAll(path), "new");
    // A folder in the way: the rename fails, the reason is the system's.
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken"));
    EXPECT_FALSE(WriteFileAtomically(dir.filePath("taken"), "x", &error));
    EXPECT_EQ(error, "Is a directory");
    EXPECT_FALSE(WriteFileAtomically(dir.filePath("missing/out.html"), "x", &error));
    EXPECT_EQ(error, "No such file or directory");
    EXPECT_EQ(Temporaries(dir.path()), QStringList());

    // A staged file that is never committed is removed; one committed takes its name.
    {
        StagedFile staged = StagedFile::Write(path, "staged", &error);
        ASSERT_TRUE(staged.staged());
        ASSERT_EQ(Temporaries(dir.path()).size(), 1);
        EXPECT_TRUE(IsTemporaryName(Temporaries(dir.path())[0]));
        EXPECT_EQ(ReadAll(path), "new");
    }
    EXPECT_EQ(Temporaries(dir.path()), QStringList());
}

TEST(AtomicFile, TemporaryNamesFollowOnePattern) {
    EXPECT_TRUE(IsTemporaryName(".galvista-abcDEF012345.tmp"));
    for (const char* other :
         {".galvista-abcDEF01234.tmp", ".galvista-abcDEF0123456.tmp", ".galvista-abcDEF01234-.tmp",
          "galvista-abcDEF012345.tmp", ".galvista-abcDEF012345.jpg", ".galvista-abcDEF012345.tmpx"})
        EXPECT_FALSE(IsTemporaryName(other)) << other;
}

TEST_F(Gallery, TemporariesOfAKilledRunAreRemovedByTheNext) {
    ASSERT_TRUE(WriteAll(Path(".galvista-abcDEF012345.tmp"), "half a thumbnail"));
    ASSERT_TRUE(WriteAll(Path(".galvista-notours.tmp"), "someone else's"));
    ASSERT_TRUE(WriteAll(Path(".hidden.jpg"), "a user's own hidden file"));
    const RunResult r = RunGallery(job);
    EXPECT_TRUE(r.failures.empty());
    EXPECT_FALSE(QFile::exists(Path(".galvista-abcDEF012345.tmp")));
    EXPECT_TRUE(QFile::exists(Path(".galvista-notours.tmp")));
    EXPECT_TRUE(QFile::exists(Path(".hidden.jpg")));
    EXPECT_FALSE(ListPictures(dir.path()).contains(".galvista-abcDEF012345.tmp"));
}

TEST_F(Gallery, ASecondRunOnTheFolderStopsAtOnceWithAClearMessage) {
    {
        FolderLock held;
        QString error;
        ASSERT_TRUE(held.TryLock(dir.path(), &error)) << error.toStdString();
        const RunResult r = RunGallery(job);
        ASSERT_EQ(r.failures.size(), 1u);
        EXPECT_TRUE(r.failures[0].reason.contains("another run is publishing this folder"));
        EXPECT_TRUE(r.Images.empty());
        EXPECT_FALSE(QFile::exists(Path("th_p0.jpg")));

        // Another process too, and the lock leaves no file behind.
        const ChildRun other = RunBatchTool({dir.path()});
        EXPECT_EQ(other.exitCode, 1);
        EXPECT_TRUE(other.err.contains("another run is publishing this folder"));
        EXPECT_EQ(Temporaries(dir.path()), QStringList());
    }
    const RunResult r = RunGallery(job);
    EXPECT_TRUE(r.failures.empty());
    EXPECT_EQ(r.Images.size(), 3u);
}

// Another program saving into the folder while the run reads: never a crash (a shared mapping
// would die of SIGBUS when the file shrinks under it), and a picture is either read whole or
// refused with a reason. The file is changed at a chosen moment of the read, through the reading
// layer's observer, so every case happens on every run.
namespace {

struct Change {
    const char* what;
    ReadMoment moment;
    void (*apply)(const QString& path);
    const char* error;  // nullptr: the picture as it was when opened is read whole
};

void Cut(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.resize(f.size() / 3));
}
void Empty(const QString& path) {
    ASSERT_TRUE(QFile(path).resize(0));
}
void Grow(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("more bytes");
}
// Same size, other bytes and, as a later save gives, another modification time (set here, as two
// writes within one clock tick may share a time).
void RewriteInPlace(const QString& path) {
    const QDateTime was = QFileInfo(path).lastModified();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(f.size() / 2);
    f.write(QByteArray(64, '\x55'));
    ASSERT_TRUE(f.setFileTime(was.addSecs(1), QFileDevice::FileModificationTime));
}
// The usual way programs save: a new file renamed over the old one; the open file is unharmed.
void ReplaceByRename(const QString& path) {
    const QString other = path + ".new";
    ASSERT_TRUE(WriteAll(other, "another file altogether"));
    ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()),
              0);
}

const Change* gChange = nullptr;
int gApplied = 0;

void ApplyChange(const QString& path, ReadMoment moment) {
    if (!gChange || moment != gChange->moment || !QFileInfo(path).fileName().startsWith("busy"))
        return;
    ++gApplied;
    gChange->apply(path);
}

// Sets the observer for one test and always takes it away again.
struct Observed {
    explicit Observed(const Change* change) {
        gChange = change;
        gApplied = 0;
        SetReadObserver(ApplyChange);
    }
    ~Observed() {
        SetReadObserver(nullptr);
        gChange = nullptr;
    }
};

}  // namespace

TEST(ChangingPicture, IsReadWholeOrRefusedNeverACrash) {
    const Change changes[] = {
        {"cut to a third once open", ReadMoment::Opened, Cut, "changed while it was read"},
        {"emptied once open", ReadMoment::Opened, Empty, "changed while it was read"},
        {"cut once read", ReadMoment::Read, Cut, "changed while it was read"},
        {"grown once read", ReadMoment::Read, Grow, "changed while it was read"},
        {"rewritten in place once read", ReadMoment::Read, RewriteInPlace,
         "changed while it was read"},
        {"replaced by rename once open", ReadMoment::Opened, ReplaceByRename, nullptr},
    };
    const QImage picture = Quadrants(1600, 1200);
    const std::pair<const char*, QByteArray> formats[] = {{"busy.jpg", JpegBytes(picture, 98)},
                                                          {"busy.bmp", BmpBytes(picture)}};
    for (const auto& [name, bytes] : formats) {
        for (const Change& change : changes) {
            SCOPED_TRACE(std::string(name) + ", " + change.what);
            QTemporaryDir dir;
            const QString path = dir.filePath(name);
            ASSERT_TRUE(WriteAll(path, bytes));
            DecodedPicture p;
            {
                Observed observed(&change);
                p = DecodePicture(path, QSize(200, 150));
            }
            EXPECT_EQ(gApplied, 1);
            if (change.error) {
                EXPECT_FALSE(p.ok());
                EXPECT_TRUE(p.error.contains(change.error)) << p.error.toStdString();
            } else {
                ASSERT_TRUE(p.ok()) << p.error.toStdString();
                EXPECT_EQ(p.fullSize, QSize(1600, 1200));
            }
        }
    }
}

TEST_F(Gallery, APictureChangedWhileReadIsReportedAndTheRunGoesOn) {
    ASSERT_TRUE(QFile::rename(Path("p1.jpg"), Path("busy.jpg")));
    job.names = {"p0.jpg", "busy.jpg", "p2.jpg"};
    const Change cut{"cut", ReadMoment::Opened, Cut, nullptr};
    RunResult r;
    {
        Observed observed(&cut);
        r = RunGallery(job);
    }
    ASSERT_EQ(r.failures.size(), 1u);
    EXPECT_EQ(r.failures[0].file, "busy.jpg");
    EXPECT_TRUE(r.failures[0].reason.contains("changed while it was read"))
        << r.failures[0].reason.toStdString();
    ASSERT_EQ(r.Images.size(), 2u);
    EXPECT_TRUE(QFile::exists(Path("th_p0.jpg")));
    EXPECT_TRUE(QFile::exists(Path("th_p2.jpg")));
    EXPECT_FALSE(QFile::exists(Path("th_busy.jpg")));
}

TEST(ChangingPicture, ReadingNamesWhatIsWrong) {
    QTemporaryDir dir;
    const QString path = dir.filePath("short.jpg");
    ASSERT_TRUE(WriteAll(path, JpegBytes(Quadrants(64, 64))));
    QString error;
    EXPECT_FALSE(PictureBytes::Read(path, &error).isEmpty());
    EXPECT_TRUE(PictureBytes::Read(dir.filePath("gone.jpg"), &error).isEmpty());
    EXPECT_EQ(error, "no such file");
    ASSERT_TRUE(WriteAll(dir.filePath("empty.bmp"), ""));
    EXPECT_TRUE(PictureBytes::Read(dir.filePath("empty.bmp"), &error).isEmpty());
    EXPECT_EQ(error, "the file is empty");
}

// Names come from the folder: one that is not UTF-8 is reported, not skipped without a word, and
// control characters never reach the terminal raw.
TEST_F(Gallery, HostileNamesAreReportedEscaped) {
    const QByteArray folder = QFile::encodeName(dir.path());
    {
        // QString cannot spell such a name; the system call can.
        const QByteArray raw = folder + "/caf\xE9.jpg";
        FILE* c = std::fopen(raw.constData(), "wb");
        ASSERT_NE(c, nullptr);
        const QByteArray jpeg = JpegBytes(Quadrants(40, 30));
        std::fwrite(jpeg.constData(), 1, size_t(jpeg.size()), c);
        std::fclose(c);
    }
    ASSERT_TRUE(WriteAll(Path("red\x1B[31m.jpg"), "not a picture"));
    EXPECT_EQ(UndecodableNames(dir.path()), QStringList{"caf\\xE9.jpg"});
    EXPECT_FALSE(ListPictures(dir.path()).join("").contains(QChar::ReplacementCharacter));

    const ChildRun all = RunBatchTool({dir.path()});
    const QByteArray err = all.err;
    EXPECT_EQ(all.exitCode, 1);
    EXPECT_TRUE(err.contains("caf\\xE9.jpg: the name is not valid UTF-8")) << err.toStdString();
    EXPECT_TRUE(err.contains("red\\x1B[31m.jpg: ")) << err.toStdString();
    EXPECT_FALSE(err.contains('\x1B'));
    EXPECT_TRUE(QFile::exists(Path("th_p0.jpg")));

    // Named on the command line, the others are not reported.
    const ChildRun named = RunBatchTool({dir.path(), "p0.jpg"});
    EXPECT_EQ(named.exitCode, 0) << named.err.toStdString();
    ::unlink((folder + "/caf\xE9.jpg").constData());
}

TEST_F(Gallery, TheRunLeavesTheProcessAllocatorAsItFoundIt) {
#ifdef UNDER_ADDRESS_SANITIZER
    GTEST_SKIP() << "AddressSanitizer replaces the allocator this test looks at";
#endif
    ASSERT_TRUE(RunGallery(job).failures.empty());
    // glibc serves a block this large by mmap unless someone raised the threshold for the whole
    // process; an idle window would then keep every freed picture buffer.
    const size_t mappedBefore = mallinfo2().hblkhd;
    void* block = std::malloc(size_t(64) << 20);
    ASSERT_NE(block, nullptr);
    EXPECT_GE(mallinfo2().hblkhd, mappedBefore + (size_t(64) << 20));
    std::free(block);
}

TEST_F(Gallery, PicturesAreAdmittedWithinTheMemoryBudget) {
    for (int i = 3; i < 10; ++i)
        ASSERT_TRUE(QFile::copy(Path("p0.jpg"), Path(QString("p%1.jpg").arg(i))));
    job.names.clear();
    for (int i = 0; i < 10; ++i) job.names.push_back(QString("p%1.jpg").arg(i));
    job.workers = 4;
    const qint64 one = EstimatePictureBytes(Path("p0.jpg"), QSize(150, 150));
    ASSERT_GT(one, 0);
    // Made again each time: a thumbnail already up to date costs nothing and is not admitted.
    job.force = true;
    job.memoryBudget = one * 5 / 2;
    const RunResult r = RunGallery(job);
    EXPECT_TRUE(r.failures.empty());
    EXPECT_EQ(r.Images.size(), 10u);
    // Two at a time fit the budget.
    EXPECT_LE(r.peakEstimatedBytes, job.memoryBudget);
    EXPECT_GE(r.peakEstimatedBytes, one);

    // The budget caps one picture too: under half a picture's need each one is refused, with
    // what to do about it, and nothing is made.
    job.memoryBudget = one / 2;
    const RunResult refused = RunGallery(job);
    EXPECT_TRUE(refused.Images.empty());
    ASSERT_EQ(refused.failures.size(), 10u);
    for (const Failure& f : refused.failures)
        EXPECT_TRUE(f.reason.contains("allowed for one picture; raise the memory budget"))
            << f.reason.toStdString();

    job.force = false;
    job.memoryBudget = one * 5 / 2;
    const RunResult again = RunGallery(job);
    EXPECT_EQ(again.thumbnailsUpToDate, 10);
    EXPECT_EQ(again.peakEstimatedBytes, 0);
}

// Memory that runs out in a worker fails that picture; threads the system refuses leave the run
// with those it got (here none: the pictures are made on the calling thread).
TEST_F(Gallery, WorkersThatFailNeverAbortTheRun) {
#ifdef UNDER_ADDRESS_SANITIZER
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit leaves";
#endif
    // A sparse file of 3 GiB that starts as a JPEG does, under a budget that lets it be read:
    // reading it needs more memory than the limit allows.
    QFile huge(Path("huge.jpg"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.write("\xFF\xD8\xFF", 3) == 3 &&
                huge.resize(qint64(3) << 30));
    huge.close();
    constexpr rlim_t kGiB = rlim_t(1) << 30;
    for (const rlim_t stack : {RLIM_INFINITY, 2 * kGiB}) {
        QFile::remove(Path("th_p0.jpg"));
        // --force: every picture is made again, none kept from the first pass.
        const ChildRun r = RunBatchLimited({"--force", "--jobs", "4", "--memory", "4096",
                                            dir.path(), "p0.jpg", "p1.jpg", "p2.jpg", "huge.jpg"},
                                           RLIM_INFINITY, kGiB, stack);
        EXPECT_FALSE(r.crashed) << r.err.toStdString();
        EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("huge.jpg: out of memory")) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains("3 of 4 thumbnail(s) written")) << r.out.toStdString();
        EXPECT_TRUE(QFile::exists(Path("th_p0.jpg")));
    }
}

// More workers than ulimit -n leaves files for would fail pictures with "Too many open files"
// that fewer workers publish: the run takes no more workers, and keeps no more thumbnails
// waiting, than the limit allows.
TEST_F(Gallery, WorkersStayWithinTheOpenFilesLimit) {
    const QByteArray small = JpegBytes(Quadrants(64, 48));
    for (int i = 3; i < 300; ++i) ASSERT_TRUE(WriteAll(Path(QString("p%1.jpg").arg(i)), small));
    const ChildRun r = RunBatchLimited({"--jobs", "256", "--no-html", dir.path()}, RLIM_INFINITY,
                                       RLIM_INFINITY, RLIM_INFINITY, 48);
    EXPECT_FALSE(r.crashed);
    EXPECT_EQ(r.exitCode, 0) << r.err.left(2000).toStdString();
    EXPECT_TRUE(r.out.contains("300 of 300 thumbnail(s) written")) << r.out.toStdString();
}

TEST(WorkerLimits, AreCutToTheFilesLeftToOpen) {
    struct Case {
        int wanted, pictures, filesLeft;
        int workers, lookahead;
    };
    const Case cases[] = {
        {256, 600, 1 << 30, 256, 576},  // no limit to speak of: as asked
        {4, 2, 1 << 30, 2, 68},         // no more workers than pictures
        {256, 600, 240, 74, 150},       // ulimit -n 256 with a few files open
        {2, 600, 100, 2, 68},           // room enough
        {8, 600, 20, 1, 3},             // almost none left: one worker
        {8, 600, 0, 1, 1},
    };
    for (const Case& c : cases) {
        const PoolLimits limits = WorkerLimits(c.wanted, c.pictures, c.filesLeft);
        EXPECT_EQ(limits.workers, c.workers) << c.wanted << " " << c.filesLeft;
        EXPECT_EQ(limits.lookahead, c.lookahead) << c.wanted << " " << c.filesLeft;
        if (c.filesLeft > 16) {
            EXPECT_LE(limits.workers + limits.lookahead, c.filesLeft - 16);
        }
    }
}

// A page that cannot be written leaves the earlier page of its number, whose links lead to the
// earlier gallery's later pages: those stay too, so no page links one the run removed.
TEST_F(Gallery, APageThatCannotBeWrittenKeepsTheEarlierGallerysLaterPages) {
    for (int i = 3; i < 5; ++i)
        ASSERT_TRUE(WriteAll(Path(QString("p%1.jpg").arg(i)), JpegBytes(Quadrants(40, 30))));
    const QStringList onePerPage{"--rows", "1", "--columns", "1", "--quiet", dir.path()};
    ASSERT_EQ(RunBatchLimited(onePerPage, RLIM_INFINITY).exitCode, 0);
    ASSERT_TRUE(QFile::exists(Path("Thumb005.html")));
    const QByteArray fourth = ReadAll(Path("Thumb004.html"));

    // Three of the pictures: their thumbnails are up to date, and no page fits in 200 bytes.
    const ChildRun r = RunBatchLimited(onePerPage + QStringList{"p0.jpg", "p1.jpg", "p2.jpg"}, 200);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("Thumb003.html: cannot write the page: File too large"))
        << r.err.toStdString();
    EXPECT_EQ(ReadAll(Path("Thumb004.html")), fourth);
    EXPECT_TRUE(QFile::exists(Path("Thumb005.html")));
    EXPECT_TRUE(QFile::exists(Path("th_p4.jpg")));
    EXPECT_EQ(BrokenLinks(dir.path()).join(", ").toStdString(), "");
    EXPECT_EQ(Temporaries(dir.path()), QStringList());

    // Once every page can be written, the earlier gallery's last pages go.
    const ChildRun again =
        RunBatchLimited(onePerPage + QStringList{"p0.jpg", "p1.jpg", "p2.jpg"}, RLIM_INFINITY);
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_FALSE(QFile::exists(Path("Thumb004.html")));
    EXPECT_FALSE(QFile::exists(Path("th_p4.jpg")));
    EXPECT_EQ(BrokenLinks(dir.path()).join(", ").toStdString(), "");
}

// A run that publishes no picture writes no page and removes nothing: the earlier gallery stays
// as it was, whole, whether every picture failed or none was chosen.
TEST_F(Gallery, ARunThatPublishesNothingLeavesTheEarlierGalleryWhole) {
    job.rows = 1;
    job.columns = 1;
    job.pageCount = 3;
    ASSERT_TRUE(RunGallery(job).failures.empty());
    const QStringList before = FolderEntries(dir.path());
    QByteArray pages;
    for (const QString& name : before)
        if (name.startsWith("Thumb") || name.startsWith("th_")) pages += ReadAll(Path(name));

    // Every picture damaged (a new length, so no thumbnail is up to date), then none chosen.
    for (const QString& name : job.names) ASSERT_TRUE(WriteAll(Path(name), "not a picture"));
    GalleryJob none = job;
    none.names.clear();
    for (const GalleryJob& again : {job, none}) {
        const RunResult r = RunGallery(again);
        EXPECT_TRUE(r.Images.empty());
        EXPECT_EQ(r.failures.size(), again.names.size());
        EXPECT_EQ(r.pagesWritten + r.pagesRemoved + r.thumbnailsRemoved, 0);
        EXPECT_EQ(FolderEntries(dir.path()), before);
        QByteArray after;
        for (const QString& name : before)
            if (name.startsWith("Thumb") || name.startsWith("th_")) after += ReadAll(Path(name));
        EXPECT_EQ(after, pages);
        EXPECT_EQ(BrokenLinks(dir.path()).join(", ").toStdString(), "");
    }
}

// An earlier page that cannot be removed is named with the system's reason. Root owns the
// earlier gallery's last pages in a folder where anyone may make files but only a file's owner
// removes it (the sticky bit); the run goes as nobody.
TEST_F(Gallery, AnEarlierPageThatCannotBeRemovedSaysWhy) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to own files that another user's run sees";
    for (int i = 3; i < 5; ++i)
        ASSERT_TRUE(WriteAll(Path(QString("p%1.jpg").arg(i)), JpegBytes(Quadrants(40, 30))));
    ASSERT_EQ(
        RunBatchLimited({"--rows", "1", "--columns", "1", dir.path()}, RLIM_INFINITY).exitCode, 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 01777), 0);
    for (const char* page : {"Thumb001.html", "Thumb002.html", "Thumb003.html"})
        ASSERT_EQ(::chown(QFile::encodeName(Path(page)).constData(), 65534, 65534), 0);
    QProcess p;
    p.setChildProcessModifier([] {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(99);
    });
    // Two pictures a page: three pages where there were five.
    p.start(GALVISTA_BATCH, {"--rows", "1", "--columns", "2", dir.path()});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 1) << err.toStdString();
    for (const char* page : {"Thumb004.html", "Thumb005.html"}) {
        EXPECT_TRUE(err.contains(QString(page) +
                                 ": cannot remove this page of the earlier, larger gallery: " +
                                 QString::fromLocal8Bit(strerror(EPERM))))
            << err.toStdString();
    }
    EXPECT_TRUE(QFile::exists(Path("Thumb003.html")));
}
