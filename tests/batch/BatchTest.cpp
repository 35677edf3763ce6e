// galvista-batch from the outside: options, exit codes, the files it writes, and the shared
// corpus of real bad input.

#include <gtest/gtest.h>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <map>

#include "engine/GalleryRun.h"
#include "output/PictureList.h"
#include "support/ChildProcess.h"
#include "support/EngineSupport.h"

using namespace galvista;
using namespace galvista::test;

namespace {

// crashed starts true, so an outcome only counts as a normal end once the child run says so.
struct Outcome {
    int exitCode = -1;
    bool crashed = true;
    QString out, err;
};

// The environment of a run whose texts are checked in English, whatever the tester's language.
QProcessEnvironment EnglishEnvironment() {
    // LANGUAGE=en makes the texts that the tests compare English, whatever the tester's own
    // setting.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
    return env;
}

// Runs the built tool through the shared child-process helper with the given environment and time
// limit, and keeps its status and texts.
Outcome RunBatch(const QStringList& args, int timeoutMs = 120000,
                 const QProcessEnvironment& env = EnglishEnvironment()) {
    ChildSetup setup;
    setup.environment = env;
    setup.timeoutMs = timeoutMs;
    const ChildRun r = RunBatchTool(args, setup);
    return {r.exitCode, r.crashed, r.outText(), r.errText()};
}

// Three pictures of the default formats, plus a one-byte d.png that is no picture by default, so
// the folder starts with four entries.
void MakePictures(const QString& folder) {
    ASSERT_TRUE(WriteAll(folder + "/a.jpg", JpegBytes(Quadrants(400, 300))));
    ASSERT_TRUE(WriteAll(folder + "/B.bmp", BmpBytes(Quadrants(90, 120))));
    ASSERT_TRUE(WriteAll(folder + "/c.gif", TransparentGif()));
    ASSERT_TRUE(WriteAll(folder + "/d.png", "x"));
}

// SHA-256 of a file's bytes, used to show a source was not touched.
QByteArray Sha(const QString& path) {
    return QCryptographicHash::hash(ReadAll(path), QCryptographicHash::Sha256);
}

}  // namespace

// Every usage error must end with status 2 and a message naming the option and, for numbers,
// colours and texts, what range it takes.
TEST(Batch, UsageErrorsNameTheOptionAndItsRange) {
    QTemporaryDir dir;
    MakePictures(dir.path());
    const struct {
        QStringList args;
        const char* says;
    } cases[] = {
        {{"--width", "0"}, "--width takes a whole number from 1 to 1500"},
        {{"--height", "1501"}, "--height takes a whole number from 1 to 1500"},
        {{"--quality", "44"}, "--quality takes a whole number from 45 to 100"},
        {{"--rows", "101"}, "--rows takes a whole number from 1 to 100"},
        {{"--columns=0"}, "--columns takes a whole number from 1 to 100"},
        {{"--border", "21"}, "--border takes a whole number from 0 to 20"},
        {{"--padding", "x"}, "--padding takes a whole number from 0 to 20"},
        {{"--spacing", "-1"}, "--spacing takes a whole number from 0 to 20"},
        {{"--prefix", "elevenchars"}, "--prefix takes 1 to 10 characters"},
        {{"--prefix", "a/b"}, "--prefix"},
        {{"--text-color", "red"}, "--text-color takes a colour #RRGGBB"},
        {{"--hover-color", "#12345"}, "--hover-color takes a colour #RRGGBB"},
        {{"--jobs", "0"}, "--jobs"},
        {{"--frobnicate"}, "unknown option --frobnicate"},
        {{"--width"}, "--width needs a value"},
    };
    for (const auto& c : cases) {
        // The folder comes first and the options follow, so options after FOLDER are read as
        // options too.
        const Outcome o = RunBatch(QStringList{dir.path()} + c.args);
        EXPECT_EQ(o.exitCode, 2) << c.says;
        EXPECT_TRUE(o.err.contains(c.says)) << o.err.toStdString();
    }
    // No FOLDER at all is a usage error.
    const Outcome noFolder = RunBatch({});
    EXPECT_EQ(noFolder.exitCode, 2);
    // A FOLDER that does not exist is a usage error as well.
    EXPECT_EQ(RunBatch({dir.filePath("missing")}).exitCode, 2);
    // Each NAME that cannot be published is refused with status 2 and named in the message: a
    // .png, which is not a default format, a file that is absent, and one that reaches above the
    // folder.
    for (const char* name : {"d.png", "zzz.jpg", "../a.jpg"}) {
        const Outcome o = RunBatch({dir.path(), "a.jpg", name});
        EXPECT_EQ(o.exitCode, 2) << name;
        EXPECT_TRUE(o.err.contains(name)) << o.err.toStdString();
    }
    // A refused run writes nothing: only the four files made above are there.
    EXPECT_EQ(FolderEntries(dir.path()), (QStringList{"B.bmp", "a.jpg", "c.gif", "d.png"}));

    const Outcome help = RunBatch({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // --help prints usage on standard output and ends with status 0.
    EXPECT_TRUE(help.out.contains("Usage: galvista-batch [options] [--] FOLDER [NAME ...]"));
    // Both the long and the short version option print the version and licence and end with 0.
    for (const char* option : {"--version", "-V"}) {
        const Outcome version = RunBatch({option});
        EXPECT_EQ(version.exitCode, 0);
        EXPECT_TRUE(version.out.startsWith("galvista-batch 4.0")) << option;
        EXPECT_TRUE(version.out.contains("\nLicense GPL-3.0-or-later: ")) << option;
    }
}

// The command line and a GalleryJob set to the same values must give byte-for-byte the same files.
TEST(Batch, WritesTheSameFilesAsTheEngine) {
    QTemporaryDir viaBatch, viaEngine;
    MakePictures(viaBatch.path());
    MakePictures(viaEngine.path());
    // The two folders get equal file times, so anything taken from those times matches.
    ASSERT_TRUE(CopyTimes(viaBatch.path(), viaEngine.path()));
    // Every setting the engine job below takes, given on the command line; --quiet must leave
    // standard output empty.
    const Outcome o = RunBatch({"--width",
                                "100",
                                "--height",
                                "90",
                                "--quality",
                                "80",
                                "--prefix",
                                "tn_",
                                "--rows",
                                "1",
                                "--columns",
                                "2",
                                "--border",
                                "0",
                                "--padding",
                                "5",
                                "--spacing",
                                "6",
                                "--text-color",
                                "#112233",
                                "--background-color",
                                "#ffffff",
                                "--link-color",
                                "#00ff00",
                                "--vlink-color",
                                "#0000aa",
                                "--hover-color",
                                "#abcdef",
                                "--quiet",
                                viaBatch.path()});
    EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
    EXPECT_TRUE(o.out.isEmpty());

    GalleryJob job;
    // The job's folder ends with a slash.
    job.folder = viaEngine.path() + "/";
    // The job names its pictures; d.png is left out as the batch run leaves it out.
    job.names = {"a.jpg", "B.bmp", "c.gif"};
    job.maxWidth = 100;
    job.maxHeight = 90;
    job.quality = 80;
    job.prefix = "tn_";
    job.columns = 2;
    job.border = 0;
    job.padding = 5;
    job.spacing = 6;
    job.textColor = "#112233";
    // The job has the colours in upper case; equal bytes show that the lower-case input comes out
    // the same.
    job.backgroundColor = "#FFFFFF";
    job.linkColor = "#00FF00";
    job.vlinkColor = "#0000AA";
    job.hoverColor = "#ABCDEF";
    // Three pictures, one row of two columns: two pages.
    job.pageCount = 2;
    EXPECT_TRUE(RunGallery(job).failures.empty());

    const QStringList files = FolderEntries(viaEngine.path());
    EXPECT_EQ(FolderEntries(viaBatch.path()), files);
    // 4 sources, 3 thumbnails and 2 pages.
    EXPECT_EQ(files.size(), 4 + 3 + 2);
    for (const QString& f : files) {
        EXPECT_EQ(ReadAll(viaBatch.filePath(f)), ReadAll(viaEngine.filePath(f))) << f.toStdString();
    }
}

// When NAMEs are given only they are published; B.bmp, not named, gets neither a thumbnail nor a
// mention.
TEST(Batch, NamesArePublishedInListOrder) {
    QTemporaryDir dir;
    MakePictures(dir.path());
    const Outcome o = RunBatch({"--columns", "3", "--quiet", dir.path(), "c.gif", "a.jpg"});
    EXPECT_EQ(o.exitCode, 0);
    const QByteArray page = ReadAll(dir.filePath("Thumb001.html"));
    EXPECT_LT(page.indexOf("a.jpg"), page.indexOf("c.gif"));
    EXPECT_FALSE(page.contains("B.bmp"));
    EXPECT_FALSE(QFile::exists(dir.filePath("th_B.jpg")));
}

// A picture that cannot be read is named on standard error and gives status 1, while the others
// are still thumbnailed.
TEST(Batch, AFailedPictureIsNamedAndGivesExitOne) {
    QTemporaryDir dir;
    MakePictures(dir.path());
    ASSERT_TRUE(WriteAll(dir.filePath("broken.jpg"), "nothing"));
    const Outcome o = RunBatch({"--no-html", dir.path()});
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_TRUE(o.err.contains("broken.jpg: ")) << o.err.toStdString();
    // broken.jpg brings the picture count to four, of which three are written.
    EXPECT_TRUE(o.out.contains("3 of 4 thumbnail(s) written")) << o.out.toStdString();
    // --no-html writes thumbnails only.
    EXPECT_FALSE(QFile::exists(dir.filePath("Thumb001.html")));
}

// The most common second action: the same command again on the same folder.
TEST(Batch, RunTwiceGivesTheSameFilesAndTheSecondRunWritesNothing) {
    QTemporaryDir dir;
    MakePictures(dir.path());
    // One column and the default rows give one page for each of the three pictures.
    const QStringList args{"--columns", "1", dir.path()};
    const Outcome first = RunBatch(args);
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_TRUE(
        first.out.contains("3 of 3 thumbnail(s) written, 0 already up to date; 3 page(s) "
                           "written, 0 unchanged"))
        << first.out.toStdString();
    // Takes each file's bytes together with its inode and modification time; a file rewritten,
    // even with the same bytes, would change one of those.
    auto state = [&] {
        // The bytes, and the inode and time that a file written again would not keep.
        std::map<QString, std::pair<QByteArray, QByteArray>> files;
        for (const QString& f : FolderEntries(dir.path())) {
            struct stat st {};
            EXPECT_EQ(::lstat(QFile::encodeName(dir.filePath(f)).constData(), &st), 0);
            files[f] = {ReadAll(dir.filePath(f)), QByteArray::number(qulonglong(st.st_ino)) + ' ' +
                                                      QByteArray::number(st.st_mtim.tv_sec) + '.' +
                                                      QByteArray::number(st.st_mtim.tv_nsec)};
        }
        return files;
    };
    const auto before = state();
    // 4 sources, 3 thumbnails, 3 pages.
    ASSERT_EQ(before.size(), 4u + 3u + 3u);

    const Outcome second = RunBatch(args);
    EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_TRUE(second.err.isEmpty()) << second.err.toStdString();
    EXPECT_TRUE(
        second.out.contains("0 of 3 thumbnail(s) written, 3 already up to date; 0 page(s) "
                            "written, 3 unchanged"))
        << second.out.toStdString();
    // The second run leaves every file untouched, not merely equal.
    EXPECT_TRUE(state() == before);

    // A thumbnail is not a picture to publish, even when named.
    const Outcome named = RunBatch({dir.path(), "th_a.jpg"});
    EXPECT_EQ(named.exitCode, 2);
    EXPECT_TRUE(named.err.contains("th_a.jpg\" is a thumbnail")) << named.err.toStdString();

    // --force writes all thumbnails and pages again; the bytes match the first run, though the
    // files are new.
    const Outcome forced = RunBatch(QStringList{"--force"} + args);
    EXPECT_EQ(forced.exitCode, 0);
    EXPECT_TRUE(
        forced.out.contains("3 of 3 thumbnail(s) written, 0 already up to date; 3 page(s) "
                            "written, 0 unchanged"))
        << forced.out.toStdString();
    const auto after = state();
    for (const auto& [name, file] : before) EXPECT_EQ(after.at(name).first, file.first);
}

// A gallery of fewer pictures takes the thumbnails it no longer shows with its old pages, and
// says so; --keep-unused keeps them.
TEST(Batch, UnusedThumbnailsAreRemovedAndCountedUnlessKept) {
    // After a first run c.gif is removed, so th_c.jpg is a thumbnail no page shows.
    QTemporaryDir dir;
    MakePictures(dir.path());
    ASSERT_EQ(RunBatch({"--quiet", dir.path()}).exitCode, 0);
    ASSERT_TRUE(QFile::remove(dir.filePath("c.gif")));
    // With --keep-unused, th_c.jpg stays and the summary says nothing about unused files.
    const Outcome kept = RunBatch({"--keep-unused", dir.path()});
    EXPECT_EQ(kept.exitCode, 0);
    EXPECT_FALSE(kept.out.contains("unused")) << kept.out.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath("th_c.jpg")));
    // Without it the thumbnail is removed and counted, while those still shown stay.
    const Outcome cleaned = RunBatch({dir.path()});
    EXPECT_EQ(cleaned.exitCode, 0);
    EXPECT_TRUE(cleaned.out.contains(", 1 unused thumbnail(s) removed"))
        << cleaned.out.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("th_c.jpg")));
    EXPECT_TRUE(QFile::exists(dir.filePath("th_a.jpg")));
}

TEST(Batch, FollowsTheShellsConventions) {
    QTemporaryDir dir;
    MakePictures(dir.path());
    // The shell's FOLDER/*.jpg: names with the folder's own path are the folder's pictures.
    Outcome o = RunBatch({"--quiet", dir.path(), dir.filePath("a.jpg"), dir.path() + "//c.gif"});
    EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath("th_a.jpg")));
    EXPECT_TRUE(QFile::exists(dir.filePath("th_c.jpg")));
    EXPECT_FALSE(QFile::exists(dir.filePath("th_B.jpg")));

    // A forgotten value is not filled with the next option; joined with = it is meant.
    o = RunBatch({"--prefix", "--rows", "2", dir.path()});
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_TRUE(o.err.contains("--prefix=--rows")) << o.err.toStdString();
    // Joined with =, --x is the prefix, so B.bmp gives the thumbnail --xB.jpg.
    o = RunBatch({"--prefix=--x", "--no-html", "--quiet", dir.path(), "B.bmp"});
    EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath("--xB.jpg")));

    // After -- an argument that looks like an option is a NAME (here one that is not there).
    o = RunBatch({"--quiet", "--", dir.path(), "--rows"});
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_TRUE(o.err.contains("NAME \"--rows\"")) << o.err.toStdString();

    // Files that are not picked up are counted, not passed over in silence.
    QTemporaryDir fresh;
    MakePictures(fresh.path());
    // e.jpeg is no picture by default, so with d.png there are two other files.
    ASSERT_TRUE(WriteAll(fresh.filePath("e.jpeg"), "x"));
    o = RunBatch({fresh.path()});
    EXPECT_EQ(o.exitCode, 0);
    EXPECT_TRUE(
        o.out.contains("3 of 3 thumbnail(s) written, 0 already up to date; 3 page(s) written, 0 "
                       "unchanged; 2 other file(s)"))
        << o.out.toStdString();
    // A second run leaves its own thumbnails and pages out of that count.
    o = RunBatch({fresh.path()});
    EXPECT_TRUE(o.out.contains("; 2 other file(s)")) << o.out.toStdString();

    // A folder without pictures: status 1 and a message saying what was found, as --help says.
    QTemporaryDir empty;
    ASSERT_TRUE(WriteAll(empty.filePath("x.png"), "x"));
    o = RunBatch({empty.path()});
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_TRUE(o.err.contains("holds no pictures (*.jpg, *.gif, *.bmp); 1 other file(s)"))
        << o.err.toStdString();
    // --help documents that message, the -- separator and the short -j.
    const Outcome help = RunBatch({"--help"});
    EXPECT_TRUE(help.out.contains("FOLDER holds no pictures"));
    EXPECT_TRUE(help.out.contains("  --  ")) << "-- is documented";
    EXPECT_TRUE(help.out.contains("      --width N               thumbnail width of a landscape"));
    EXPECT_TRUE(help.out.contains("  -j, --jobs N                worker threads"));
}

// In German (LANGUAGE=de) the tool's own texts are German: --help, a usage error, the summary. The
// option names, value names and start values stay as they are typed; lines still fit 79 columns.
TEST(Batch, SpeaksTheUsersLanguage) {
#ifndef GALVISTA_BATCH_TRANSLATED
    // Builds without translations skip the whole test.
    GTEST_SKIP() << "this build has no translations (the engine alone)";
#endif
    QProcessEnvironment german = QProcessEnvironment::systemEnvironment();
    german.insert(QStringLiteral("LANGUAGE"), QStringLiteral("de"));
    // --help in German; option and value names stay as typed.
    const Outcome help = RunBatch({"--help"}, 120000, german);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith("Aufruf: galvista-batch [options] [--] FOLDER [NAME ...]\n"))
        << help.out.toStdString();
    EXPECT_TRUE(help.out.contains("\nOptionen (Startwerte in Klammern):\n"));
    EXPECT_TRUE(
        help.out.contains("  -j, --jobs N                Arbeitsthreads, 1-256 [einer je Kern]"))
        << help.out.toStdString();
    EXPECT_TRUE(help.out.contains("\nRückgabewert:\n"));
    // Each help line, German ones included, stays within 79 columns.
    for (const QString& line : help.out.split(u'\n'))
        EXPECT_LE(line.size(), 79) << line.toStdString();
    const Outcome version = RunBatch({"--version"}, 120000, german);
    EXPECT_TRUE(version.out.startsWith("galvista-batch 4.0")) << version.out.toStdString();
    EXPECT_TRUE(version.out.contains("\nLizenz GPL-3.0-or-later: GNU GPL Version 3 oder neuer "))
        << version.out.toStdString();

    const Outcome wrong = RunBatch({"--bogus", "x"}, 120000, german);
    EXPECT_EQ(wrong.exitCode, 2);
    // The unknown option comes with a German hint to --help, and the whole of standard error is
    // compared.
    EXPECT_EQ(wrong.err,
              "galvista-batch: unbekannte Option --bogus\nSiehe 'galvista-batch --help'.\n");

    QTemporaryDir dir;
    MakePictures(dir.path());
    const Outcome run = RunBatch({dir.path()}, 120000, german);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The German summary counts d.png as the one other file.
    EXPECT_EQ(run.out,
              "3 von 3 Miniaturbild(ern) geschrieben, 0 schon aktuell; 3 Seite(n) geschrieben, 0 "
              "unverändert; 1 andere Datei(en) des Ordners unberührt gelassen (nicht *.jpg, *.gif, "
              "*.bmp)\n");
    // The gallery pages stay English.
    QFile page(dir.filePath("Thumb001.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    // The gallery pages keep their English text whatever the user's language.
    EXPECT_TRUE(page.readAll().contains("Thumbnail page created with"));
}

// The common options have a short name; short flags group, and a short option's value may be
// joined or follow.
TEST(Batch, ShortOptions) {
    QTemporaryDir dir;
    MakePictures(dir.path());
    // -qj1 groups -q with -j 1, the value joined; -q silences the summary.
    Outcome o = RunBatch({"-qj1", "--no-html", dir.path(), "a.jpg"});
    EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
    EXPECT_TRUE(o.out.isEmpty()) << o.out.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath("th_a.jpg")));
    // -j with its value as the next argument.
    o = RunBatch({"-j", "2", "-q", dir.path(), "c.gif"});
    EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath("th_c.jpg")));
    const struct {
        QStringList args;
        const char* says;
    } mistakes[] = {
        {{"-j", "0"}, "-j takes a whole number from 1 to 256"},
        {{"-j"}, "-j needs a value"},
        {{"-qx"}, "unknown option -x"},
        {{"-j", "--quiet"}, "-j needs a value, not the option"},
    };
    // Each mistake is a usage error with status 2; in -qx the unknown -x is named alone.
    for (const auto& m : mistakes) {
        o = RunBatch(QStringList{dir.path()} + m.args);
        EXPECT_EQ(o.exitCode, 2) << m.says;
        EXPECT_TRUE(o.err.contains(m.says)) << o.err.toStdString();
    }
    // -h is --help.
    o = RunBatch({"-h"});
    EXPECT_EQ(o.exitCode, 0);
    EXPECT_TRUE(o.out.startsWith("Usage: galvista-batch"));
    // After -- a name may begin with "-".
    ASSERT_TRUE(WriteAll(dir.filePath("-x.bmp"), BmpBytes(Quadrants(20, 10))));
    o = RunBatch({"-q", "--no-html", "--", dir.path(), "-x.bmp"});
    EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath("th_-x.jpg")));
}

// A list of names from a file or standard input, so that a long one needs no xargs (which would
// split it over several runs, and each run publishes only its own part).
TEST(Batch, NamesFromAFileOrStandardInput) {
    // --names-from reads NAMEs from a file or from standard input, one list for the whole run.
    QTemporaryDir dir;
    MakePictures(dir.path());
    // A name may hold a line end; only a NUL-separated list can give it.
    const QString odd = QStringLiteral("two\nlines.bmp");
    ASSERT_TRUE(WriteAll(dir.filePath(odd), BmpBytes(Quadrants(30, 20))));
    const QString list = dir.filePath("list.txt");
    // The list has an empty line, which is skipped, and a name with the folder's full path, which
    // is taken as the folder's picture.
    ASSERT_TRUE(WriteAll(list, "c.gif\n\n" + QFile::encodeName(dir.filePath("a.jpg")) + "\n"));
    Outcome o = RunBatch({"--quiet", "--columns", "5", "--names-from", list, dir.path()});
    EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
    QByteArray page = ReadAll(dir.filePath("Thumb001.html"));
    EXPECT_TRUE(page.contains("a.jpg") && page.contains("c.gif")) << page.toStdString();
    EXPECT_FALSE(page.contains("B.bmp"));

    // Standard input, NUL-separated, the last name unended; names given as arguments join them.
    ChildSetup withNames;
    withNames.environment = EnglishEnvironment();
    // Two names on standard input, split by NUL, with no NUL after the last one; the second holds
    // a line end.
    withNames.input = QByteArray("a.jpg") + '\0' + QFile::encodeName(odd);
    // -q0 groups -q with -0, so the list is read split by NUL; "-" names standard input, and B.bmp
    // on the command line joins the list.
    const ChildRun fromInput =
        RunBatchTool({"-q0", "--columns=5", "--names-from", "-", dir.path(), "B.bmp"}, withNames);
    EXPECT_EQ(fromInput.exitCode, 0) << fromInput.err.toStdString();
    page = ReadAll(dir.filePath("Thumb001.html"));
    EXPECT_TRUE(page.contains("a.jpg") && page.contains("B.bmp") && page.contains("lines.bmp"))
        << page.toStdString();
    // The new run's page comes from this list alone; c.gif from the earlier list is not carried
    // over.
    EXPECT_FALSE(page.contains("c.gif")) << "the gallery is the list's, not the earlier one's";
    // The thumbnail keeps the line end: "two\nlines." plus "jpg" after th_.
    EXPECT_TRUE(QFile::exists(dir.filePath("th_" + odd.left(odd.size() - 3) + "jpg")));

    // An empty list publishes nothing rather than the whole folder; a list that is not there,
    // or --null alone, is a usage error.
    ASSERT_TRUE(WriteAll(dir.filePath("empty.txt"), "\n"));
    // Each of these is a usage error: an empty list, a list file that is absent, --null without
    // --names-from, and a listed NAME that does not exist.
    const QStringList mistakes[] = {
        {"--names-from", dir.filePath("empty.txt")},
        {"--names-from", dir.filePath("missing.txt")},
        {"--null"},
        {"--names-from", list, "zzz.jpg"},
    };
    for (const QStringList& args : mistakes) {
        o = RunBatch(args + QStringList{dir.path()});
        EXPECT_EQ(o.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_FALSE(o.err.isEmpty());
    }
}

// Ctrl-C and SIGTERM in the middle of a run act as Stop: the thumbnails made so far are whole,
// no temporary file is left, the earlier gallery's pages are left exactly as they were, and the
// program ends by the signal (the shell's status 130 or 143).
class BatchSignal : public ::testing::TestWithParam<int> {};

// The run is stopped by the given signal once its first thumbnail exists, and what it left behind
// is checked.
TEST_P(BatchSignal, StopsCleanly) {
    const int signal = GetParam();
    QTemporaryDir dir;
    const QByteArray picture = JpegBytes(Quadrants(1200, 900));
    // 200 pictures of 1200 x 900 keep a single-threaded run going long enough to be stopped in the
    // middle.
    constexpr int kPictures = 200;
    for (int i = 0; i < kPictures; ++i)
        ASSERT_TRUE(WriteAll(dir.filePath(QString("p%1.jpg").arg(i, 3, 10, QChar('0'))), picture));
    // An earlier gallery, 4 pictures a page.
    ASSERT_EQ(RunBatch({"--quiet", "--columns", "4", dir.path()}).exitCode, 0);
    std::map<QString, QByteArray> pages;
    for (const QString& f : FolderEntries(dir.path()))
        if (f.startsWith("Thumb")) pages[f] = ReadAll(dir.filePath(f));
    // 200 pictures with 4 columns are expected to give 50 pages.
    ASSERT_EQ(pages.size(), size_t(kPictures / 4));

    // A new run with another prefix, stopped once its first thumbnail is there.
    const QString out = dir.filePath("out.txt");
    // posix_spawn rather than QProcess gives a pid to signal and the raw wait status; standard
    // output goes to out.txt to be read afterwards.
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, QFile::encodeName(out).constData(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const QByteArray program = GALVISTA_BATCH, folder = QFile::encodeName(dir.path());
    // One job thread and the new prefix tn_, so the new thumbnails are told apart from the old th_
    // ones.
    char* argv[] = {const_cast<char*>(program.constData()), const_cast<char*>("--jobs=1"),
                    const_cast<char*>("--prefix=tn_"), const_cast<char*>(folder.constData()),
                    nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.constData(), &files, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&files);
    bool started = false;
    // Polls every 2 ms, up to 60 s in all, for the first new thumbnail.
    for (int waited = 0; waited < 60000 && !started; waited += 2) {
        started = QFile::exists(dir.filePath("tn_p000.jpg"));
        if (!started) usleep(2000);
    }
    // The signal is sent, and the child reaped, before started is checked, so a failed wait does
    // not leave a running child behind.
    kill(pid, signal);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(started);
    // Death by the signal itself, rather than an exit, is what lets the shell report 128 plus its
    // number.
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), signal);

    int made = 0;
    for (const QString& f : FolderEntries(dir.path())) {
        // No temporary file of the tool may be left.
        EXPECT_FALSE(f.startsWith(".galvista-")) << f.toStdString() << " was left";
        if (!f.startsWith("tn_")) continue;
        ++made;
        const QByteArray thumb = ReadAll(dir.filePath(f));
        // Each thumbnail that exists is whole: it starts with the JPEG start marker and ends with
        // the end marker.
        EXPECT_TRUE(thumb.startsWith("\xFF\xD8") && thumb.endsWith("\xFF\xD9"))
            << f.toStdString() << " is not whole";
    }
    // Fewer than 200 shows the stop came during the run.
    EXPECT_LT(made, kPictures) << "the run was not stopped in the middle";
    const QByteArray said = ReadAll(out);
    // The stopped run reports on standard output how many thumbnails it made, and that count
    // matches the files present.
    EXPECT_TRUE(said.startsWith("Stopped: " + QByteArray::number(made) + " of " +
                                QByteArray::number(kPictures) + " thumbnail(s)"))
        << said.toStdString();
    // Every old page keeps its exact bytes, and no page past the old last one was added.
    for (const auto& [name, bytes] : pages)
        EXPECT_EQ(ReadAll(dir.filePath(name)), bytes) << name.toStdString() << " was changed";
    EXPECT_FALSE(QFile::exists(dir.filePath(QString("Thumb%1.html").arg(pages.size() + 1))));

    // The next run finishes what the stopped one began.
    const Outcome again = RunBatch({"--prefix=tn_", dir.path()});
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_TRUE(again.out.contains(QString("%1 already up to date").arg(made)))
        << again.out.toStdString();
}

// Runs the test once for SIGINT and once for SIGTERM, naming each instance after its signal.
INSTANTIATE_TEST_SUITE_P(Batch, BatchSignal, ::testing::Values(SIGINT, SIGTERM),
                         [](const ::testing::TestParamInfo<int>& p) {
                             return p.param == SIGINT ? "SIGINT" : "SIGTERM";
                         });

TEST(Batch, TheProgressLineFitsANarrowTerminal) {
    // Skipped when script(1) is not on the PATH to provide a terminal.
    if (QStandardPaths::findExecutable("script").isEmpty()) GTEST_SKIP() << "no script(1)";
    QTemporaryDir dir;
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(WriteAll(dir.filePath(QString("picture-with-a-long-name-%1.bmp").arg(i)),
                             BmpBytes(Quadrants(64, 48))));
    }
    // script(1) gives the program a terminal of 40 columns.
    ChildSetup terminal;
    terminal.environment = EnglishEnvironment();
    terminal.environment.insert("TERM", "xterm");
    // Inside script's terminal, stty sets 40 columns before the tool runs with one job thread.
    const ChildRun r = RunChild(
        "script",
        {"-qec",
         QString("stty cols 40 rows 10; '%1' --jobs 1 '%2'").arg(GALVISTA_BATCH, dir.path()),
         "/dev/null"},
        terminal);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QByteArray out = r.out;
    // Erase-to-end-of-line codes are removed, so only the text of each update is measured.
    out.replace("\033[K", "");
    const qsizetype summary = out.indexOf("6 of 6 thumbnail(s)");
    ASSERT_GE(summary, 0) << out.toStdString();
    // The progress updates are everything before the summary.
    const QByteArray progress = out.left(summary);
    EXPECT_TRUE(progress.contains("(6 of 6)")) << "a progress line was drawn";
    // Updates are separated by carriage returns only, so each one draws over the one before.
    EXPECT_FALSE(progress.contains('\n')) << "every update overwrites the last one";
    for (const QByteArray& line : progress.split('\r')) {
        // At most 39 characters, one less than the 40 columns, so that no update wraps onto a new
        // line.
        EXPECT_LE(line.size(), 39) << line.toStdString();
    }

    // A terminal that takes no escape codes gets none, and so no progress line.
    terminal.environment.insert("TERM", "dumb");
    const ChildRun dumb = RunChild(
        "script",
        {"-qec", QString("'%1' --force '%2'").arg(GALVISTA_BATCH, dir.path()), "/dev/null"},
        terminal);
    ASSERT_EQ(dumb.exitCode, 0);
    out = dumb.out;
    EXPECT_TRUE(out.contains("6 of 6 thumbnail(s)")) << out.toStdString();
    // No escape code and no "(1 of 6)" means no progress line was drawn, while the summary still
    // comes.
    EXPECT_FALSE(out.contains('\033')) << out.toStdString();
    EXPECT_FALSE(out.contains("(1 of 6)")) << out.toStdString();
}

// Every file of the shared corpus of real and broken pictures, in one folder.
class Corpus : public ::testing::Test {
  protected:
    // Copies every file under GALVISTA_TESTDATA into one flat folder and notes each source's hash;
    // it skips the tests when the test data is missing.
    void SetUp() override {
        if (!QDir(GALVISTA_TESTDATA).exists())
            GTEST_SKIP() << "no test pictures at " << GALVISTA_TESTDATA;
        QDirIterator it(GALVISTA_TESTDATA, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString name = it.fileName();
            // SOURCES.txt is read, not copied: a row whose fifth '|'-separated column starts with
            // "valid:" lists a picture that must get a thumbnail, and any line containing
            // "uninitialised" lists a name for the test below.
            if (name == "SOURCES.txt") {
                for (const QByteArray& line : ReadAll(path).split('\n')) {
                    const QList<QByteArray> cols = line.split('|');
                    if (cols.size() >= 5 && cols[4].trimmed().startsWith("valid:")) {
                        valid.push_back(QString::fromUtf8(cols[0].trimmed()));
                    }
                    if (line.contains("uninitialised"))
                        uninitialised.push_back(QString::fromUtf8(cols[0].trimmed()));
                }
                continue;
            }
            // Names must be unique across subfolders, since all of them end up in one folder.
            ASSERT_FALSE(QFile::exists(folder.filePath(name)))
                << "two files named " << name.toStdString();
            ASSERT_TRUE(QFile::copy(path, folder.filePath(name)));
            sources[name] = Sha(path);
        }
        // More than 400 files, so a missing or partial corpus fails rather than passing with
        // little checked.
        ASSERT_GT(sources.size(), 400u);
    }

    QTemporaryDir folder;
    std::map<QString, QByteArray> sources;
    QStringList valid, uninitialised;
};

// One run over the whole corpus must neither crash nor hang, must stay within its memory bound,
// must leave every source unchanged, and must account for each picture.
TEST_F(Corpus, GoesThroughWithoutCrashHangOrDamage) {
    const Outcome o = RunBatch({"--quiet", folder.path()}, 120000);
    ASSERT_FALSE(o.crashed) << o.err.toStdString();
    // Status 1, because the corpus holds broken pictures.
    EXPECT_EQ(o.exitCode, 1);
    // Under the sanitizers a report also ends the run with 1; it must not be there.
    EXPECT_FALSE(o.err.contains("Sanitizer") || o.err.contains("runtime error:"))
        << o.err.toStdString();
    // RUSAGE_CHILDREN gives the largest peak resident size among the reaped children, in KiB on
    // Linux; 1536 * 1024 KiB is 1.5 GiB.
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    EXPECT_LT(usage.ru_maxrss, 1536L * 1024) << "peak memory in KiB";

    for (const auto& [name, sha] : sources) {
        // Every source keeps its exact bytes.
        EXPECT_EQ(Sha(folder.filePath(name)), sha) << name.toStdString() << " was changed";
        if (!IsPictureName(name)) continue;  // not listed, so not published
        // The thumbnail name swaps the three-letter extension for "jpg", e.g. "x.gif" gives
        // "th_x.jpg".
        const QString thumb = "th_" + name.left(name.size() - 3) + "jpg";
        const bool written = QFile::exists(folder.filePath(thumb));
        const bool named = o.err.contains("galvista-batch: " + name + ": ");
        // Pictures sharing a thumbnail name: the file is the later one's, the others are named.
        if (o.err.contains("galvista-batch: " + name + ": its thumbnail name " + thumb +
                           " is also that of "))
            continue;
        // Each picture gets either a thumbnail or a line naming it, and never both.
        EXPECT_NE(written, named) << name.toStdString() << ": a thumbnail, or a reason, not both";
    }
    // Odd but whole: a JPEG that lacks only its end marker.
    valid.push_back("qt-qtbug13653-no_eoi.jpg");
    // Each picture the sources list as valid must have a thumbnail.
    for (const QString& name : valid) {
        EXPECT_TRUE(QFile::exists(folder.filePath("th_" + name.left(name.size() - 3) + "jpg")))
            << name.toStdString() << " is valid and must be thumbnailed";
    }
    // Nothing but the sources, thumbnails and pages: no temporary file is left.
    for (const QString& f : FolderEntries(folder.path())) {
        // Any other file would be something the run left behind.
        EXPECT_TRUE(sources.count(f) || f.startsWith("th_") || f.startsWith("Thumb"))
            << f.toStdString();
    }
}

// Pictures that leave pixels undefined must still give the same thumbnail in two runs whose fresh
// memory holds different bytes.
TEST_F(Corpus, PixelsTheFileLeavesUndefinedGiveTheSameThumbnailEveryRun) {
    // At least ten such files must be listed, or the check below proves little.
    ASSERT_GE(uninitialised.size(), 10);
    QTemporaryDir other;
    for (const QString& name : uninitialised)
        ASSERT_TRUE(QFile::copy(folder.filePath(name), other.filePath(name)));
    // Fill fresh heap memory with different bytes in the two runs; keep large blocks on the heap.
    auto env = [](const char* perturb) {
        QProcessEnvironment e = EnglishEnvironment();
        // glibc's MALLOC_PERTURB_ fills fresh memory from the given byte, 85 in one run and 170 in
        // the other; the high mmap threshold keeps large blocks on the heap, where the filling
        // applies, instead of in mapped memory.
        e.insert("MALLOC_PERTURB_", perturb);
        e.insert("MALLOC_MMAP_THRESHOLD_", "1000000000");
        return e;
    };
    const QStringList names = uninitialised;
    // Equal file times keep the two runs from differing for any other reason.
    ASSERT_TRUE(CopyTimes(folder.path(), other.path()));
    ASSERT_FALSE(
        RunBatch(QStringList{"--no-html", "--quiet", folder.path()} + names, 60000, env("85"))
            .crashed);
    ASSERT_FALSE(
        RunBatch(QStringList{"--no-html", "--quiet", other.path()} + names, 60000, env("170"))
            .crashed);
    int compared = 0;
    for (const QString& name : names) {
        const QString thumb = "th_" + name.left(name.size() - 3) + "jpg";
        // Files that give no thumbnail are skipped; compared must still end above zero.
        if (!QFile::exists(folder.filePath(thumb))) continue;
        ++compared;
        EXPECT_EQ(ReadAll(folder.filePath(thumb)), ReadAll(other.filePath(thumb)))
            << name.toStdString();
    }
    EXPECT_GT(compared, 0);
}

// A folder it cannot write in is said once, before any picture is read; nothing is left in it.
TEST(Batch, AFolderItCannotWriteInIsSaidOnce) {
    // A folder without write permission must be reported in one line, before any picture is read,
    // and be left as it was.
    QTemporaryDir dir;
    MakePictures(dir.path());
    // Read and search permission only, for the owner and others.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                      QFileDevice::ReadOther |
                                                      QFileDevice::ExeOther));
    const QStringList before = FolderEntries(dir.path());
    ChildSetup asNobody;
    asNobody.environment = EnglishEnvironment();
    // Root may write anywhere: the run then goes as nobody, who may read the folder only.
    asNobody.inChild = [] {
        // Under root the child drops to uid and gid 65534 before the tool starts, and ends with 99
        // when that fails.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
    };
    const ChildRun r = RunBatchTool({dir.path()}, asNobody);
    const QString err = r.errText();
    // Write permission goes back before the checks, so that the temporary folder can be removed at
    // the end.
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(r.exitCode, 1);
    // Exactly one line on standard error.
    EXPECT_EQ(err.count(u'\n'), 1) << err.toStdString();
    EXPECT_TRUE(
        err.endsWith(": cannot write in this folder: " + QString::fromLocal8Bit(strerror(EACCES)) +
                     "; nothing was published\n"))
        << err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    // The folder's entries are the same as before the run.
    EXPECT_EQ(FolderEntries(dir.path()), before);
}
