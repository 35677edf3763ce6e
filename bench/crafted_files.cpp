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

namespace {

constexpr qint64 kMaxFile = qint64(1) << 20;
constexpr double kGoalCpu = 1.0;
constexpr double kGoalPeakMiB = 256.0;

void Put16(QByteArray& b, unsigned v) {
    b += char(v & 0xFF);
    b += char((v >> 8) & 0xFF);
}
void Put32(QByteArray& b, quint32 v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// ---- GIF -------------------------------------------------------------------------------------

// Packs LZW codes into GIF data sub-blocks, the width growing as a decoder's table does.
struct LzwWriter {
    QByteArray out;
    quint64 bits = 0;
    int count = 0;
    int width = 9, next = 258;
    bool first = true;

    void Code(int code) {
        bits |= quint64(code) << count;
        count += width;
        while (count >= 8) {
            out += char(bits & 0xFF);
            bits >>= 8;
            count -= 8;
        }
        if (first) {
            first = false;
            return;
        }
        if (next < 4096) {
            ++next;
            if (next == (1 << width) && width < 12) ++width;
        }
    }
    QByteArray Blocks() {
        if (count > 0) out += char(bits & 0xFF);
        QByteArray b;
        for (qsizetype at = 0; at < out.size(); at += 255) {
            const QByteArray part = out.mid(at, 255);
            b += char(part.size());
            b += part;
        }
        b += char(0);
        return b;
    }
};

// A GIF whose screen is side x side, its one colour coded as compactly as LZW allows, the frame
// placed at (left, 0), interlaced or not.
QByteArray Gif(int side, int left, bool interlaced) {
    QByteArray b("GIF89a");
    Put16(b, unsigned(side));
    Put16(b, unsigned(side));
    b += char(0xF7);  // global table of 256 colours
    b += char(0);
    b += char(0);
    for (int i = 0; i < 256; ++i) b += QByteArray(3, char(i));
    b += char(0x2C);
    Put16(b, unsigned(left));
    Put16(b, 0);
    Put16(b, unsigned(side - left));
    Put16(b, unsigned(side));
    b += char(interlaced ? 0x40 : 0);
    b += char(8);
    // Runs of colour 7: each new code one pixel longer than the last, then the longest again.
    LzwWriter lzw;
    qint64 left_ = qint64(side - left) * side;
    lzw.Code(7);
    --left_;
    for (int code = 258; code < 4096 && left_ > code - 256; ++code) {
        lzw.Code(code);
        left_ -= code - 256;
    }
    while (left_ >= 4095 - 256) {
        lzw.Code(4095);
        left_ -= 4095 - 256;
    }
    if (left_ >= 2)
        lzw.Code(int(256 + left_));
    else if (left_ == 1)
        lzw.Code(7);
    lzw.Code(257);
    b += lzw.Blocks();
    b += char(0x3B);
    return b;
}

// ---- BMP -------------------------------------------------------------------------------------

QByteArray BmpHeader(int w, int h, int bits, int compression, int infoSize, int colours,
                     qint64 pixelBytes) {
    const quint32 offset = quint32(14 + infoSize + 4 * colours);
    QByteArray b("BM");
    Put32(b, quint32(offset + pixelBytes));
    Put32(b, 0);
    Put32(b, offset);
    Put32(b, quint32(infoSize));
    Put32(b, quint32(w));
    Put32(b, quint32(h));
    Put16(b, 1);
    Put16(b, unsigned(bits));
    Put32(b, quint32(compression));
    Put32(b, quint32(pixelBytes));
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, quint32(colours));
    Put32(b, 0);
    b += QByteArray(infoSize - 40, 0);
    for (int i = 0; i < colours; ++i) Put32(b, quint32(i * 0x010101));
    return b;
}

// Run-length coded (8 bits): runsPerRow runs of 255 pixels on every row, the rest of each row
// left to the end-of-row code.
QByteArray Rle8(int side, int runsPerRow) {
    QByteArray rows;
    for (int y = 0; y < side; ++y) {
        for (int r = 0; r < runsPerRow; ++r) {
            rows += char(255);
            rows += char(r * 17);
        }
        rows += QByteArray("\0\0", 2);
    }
    rows += QByteArray("\0\1", 2);
    return BmpHeader(side, side, 8, 1, 40, 256, rows.size()) + rows;
}

// Run-length coded, mostly jumps: a run, then a jump 255 right and 255 up.
QByteArray Rle8Jumps(int side) {
    QByteArray rows;
    for (int y = 0; y + 255 < side; y += 255) {
        rows += char(255);
        rows += char(200);
        rows += QByteArray("\0\2\377\377", 4);
    }
    rows += QByteArray("\0\1", 2);
    return BmpHeader(side, side, 8, 1, 40, 256, rows.size()) + rows;
}

// ---- JPEG ------------------------------------------------------------------------------------

// A small picture encoded by libjpeg as asked, then its frame header made to claim w x h.
QByteArray Jpeg(int w, int h, const std::function<void(jpeg_compress_struct&)>& setup, int claimW,
                int claimH, J_COLOR_SPACE space = JCS_RGB, int components = 3) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = components;
    c.in_color_space = space;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 75, TRUE);
    setup(c);
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(size_t(w) * size_t(components));
    for (int y = 0; y < h; ++y) {
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = (unsigned char)((i * 7 + size_t(y) * 3) & 0xFF);
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    QByteArray b(reinterpret_cast<const char*>(mem), qsizetype(size));
    std::free(mem);
    jpeg_destroy_compress(&c);
    if (claimW != w || claimH != h) {
        for (qsizetype i = 2; i + 9 < b.size(); ++i) {
            const uchar m = uchar(b[i + 1]);
            if (uchar(b[i]) == 0xFF && m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 &&
                m != 0xCC) {
                b[i + 5] = char(claimH >> 8);
                b[i + 6] = char(claimH & 0xFF);
                b[i + 7] = char(claimW >> 8);
                b[i + 8] = char(claimW & 0xFF);
                break;
            }
        }
    }
    return b;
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
    files.push_back({"gif-16384-frame-at-x1.gif", Gif(16384, 1, false)});
    files.push_back({"gif-16384-interlaced.gif", Gif(16384, 0, true)});
    files.push_back({"gif-8000-frame-at-x1.gif", Gif(8000, 1, false)});
    files.push_back({"rle8-16384-runs.bmp", Rle8(16384, 8)});
    files.push_back({"rle8-16384-jumps.bmp", Rle8Jumps(16384)});
    files.push_back({"rle8-4000-runs.bmp", Rle8(4000, 16)});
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
