// The stages of one thumbnail, each on its own: decode (DCT-scaled), resample, encode, and the
// page writer. Pictures are made in memory so that the program needs no corpus.

#include <benchmark/benchmark.h>
#include <QFile>
#include <QTemporaryDir>

#include "imaging/DIBSection.h"
#include "imaging/IntelJPEGLibrary.h"
#include "imaging/Resample.h"
#include "output/HtmlWriter.h"
#include "pictures/PictureDecoder.h"

using namespace galvista;

namespace {

// A picture with detail everywhere, so that the entropy decoder has real work.
QImage Detailed(int w, int h) {
    QImage img(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y) {
        uchar* p = img.scanLine(y);
        for (int x = 0; x < w; ++x, p += 3) {
            p[0] = uchar((x * 7 + y * 3) ^ (x >> 3));
            p[1] = uchar((x * y) >> 5);
            p[2] = uchar((x ^ y) * 5);
        }
    }
    return img;
}

struct JpegFile {
    QTemporaryDir dir;
    QString path;
    explicit JpegFile(int w, int h) : path(dir.filePath("p.jpg")) {
        cDIBSection dib;
        dib.CreateFromPicture(Detailed(w, h));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(mIntelJPEGLibrary::EncodeJPG(dib, 90));
    }
};

void BM_DecodeScaled(benchmark::State& state) {
    static JpegFile file(4000, 3000);
    const QSize want(int(state.range(0)), int(state.range(0)) * 3 / 4);
    for (auto _ : state) benchmark::DoNotOptimize(DecodePicture(file.path, want));
}
BENCHMARK(BM_DecodeScaled)->Arg(150)->Arg(600)->Unit(benchmark::kMillisecond);

// A DCT-scaled photo (500 pixels wide) and a 12-megapixel picture at full size, as a GIF or BMP
// used to reach the resampler (now the box reduction does most of the work).
void BM_ResampleLanczos3(benchmark::State& state) {
    const int w = int(state.range(0));
    const QImage src = Detailed(w, w * 3 / 4);
    for (auto _ : state) benchmark::DoNotOptimize(ResampleLanczos3(src, 150, 112));
}
BENCHMARK(BM_ResampleLanczos3)->Arg(500)->Arg(4000)->Unit(benchmark::kMicrosecond);

// A 12-megapixel 24-bit BMP read for a 150-pixel thumbnail: averaged by blocks on the way.
void BM_DecodeBmpForThumbnail(benchmark::State& state) {
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath("p.bmp");
        Detailed(4000, 3000).save(p, "BMP");
        return p;
    }();
    for (auto _ : state) benchmark::DoNotOptimize(DecodePicture(path, QSize(225, 169)));
}
BENCHMARK(BM_DecodeBmpForThumbnail)->Unit(benchmark::kMillisecond);

void BM_EncodeThumbnail(benchmark::State& state) {
    cDIBSection dib;
    dib.CreateFromPicture(Detailed(150, 112));
    for (auto _ : state) benchmark::DoNotOptimize(mIntelJPEGLibrary::EncodeJPG(dib, 65));
}
BENCHMARK(BM_EncodeThumbnail)->Unit(benchmark::kMicrosecond);

void BM_BuildPage(benchmark::State& state) {
    GalleryJob job;
    job.rows = 10;
    job.columns = 10;
    std::vector<ImageRecord> images;
    for (int i = 0; i < 100; ++i)
        images.push_back({150, 112, QString("IMG_%1.jpg").arg(i), "1,234,567 bytes"});
    for (auto _ : state) benchmark::DoNotOptimize(BuildPage(job, images, 1, 1));
}
BENCHMARK(BM_BuildPage)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
