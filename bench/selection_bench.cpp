// The image selection page on a folder of 10,000 pictures: listing it, moving everything across
// and back, and clicking through 12-megapixel JPEGs with the preview on. Runs offscreen.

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
#include <memory>

#include "gallery/GalleryJob.h"
#include "gallery/Thumbnails.h"
#include "imaging/DIBSection.h"
#include "imaging/IntelJPEGLibrary.h"
#include "output/ThumbnailStamp.h"
#include "selection/SelectionPage.h"
#include "support/ScriptedPlatform.h"
#include "wizard/Form1.h"

using namespace galvista;

namespace {

constexpr int kPictures = 10000;
constexpr int kBigJpegs = 8;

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

World& TheWorld() {
    static World world;
    return world;
}

void BM_ListFolderIntoList1(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        w.page().cmdBrowse->click();
        QApplication::processEvents();  // the list shown, as the user sees it
    }
    if (w.page().List1->count() != kPictures) state.SkipWithError("listing incomplete");
    state.counters["pictures"] = kPictures;
}
BENCHMARK(BM_ListFolderIntoList1)->Unit(benchmark::kMillisecond);

/// A folder published before: 5,000 photos and the 5,000 thumbnails of the earlier run, which
/// the listing must recognise by their first bytes and leave out.
void BM_ListPublishedFolderIntoList1(benchmark::State& state) {
    static QTemporaryDir published;
    static bool made = false;
    constexpr int kPhotos = kPictures / 2;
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
            const SourceIdentity source{name, photo.size(), qint64(i) * 1000000007};
            QFile t(published.path() + "/" + ThumbnailName(job.prefix, name));
            t.open(QIODevice::WriteOnly);
            t.write(mIntelJPEGLibrary::EncodeJPG(dib, 65, nullptr,
                                                 {kStampMarker, ThumbnailStamp(source, job)}));
        }
        made = true;
    }
    World& w = TheWorld();
    w.platform.onChooseFolder = [](QWidget*, const QString&, const QString&) {
        return published.path();
    };
    for (auto _ : state) {
        w.page().cmdBrowse->click();
        QApplication::processEvents();
    }
    if (w.page().List1->count() != kPhotos) state.SkipWithError("the thumbnails were listed");
    state.counters["files"] = kPictures;
    w.platform.onChooseFolder = [&w](QWidget*, const QString&, const QString&) {
        return w.dir.path();
    };
}
BENCHMARK(BM_ListPublishedFolderIntoList1)->Unit(benchmark::kMillisecond);

void MoveAll(benchmark::State& state, int button, bool toSelected) {
    World& w = TheWorld();
    for (auto _ : state) {
        state.PauseTiming();
        w.page().cmdBrowse->click();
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

void BM_Preview12MegapixelJpeg(benchmark::State& state) {
    static QTemporaryDir big;
    static bool made = false;
    if (!made) {
        for (int i = 0; i < kBigJpegs; ++i)
            WriteBigJpeg(big.path() + QStringLiteral("/P%1.jpg").arg(i), i);
        made = true;
    }
    World& w = TheWorld();
    w.platform.onChooseFolder = [](QWidget*, const QString&, const QString&) { return big.path(); };
    SelectionPage& page = w.page();
    page.cmdBrowse->click();
    if (!page.chkPreview->isChecked()) page.chkPreview->click();
    int row = 0;
    for (auto _ : state) {
        // A user's click on the next entry: select it, then the list's Click.
        page.List1->setCurrentRow(row);
        page.List1_Click();
        QApplication::processEvents();  // painted
        row = (row + 1) % kBigJpegs;
    }
    if (page.imgPreview->pixmap().isNull()) state.SkipWithError("no preview shown");
    state.counters["file_MB"] = double(QFileInfo(big.path() + "/P0.jpg").size()) / 1e6;
    w.platform.onChooseFolder = [&w](QWidget*, const QString&, const QString&) {
        return w.dir.path();
    };
}
BENCHMARK(BM_Preview12MegapixelJpeg)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
