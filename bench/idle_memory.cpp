// The memory a long-lived process (the window) keeps after a run: resident set before, at the
// peak and after RunGallery over the pictures of a folder.
//
//   idle_memory FOLDER [NAME ...]

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

#include "engine/GalleryRun.h"
#include "output/PictureList.h"

namespace {

long StatusKiB(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ')[0].toLong();
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: idle_memory FOLDER [NAME ...]\n");
        return 2;
    }
    galvista::GalleryJob job;
    job.folder = args[1].endsWith(u'/') ? args[1] : args[1] + u'/';
    job.names = args.size() > 2 ? args.mid(2) : galvista::ListPictures(job.folder);
    job.html = false;
    job.force = true;  // every thumbnail made, as on the first publish of a folder
    const long before = StatusKiB("VmRSS:");
    const galvista::RunResult r = galvista::RunGallery(job);
    std::printf(
        "%zu of %lld pictures; resident before %ld KiB, peak %ld KiB, after the run %ld KiB\n",
        r.Images.size(), static_cast<long long>(job.names.size()), before, StatusKiB("VmHWM:"),
        StatusKiB("VmRSS:"));
    return r.failures.empty() ? 0 : 1;
}
