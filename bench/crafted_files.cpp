// What crafted files cost: small files (at most 1 MiB each) that claim huge pictures, made here,
// each published on its own by a fresh process running the engine (thumbnail only, 150 x 150),
// whose CPU time and peak resident set are taken from the system. Prints one row per file and
// the worst of each; exits 1 when a file costs more than the goal (1 s of CPU, 256 MiB).
//
//   crafted_files [FOLDER]      (default: a temporary folder, removed afterwards)

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "engine/GalleryRun.h"
#include "support/CraftedPictures.h"
#include "support/JpegFixtures.h"

using namespace galvista::test;

namespace {

constexpr qint64 kMaxFile = qint64(1) << 20;
constexpr double kGoalCpu = 1.0;
constexpr double kGoalPeakMiB = 256.0;

// ---- BMP -------------------------------------------------------------------------------------

// Run-length coded, mostly jumps: a run, then a jump 255 right and 255 up.
QByteArray Rle8Jumps(int side) {
    QByteArray rows;
    for (int y = 0; y + 255 < side; y += 255) {
        rows += char(255);
        rows += char(200);
        rows += QByteArray("\0\2\377\377", 4);
    }
    rows += QByteArray("\0\1", 2);
    return BmpHead(side, side, 8, 1, 40, 256, rows.size()) + rows;
}

// ---- JPEG ------------------------------------------------------------------------------------

// A small picture encoded by libjpeg as asked, then its frame header made to claim w x h.
QByteArray Jpeg(int w, int h, const std::function<void(jpeg_compress_struct&)>& setup, int claimW,
                int claimH, J_COLOR_SPACE space = JCS_RGB, int components = 3) {
    std::vector<unsigned char> row(size_t(w) * size_t(components));
    const QByteArray b = EncodeRows(w, h, components, space, 75, setup, [&row](int y) {
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = (unsigned char)((i * 7 + size_t(y) * 3) & 0xFF);
        return row.data();
    });
    return ClaimingSize(b, claimW, claimH);
}

// A scan script of as many scans as a progression allows: every AC coefficient of every
// component in a band of its own, first its top bits, then one refinement.
std::vector<jpeg_scan_info> ManyScans(int components) {
    std::vector<jpeg_scan_info> scans;
    for (int c = 0; c < components; ++c) scans.push_back({1, {c, 0, 0, 0}, 0, 0, 0, 1});
    for (int c = 0; c < components; ++c) {
        for (int k = 1; k < 64; ++k) scans.push_back({1, {c, 0, 0, 0}, k, k, 0, 1});
    }
    for (int c = 0; c < components; ++c) scans.push_back({1, {c, 0, 0, 0}, 0, 0, 1, 0});
    for (int c = 0; c < components; ++c) {
        for (int k = 1; k < 64; ++k) scans.push_back({1, {c, 0, 0, 0}, k, k, 1, 0});
    }
    return scans;
}

// A sequential file of one scan per component with `count` empty comments between its first two
// scans, one junk byte before each: libjpeg warns of the junk once per comment, and each warning
// asks whether the junk followed scan data.
QByteArray JunkBeforeComments(int count) {
    static const jpeg_scan_info perComponent[] = {{1, {0, 0, 0, 0}, 0, 63, 0, 0},
                                                  {1, {1, 0, 0, 0}, 0, 63, 0, 0},
                                                  {1, {2, 0, 0, 0}, 0, 63, 0, 0}};
    QByteArray b = Jpeg(
        64, 64,
        [](jpeg_compress_struct& c) {
            c.scan_info = perComponent;
            c.num_scans = 3;
        },
        64, 64);
    const qsizetype second = b.indexOf("\xFF\xDA", b.indexOf("\xFF\xDA") + 2);
    QByteArray comments("\xFF\xFE\x00\x02", 4);
    comments += QByteArray("\x11\xFF\xFE\x00\x02", 5).repeated(count);
    return b.insert(second, comments);
}

struct Crafted {
    const char* name;
    QByteArray data;
};

std::vector<Crafted> MakeAll() {
    std::vector<Crafted> files;
    files.push_back({"gif-16384-frame-at-x1.gif", OneColourGif(16384, 1, false, 7)});
    files.push_back({"gif-16384-interlaced.gif", OneColourGif(16384, 0, true, 7)});
    files.push_back({"gif-8000-frame-at-x1.gif", OneColourGif(8000, 1, false, 7)});
    files.push_back({"rle8-16384-runs.bmp", RunLengthBmp(16384, 8)});
    files.push_back({"rle8-16384-jumps.bmp", Rle8Jumps(16384)});
    files.push_back({"rle8-4000-runs.bmp", RunLengthBmp(4000, 16)});
    files.push_back({"jpeg-arith-progressive-16384.jpg", Jpeg(
                                                             16, 16,
                                                             [](jpeg_compress_struct& c) {
                                                                 c.arith_code = TRUE;
                                                                 jpeg_simple_progression(&c);
                                                             },
                                                             16384, 16384)});
    static std::vector<jpeg_scan_info> script = ManyScans(3);
    files.push_back({"jpeg-many-scans-16000.jpg", Jpeg(
                                                      64, 64,
                                                      [](jpeg_compress_struct& c) {
                                                          c.scan_info = script.data();
                                                          c.num_scans = int(script.size());
                                                      },
                                                      16000, 16000)});
    files.push_back({"jpeg-baseline-claims-16384.jpg",
                     Jpeg(
                         64, 64, [](jpeg_compress_struct&) {}, 16384, 16384)});
    files.push_back({"jpeg-progressive-2048-flat-grey.jpg",
                     Jpeg(
                         2048, 2048, [](jpeg_compress_struct& c) { jpeg_simple_progression(&c); },
                         2048, 2048, JCS_GRAYSCALE, 1)});
    files.push_back({"jpeg-cmyk-progressive-claims-8192.jpg", Jpeg(
                                                                  64, 64,
                                                                  [](jpeg_compress_struct& c) {
                                                                      jpeg_set_colorspace(&c,
                                                                                          JCS_YCCK);
                                                                      jpeg_simple_progression(&c);
                                                                  },
                                                                  8192, 8192, JCS_CMYK, 4)});
    files.push_back({"jpeg-junk-before-200000-comments.jpg", JunkBeforeComments(200000)});
    return files;
}

// One file published in this process: the engine as the batch tool runs it.
int PublishOne(const QString& folder, const QString& name) {
    galvista::GalleryJob job;
    job.folder = folder.endsWith(u'/') ? folder : folder + u'/';
    job.names = {name};
    job.html = false;
    job.force = true;
    job.wholeFolder = false;
    const galvista::RunResult r = galvista::RunGallery(job);
    for (const auto& f : r.failures) std::printf("%s\n", f.reason.toUtf8().constData());
    return r.Images.empty() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--publish") == 0) {
        QCoreApplication app(argc, argv);
        return PublishOne(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    QTemporaryDir temporary;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    QDir().mkpath(folder);
    const std::vector<Crafted> files = MakeAll();
    std::printf(
        "| file | bytes | result | CPU s | peak MiB |\n| --- | ---: | --- | ---: | ---: |\n");
    double worstCpu = 0, worstPeak = 0;
    const char *worstCpuName = "", *worstPeakName = "";
    bool tooBig = false;
    for (const Crafted& f : files) {
        const QString path = folder + u'/' + QString::fromLatin1(f.name);
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(f.data) != f.data.size()) {
            std::fprintf(stderr, "cannot write %s\n", f.name);
            return 2;
        }
        out.close();
        if (f.data.size() > kMaxFile) tooBig = true;
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) return 2;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(pipeFds[1], 1);
            ::close(pipeFds[0]);
            ::close(pipeFds[1]);
            ::execl("/proc/self/exe", argv[0], "--publish", folder.toLocal8Bit().constData(),
                    f.name, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(pipeFds[1]);
        std::string said;
        char buffer[512];
        for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
            said.append(buffer, size_t(n));
        ::close(pipeFds[0]);
        int status = 0;
        struct rusage usage {};
        ::wait4(pid, &status, 0, &usage);
        const double cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        const double peak = double(usage.ru_maxrss) / 1024.0;
        while (!said.empty() && (said.back() == '\n' || said.back() == '\r')) said.pop_back();
        std::replace(said.begin(), said.end(), '\n', ' ');
        std::replace(said.begin(), said.end(), '|', '/');
        const bool published = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        std::printf("| %s | %lld | %s | %.2f | %.1f |\n", f.name,
                    static_cast<long long>(f.data.size()),
                    published ? "published" : ("refused: " + said).c_str(), cpu, peak);
        if (cpu > worstCpu) worstCpu = cpu, worstCpuName = f.name;
        if (peak > worstPeak) worstPeak = peak, worstPeakName = f.name;
    }
    double load[1] = {0};
    getloadavg(load, 1);
    std::printf("\nCrafted files, each alone (load average %.2f):\n", load[0]);
    const bool cpuMet = worstCpu <= kGoalCpu, peakMet = worstPeak <= kGoalPeakMiB;
    std::printf("  %-58s %8.2f   goal <= %.1f  %s\n",
                ("worst CPU s (" + std::string(worstCpuName) + ")").c_str(), worstCpu, kGoalCpu,
                cpuMet ? "met" : "NOT MET");
    std::printf("  %-58s %8.1f   goal <= %.0f  %s\n",
                ("worst peak MiB (" + std::string(worstPeakName) + ")").c_str(), worstPeak,
                kGoalPeakMiB, peakMet ? "met" : "NOT MET");
    if (tooBig) std::printf("a crafted file is larger than 1 MiB\n");
    return cpuMet && peakMet && !tooBig ? 0 : 1;
}
