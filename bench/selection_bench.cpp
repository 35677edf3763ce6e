// The image selection page on a folder of 10,000 pictures: the window's first paint (timed from
// the program's start, against a minimal Qt program), listing the folder (against a plain read of
// the directory, and that read with each JPEG's first bytes), moving everything across and back,
// and clicking through 12-megapixel JPEGs with the preview on. Runs offscreen. Ends with each
// goal's figure beside its goal.

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

#include <jpeglib.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "/tmp/i20m/T.h"
#include "common/NameOrder.h"
#include "gallery/GalleryJob.h"
#include "gallery/Thumbnails.h"
#include "imaging/DIBSection.h"
#include "imaging/IntelJPEGLibrary.h"
#include "output/PictureList.h"
#include "output/ThumbnailStamp.h"
#include "selection/SelectionPage.h"
#include "support/ScriptedPlatform.h"
#include "wizard/Form1.h"

using namespace galvista;

namespace {

constexpr int kPictures = 10000;
constexpr int kBigJpegs = 8;

/// The mean time of one iteration of each benchmark that a goal compares, in milliseconds.
std::map<std::string, double>& Figures() {
    static std::map<std::string, double> figures;
    return figures;
}

/// Times each iteration by hand (the loop's own timing includes paused parts) and keeps the mean.
class IterationTimer {
  public:
    explicit IterationTimer(std::string name) : m_name(std::move(name)) {}
    ~IterationTimer() {
        if (m_count > 0) Figures()[m_name] = m_totalMs / m_count;
    }
    void Start() { m_timer.start(); }
    void Stop() {
        m_totalMs += double(m_timer.nsecsElapsed()) / 1e6;
        ++m_count;
    }

  private:
    std::string m_name;
    QElapsedTimer m_timer;
    double m_totalMs = 0;
    int m_count = 0;
};

/// Drops the folder's files from the page cache, as after a restart: the next read comes from
/// the disk.
void Evict(const QString& folder) {
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) return;
    while (const dirent* e = ::readdir(dir)) {
        const int fd = ::openat(::dirfd(dir), e->d_name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) continue;
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
    ::closedir(dir);
}

/// The floor of a listing: the directory's names read plainly (readdir), nothing else.
QStringList PlainDirectoryRead(const QString& folder) {
    QStringList names;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) return names;
    while (const dirent* e = ::readdir(dir)) names.push_back(QFile::decodeName(e->d_name));
    ::closedir(dir);
    return names;
}

/// The least a listing costs that must look at the first bytes of every JPEG (to leave the
/// program's own thumbnails out, whatever their names): the plain read, and an open, a read of
/// 64 bytes and a close for each .jpg, on one thread.
QStringList PlainReadWithHeads(const QString& folder) {
    QStringList names;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) return names;
    char head[64];
    while (const dirent* e = ::readdir(dir)) {
        names.push_back(QFile::decodeName(e->d_name));
        const size_t n = std::strlen(e->d_name);
        if (n < 4 || ::strcasecmp(e->d_name + n - 4, ".jpg") != 0) continue;
        const int fd = ::openat(::dirfd(dir), e->d_name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) continue;
        benchmark::DoNotOptimize(::pread(fd, head, sizeof head, 0));
        ::close(fd);
    }
    ::closedir(dir);
    return names;
}

/// Waits, answering events, until the page has listed its folder wholly.
void WaitForListing(SelectionPage& page) {
    while (page.Listing()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
}

/// One shown main window and a folder of 10,000 (empty) picture files, shared by all runs.
struct World {
    QTemporaryDir dir;
    test::ScriptedPlatform platform;
    std::unique_ptr<Form1> form;

    World() {
        for (int i = 0; i < kPictures; ++i) {
            QFile f(dir.path() + QStringLiteral("/IMG_%1.jpg").arg(i, 5, 10, QChar('0')));
            f.open(QIODevice::WriteOnly);
        }
        platform.onChooseFolder = [this](QWidget*, const QString&, const QString&) {
            return dir.path();
        };
        form = std::make_unique<Form1>();
        form->show();
        QApplication::processEvents();
    }
    SelectionPage& page() { return *form->page1; }
};

/// The world, made on first use and ended before the application is.
std::unique_ptr<World>& WorldSlot() {
    static std::unique_ptr<World> world;
    return world;
}

World& TheWorld() {
    std::unique_ptr<World>& world = WorldSlot();
    if (!world) world = std::make_unique<World>();
    return *world;
}

/// Stops `timer` once `list` has drawn entries, and says so: the first paint of the list while it
/// holds entries, after it was emptied by a new listing, is the names drawn.
class EntriesDrawn : public QObject {
  public:
    EntriesDrawn(ListBox& list, IterationTimer& timer) : m_list(list), m_timer(timer) {
        list.viewport()->installEventFilter(this);
    }
    ~EntriesDrawn() override { m_list.viewport()->removeEventFilter(this); }
    bool Drawn() const { return m_drawn; }

  protected:
    bool eventFilter(QObject* viewport, QEvent* e) override {
        if (e->type() != QEvent::Paint || m_drawn || m_painting || m_list.count() == 0)
            return false;
        // The list draws its entries here and now, and the clock stops when it is done: the
        // round of events goes on past the paint (the first bytes' check is let go right after
        // it, and its readers take the cores from this thread), which is not the list's time.
        m_painting = true;
        QCoreApplication::sendEvent(viewport, e);
        m_painting = false;
        m_timer.Stop();
        m_drawn = true;
        return true;
    }

  private:
    ListBox& m_list;
    IterationTimer& m_timer;
    bool m_drawn = false;
    bool m_painting = false;
};

/// Browses to the page's folder and times, as the user sees them, List1 filled by the names and
/// drawn, and the listing complete (every .jpg's first bytes read and the list corrected).
void TimeListing(World& w, IterationTimer& names, IterationTimer& complete) {
    names.Start();
    complete.Start();
    // Made as the click's own part: the list's last paint with entries is of the last folder.
    const EntriesDrawn drawn(*w.page().List1, names);
    w.page().cmdBrowse->click();
    while (w.page().NamesPending() || !drawn.Drawn())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    WaitForListing(w.page());
    complete.Stop();
}

void BM_PlainDirectoryRead(benchmark::State& state) {
    World& w = TheWorld();
    IterationTimer timer("floor");
    for (auto _ : state) {
        timer.Start();
        benchmark::DoNotOptimize(PlainDirectoryRead(w.dir.path()));
        timer.Stop();
    }
}
BENCHMARK(BM_PlainDirectoryRead)->Unit(benchmark::kMillisecond);

void BM_PlainReadWithHeads(benchmark::State& state) {
    World& w = TheWorld();
    IterationTimer timer("floor with heads");
    for (auto _ : state) {
        timer.Start();
        benchmark::DoNotOptimize(PlainReadWithHeads(w.dir.path()));
        timer.Stop();
    }
}
BENCHMARK(BM_PlainReadWithHeads)->Unit(benchmark::kMillisecond);

/// The engine's listing alone (what the batch tool lists), without the window.
void BM_ListPictures(benchmark::State& state) {
    World& w = TheWorld();
    IterationTimer timer("engine list");
    for (auto _ : state) {
        timer.Start();
        benchmark::DoNotOptimize(ListPictures(w.dir.path()));
        timer.Stop();
    }
}
BENCHMARK(BM_ListPictures)->Unit(benchmark::kMillisecond);

/// The names pass alone, on the calling thread: what the window shows first.
void BM_ListPictureNames(benchmark::State& state) {
    World& w = TheWorld();
    // As every listing of the window but its first sorts.
    PrepareNameOrder();
    IterationTimer timer("engine names");
    for (auto _ : state) {
        timer.Start();
        benchmark::DoNotOptimize(ListPictureNamesShownFirst(w.dir.path()));
        timer.Stop();
    }
}
BENCHMARK(BM_ListPictureNames)->Unit(benchmark::kMillisecond);

void BM_ListFolderIntoList1(benchmark::State& state) {
    World& w = TheWorld();
    IterationTimer names("list");
    IterationTimer complete("list complete");
    for (auto _ : state) TimeListing(w, names, complete);
    if (w.page().List1->count() != kPictures) state.SkipWithError("listing incomplete");
    state.counters["pictures"] = kPictures;
}
BENCHMARK(BM_ListFolderIntoList1)->Unit(benchmark::kMillisecond);

/// A folder published before: 10,000 photos and the 10,000 thumbnails of the earlier run, which
/// the listing must recognise by their first bytes and leave out.
constexpr int kPhotos = kPictures;
QString PublishedFolder() {
    static QTemporaryDir published;
    static bool made = false;
    if (!made) {
        QImage small(160, 120, QImage::Format_RGB888);
        small.fill(qRgb(90, 120, 150));
        cDIBSection dib;
        dib.CreateFromPicture(small);
        const QByteArray photo = mIntelJPEGLibrary::EncodeJPG(dib, 90);
        GalleryJob job;
        for (int i = 0; i < kPhotos; ++i) {
            const QString name = QStringLiteral("IMG_%1.jpg").arg(i, 5, 10, QChar('0'));
            QFile f(published.path() + "/" + name);
            f.open(QIODevice::WriteOnly);
            f.write(photo);
            f.close();
            const SourceIdentity source{name, photo.size(), qint64(i) * 1000000007, {}};
            QFile t(published.path() + "/" + ThumbnailName(job.prefix, name));
            t.open(QIODevice::WriteOnly);
            t.write(mIntelJPEGLibrary::EncodeJPG(dib, 65, nullptr,
                                                 {kStampMarker, ThumbnailStamp(source, job)}));
        }
        made = true;
    }
    return published.path();
}

void BM_PlainDirectoryReadPublished(benchmark::State& state) {
    const QString folder = PublishedFolder();
    IterationTimer timer("floor published");
    for (auto _ : state) {
        timer.Start();
        benchmark::DoNotOptimize(PlainDirectoryRead(folder));
        timer.Stop();
    }
}
BENCHMARK(BM_PlainDirectoryReadPublished)->Unit(benchmark::kMillisecond);

void BM_PlainReadWithHeadsPublished(benchmark::State& state) {
    const QString folder = PublishedFolder();
    IterationTimer timer("floor with heads published");
    for (auto _ : state) {
        timer.Start();
        benchmark::DoNotOptimize(PlainReadWithHeads(folder));
        timer.Stop();
    }
}
BENCHMARK(BM_PlainReadWithHeadsPublished)->Unit(benchmark::kMillisecond);

void BM_ListPicturesPublished(benchmark::State& state) {
    const QString folder = PublishedFolder();
    IterationTimer timer("engine list published");
    for (auto _ : state) {
        timer.Start();
        benchmark::DoNotOptimize(ListPictures(folder));
        timer.Stop();
    }
}
BENCHMARK(BM_ListPicturesPublished)->Unit(benchmark::kMillisecond);

void BM_ListPictureNamesPublished(benchmark::State& state) {
    const QString folder = PublishedFolder();
    PrepareNameOrder();
    IterationTimer timer("engine names published");
    for (auto _ : state) {
        timer.Start();
        benchmark::DoNotOptimize(ListPictureNamesShownFirst(folder));
        timer.Stop();
    }
}
BENCHMARK(BM_ListPictureNamesPublished)->Unit(benchmark::kMillisecond);

void BM_ListPublishedFolderIntoList1(benchmark::State& state) {
    const QString folder = PublishedFolder();
    World& w = TheWorld();
    w.platform.onChooseFolder = [folder](QWidget*, const QString&, const QString&) {
        return folder;
    };
    IterationTimer names("list published");
    IterationTimer complete("list published complete");
    for (auto _ : state) TimeListing(w, names, complete);
    if (w.page().List1->count() != kPhotos) state.SkipWithError("the thumbnails were listed");
    state.counters["files"] = 2 * kPhotos;
    w.platform.onChooseFolder = [&w](QWidget*, const QString&, const QString&) {
        return w.dir.path();
    };
}
BENCHMARK(BM_ListPublishedFolderIntoList1)->Unit(benchmark::kMillisecond);

/// Starts `program` with `arguments` and returns the milliseconds from just before the start
/// until the time it prints (the monotonic clock when its window was painted); -1 when it fails.
double UntilFirstPaint(const QString& program, const QStringList& arguments) {
    int out[2];
    if (::pipe(out) != 0) return -1;
    std::vector<std::string> args{QFile::encodeName(program).toStdString()};
    for (const QString& a : arguments) args.push_back(QFile::encodeName(a).toStdString());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    timespec before{};
    clock_gettime(CLOCK_MONOTONIC, &before);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string said;
    char buffer[64];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, size_t(n));
    ::close(out[0]);
    int status = 0;
    if (spawned == 0) ::waitpid(pid, &status, 0);
    if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || said.empty()) return -1;
    const long long painted = std::atoll(said.c_str());
    const long long started = static_cast<long long>(before.tv_sec) * 1000000000LL + before.tv_nsec;
    return double(painted - started) / 1e6;
}

/// The middle value (the mean of the two middle ones for an even count); 0 for none.
double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

/// From a program's start to its window's first paint, each run a fresh process: the least a
/// Qt program with a window of this size costs (an empty widget shown, and the same with one line
/// of text, the floor of a window that shows text), against galvista's window
/// started on the published folder (10,000 photos beside 10,000 thumbnails) from a cold page
/// cache, as `galvista FOLDER` starts it. The three alternate, so that all see the same load.
void BM_FirstPaint(benchmark::State& state) {
    const QString folder = PublishedFolder();
    const QSize size = TheWorld().form->size();
    const QString dir = QCoreApplication::applicationDirPath();
    const QStringList minimalArguments = {QString::number(size.width()),
                                          QString::number(size.height())};
    // Each run's time is kept and the medians compared: on a shared machine a few runs wait
    // for a core far longer than the rest, and a mean follows them.
    std::vector<double> minimal;
    std::vector<double> text;
    std::vector<double> galvista;
    for (auto _ : state) {
        const double m =
            UntilFirstPaint(dir + QStringLiteral("/first_paint_minimal"), minimalArguments);
        // Beside it, the same with one line of text: Qt's font database, which any window with
        // text pays on its first paint and an empty one never does.
        const double t =
            UntilFirstPaint(dir + QStringLiteral("/first_paint_minimal"),
                            minimalArguments + QStringList{QStringLiteral("Step 1 of 4")});
        Evict(folder);
        const double g = UntilFirstPaint(dir + QStringLiteral("/first_paint_galvista"), {folder});
        if (m < 0 || t < 0 || g < 0) {
            state.SkipWithError("a first-paint program failed");
            return;
        }
        minimal.push_back(m);
        text.push_back(t);
        galvista.push_back(g);
        state.SetIterationTime((m + g) / 1e3);
    }
    Figures()["paint minimal"] = Median(minimal);
    Figures()["paint text"] = Median(text);
    Figures()["paint galvista"] = Median(galvista);
    state.counters["minimal_ms"] = Median(minimal);
    state.counters["text_ms"] = Median(text);
    state.counters["galvista_ms"] = Median(galvista);
}
BENCHMARK(BM_FirstPaint)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

void MoveAll(benchmark::State& state, int button, bool toSelected) {
    World& w = TheWorld();
    for (auto _ : state) {
        state.PauseTiming();
        w.page().cmdBrowse->click();
        WaitForListing(w.page());
        if (!toSelected) w.page().cmdMove[1]->click();
        QApplication::processEvents();
        state.ResumeTiming();
        w.page().cmdMove[button]->click();
    }
    const int expected1 = toSelected ? 0 : kPictures;
    if (w.page().List1->count() != expected1) state.SkipWithError("move incomplete");
}
void BM_MoveAllToSelected(benchmark::State& state) {
    MoveAll(state, 1, true);
}
void BM_MoveAllBack(benchmark::State& state) {
    MoveAll(state, 3, false);
}
BENCHMARK(BM_MoveAllToSelected)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MoveAllBack)->Unit(benchmark::kMillisecond)->Iterations(3);

/// A camera-like 12-megapixel picture: smooth gradients with noise, so it does not compress to
/// nothing.
void WriteBigJpeg(const QString& path, int seed) {
    QImage img(4000, 3000, QImage::Format_RGB888);
    QRandomGenerator rng(seed);
    for (int y = 0; y < img.height(); ++y) {
        uchar* line = img.scanLine(y);
        for (int x = 0; x < img.width(); ++x) {
            const int n = int(rng.bounded(32));
            line[3 * x] = uchar((x * 255 / 4000 + n) & 0xFF);
            line[3 * x + 1] = uchar((y * 255 / 3000 + n) & 0xFF);
            line[3 * x + 2] = uchar(((x + y) / 30 + n) & 0xFF);
        }
    }
    img.save(path, "JPEG", 92);
}

QString BigJpegs() {
    static QTemporaryDir big;
    static bool made = false;
    if (!made) {
        for (int i = 0; i < kBigJpegs; ++i)
            WriteBigJpeg(big.path() + QStringLiteral("/P%1.jpg").arg(i), i);
        made = true;
    }
    return big.path();
}

void BM_Preview12MegapixelJpeg(benchmark::State& state) {
    const QString big = BigJpegs();
    World& w = TheWorld();
    w.platform.onChooseFolder = [big](QWidget*, const QString&, const QString&) { return big; };
    SelectionPage& page = w.page();
    page.cmdBrowse->click();
    WaitForListing(page);
    if (!page.chkPreview->isChecked()) page.chkPreview->click();
    int row = 0;
    IterationTimer timer("preview");
    for (auto _ : state) {
        timer.Start();
        // A user's click on the next entry: select it, then the list's Click; then the picture
        // decoded off the window's thread, shown and painted.
        page.List1->setCurrentRow(row);
        page.List1_Click();
        while (page.PreviewPending())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QApplication::processEvents();
        timer.Stop();
        row = (row + 1) % kBigJpegs;
    }
    if (page.imgPreview->pixmap().isNull()) state.SkipWithError("no preview shown");
    state.counters["file_MB"] = double(QFileInfo(big + "/P0.jpg").size()) / 1e6;
    w.platform.onChooseFolder = [&w](QWidget*, const QString&, const QString&) {
        return w.dir.path();
    };
}
BENCHMARK(BM_Preview12MegapixelJpeg)->Unit(benchmark::kMillisecond);

/// The floor of a preview: what `djpeg -scale 1/8` does for the same pictures (read the file,
/// decode it with libjpeg at 1/8, the scale that still covers the preview's box), in process.
void BM_LibjpegAtOneEighth(benchmark::State& state) {
    const QString big = BigJpegs();
    int row = 0;
    IterationTimer timer("preview floor");
    std::vector<JSAMPLE> rowBuffer;
    for (auto _ : state) {
        timer.Start();
        QFile f(big + QStringLiteral("/P%1.jpg").arg(row));
        if (!f.open(QIODevice::ReadOnly)) state.SkipWithError("no picture");
        const QByteArray data = f.readAll();
        jpeg_decompress_struct cinfo{};
        jpeg_error_mgr jerr{};
        cinfo.err = jpeg_std_error(&jerr);
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(data.constData()),
                     static_cast<unsigned long>(data.size()));
        jpeg_read_header(&cinfo, TRUE);
        cinfo.scale_num = 1;
        cinfo.scale_denom = 8;
        jpeg_start_decompress(&cinfo);
        rowBuffer.resize(size_t(cinfo.output_width) * size_t(cinfo.output_components));
        JSAMPROW rowPointer = rowBuffer.data();
        while (cinfo.output_scanline < cinfo.output_height)
            jpeg_read_scanlines(&cinfo, &rowPointer, 1);
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        timer.Stop();
        row = (row + 1) % kBigJpegs;
    }
}
BENCHMARK(BM_LibjpegAtOneEighth)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const std::map<std::string, double>& f = Figures();
    bool met = true;
    int measured = 0;
    auto goal = [&](const char* what, const char* a, const char* b, double bar) {
        if (!f.count(a) || !f.count(b)) return;
        ++measured;
        const double ratio = f.at(a) / f.at(b);
        std::printf("  %-62s %7.1f ms / %7.1f ms = %5.2f   goal <= %.1f  %s\n", what, f.at(a),
                    f.at(b), ratio, bar, ratio <= bar ? "met" : "NOT MET");
        met = met && ratio <= bar;
    };
    double load[1] = {0};
    getloadavg(load, 1);
    std::printf("The window's goals (load average %.2f):\n", load[0]);
    goal("listing 10,000 pictures / plain directory read", "list", "floor", 2.0);
    goal("listing 10,000 beside 10,000 thumbnails / plain directory read", "list published",
         "floor published", 2.0);
    // A window that shows text pays Qt's font database and its first font engines, which an
    // empty window never loads: the floor of the first paint is a minimal window with one line
    // of text; the empty one stays beside it as a reference.
    goal(
        "first paint from start (medians), 10,000 + 10,000 cold / a minimal Qt window with "
        "one line of text",
        "paint galvista", "paint text", 1.3);
    goal("preview of a 12 MP JPEG, per click / libjpeg at 1/8", "preview", "preview floor", 1.5);
    // Not goals: where the listing's time goes, against the same floor.
    auto beside = [&](const char* what, const char* a, const char* b) {
        if (!f.count(a) || !f.count(b)) return;
        std::printf("  %-62s %7.1f ms / %7.1f ms = %5.2f\n", what, f.at(a), f.at(b),
                    f.at(a) / f.at(b));
    };
    std::printf("Beside them:\n");
    beside("  first paint (medians): a minimal Qt window with one line of text / without",
           "paint text", "paint minimal");
    beside("  first paint (medians): galvista / an empty minimal Qt window", "paint galvista",
           "paint minimal");
    beside("  the listing complete, every .jpg's first bytes read (10,000)", "list complete",
           "floor");
    beside("  the listing complete, every .jpg's first bytes read (10,000 + 10,000)",
           "list published complete", "floor published");
    beside("  plain read + each .jpg's first bytes (10,000)", "floor with heads", "floor");
    beside("  plain read + each .jpg's first bytes (10,000 + 10,000)", "floor with heads published",
           "floor published");
    beside("  the names pass alone, on one thread (10,000)", "engine names", "floor");
    beside("  the names pass alone, on one thread (10,000 + 10,000)", "engine names published",
           "floor published");
    beside("  the engine's listing alone (10,000)", "engine list", "floor");
    beside("  the engine's listing alone (10,000 + 10,000)", "engine list published",
           "floor published");
    std::printf("WINDOW GOALS %s\n", measured == 0 ? "NOT MEASURED" : met ? "MET" : "NOT MET");
    std::fflush(stdout);
    // The window and its threads end while the application still runs.
    WorldSlot().reset();
    return met ? 0 : 1;
}
