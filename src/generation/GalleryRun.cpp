#include "generation/GalleryRun.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <malloc.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "generation/AtomicFile.h"
#include "generation/DIBSection.h"
#include "generation/HtmlWriter.h"
#include "generation/IntelJPEGLibrary.h"
#include "generation/PictureDecoder.h"
#include "generation/Thumbnails.h"

namespace galvista {

namespace {

struct Outcome {
    std::optional<ImageRecord> record;
    std::optional<Failure> failure;
    /// The encoded thumbnail of a picture whose thumbnail name a later picture writes; kept in
    /// case that later picture fails.
    QByteArray deferredJpeg;
};

Outcome MakeThumbnail(const GalleryJob& job, const QString& name, const QString& thumbName,
                      bool write, bool overwritesPicture) {
    Outcome out;
    if (overwritesPicture) {
        out.failure = Failure{name, QStringLiteral("its thumbnail %1 is one of the pictures being "
                                                   "published and is not written over")
                                        .arg(thumbName)};
        return out;
    }
    if (name.isEmpty() || name.contains(u'/')) {
        out.failure = Failure{name, QStringLiteral("not a file name of the folder")};
        return out;
    }
    const QString path = InFolder(job.folder, name);
    const QFileInfo info(path);
    if (!info.isFile()) {
        out.failure = Failure{name, QStringLiteral("no such file")};
        return out;
    }
    int16_t thumbWidth = 1, thumbHeight = 1;
    const DecodedPicture picture = DecodePicture(path, [&](QSize full) {
        GetActualXY(int16_t(job.maxWidth), int16_t(job.maxHeight), full.width(), full.height(),
                    thumbWidth, thumbHeight);
        // A DCT-scaled picture is already block-averaged; the resampling filter needs some room
        // above the thumbnail's size to make a sharp one.
        return QSize((thumbWidth * 3 + 1) / 2, (thumbHeight * 3 + 1) / 2);
    });
    if (!picture.ok()) {
        out.failure = Failure{name, picture.error};
        return out;
    }
    // GIF and BMP decode at full size without asking; the size comes from the picture then.
    GetActualXY(int16_t(job.maxWidth), int16_t(job.maxHeight), picture.fullSize.width(),
                picture.fullSize.height(), thumbWidth, thumbHeight);
    QImage thumb;
    CreateThumb(thumbWidth, thumbHeight, picture.image, thumb, picture.area);
    if (thumb.isNull()) {
        out.failure = Failure{name, QStringLiteral("out of memory")};
        return out;
    }
    cDIBSection dib;
    dib.CreateFromPicture(thumb);
    QString error;
    if (write) {
        if (!mIntelJPEGLibrary::SaveJPG(dib, InFolder(job.folder, thumbName), job.quality,
                                        &error)) {
            out.failure =
                Failure{name, QStringLiteral("cannot write %1: %2").arg(thumbName, error)};
            return out;
        }
    } else {
        out.deferredJpeg = mIntelJPEGLibrary::EncodeJPG(dib, job.quality, &error);
        if (out.deferredJpeg.isEmpty()) {
            out.failure =
                Failure{name, QStringLiteral("cannot write %1: %2").arg(thumbName, error)};
            return out;
        }
    }
    out.record = ImageRecord{thumbWidth, thumbHeight, name, FormatFileSize(info.size())};
    return out;
}

}  // namespace

int PagesFor(int imageCount, int rows, int columns) {
    const int perPage = std::max(1, rows * columns);
    return std::max(1, (imageCount + perPage - 1) / perPage);
}

std::vector<ImageRecord> ProcessImages(const GalleryJob& job, const ProgressCallback& progress,
                                       std::vector<Failure>& failures,
                                       const std::atomic<bool>* cancel) {
    const int n = int(job.names.size());
    std::vector<ImageRecord> images;
    if (n == 0) return images;

    // Decided up front so that the result does not depend on which worker finishes first.
    const QSet<QString> published(job.names.begin(), job.names.end());
    std::vector<QString> thumbNames(static_cast<size_t>(n));
    QHash<QString, int> lastWithName;
    for (int i = 0; i < n; ++i) {
        thumbNames[size_t(i)] = ThumbnailName(job.prefix, job.names[i]);
        lastWithName[thumbNames[size_t(i)]] = i;
    }

    std::vector<std::optional<Outcome>> outcomes(static_cast<size_t>(n));
    std::mutex mutex;
    std::condition_variable ready;
    std::atomic<int> next{0};
    int running = 0;

    const int hardware = int(std::max(1u, std::thread::hardware_concurrency()));
    const int workerCount = std::clamp(job.workers > 0 ? job.workers : hardware, 1, n);
    auto work = [&] {
        for (;;) {
            if (cancel && cancel->load()) break;
            const int i = next.fetch_add(1);
            if (i >= n) break;
            const QString& thumbName = thumbNames[size_t(i)];
            Outcome o =
                MakeThumbnail(job, job.names[i], thumbName, lastWithName.value(thumbName) == i,
                              published.contains(thumbName));
            std::lock_guard lock(mutex);
            outcomes[size_t(i)] = std::move(o);
            ready.notify_all();
        }
        std::lock_guard lock(mutex);
        --running;
        ready.notify_all();
    };
    std::vector<std::thread> threads;
    running = workerCount;
    threads.reserve(size_t(workerCount));
    for (int t = 0; t < workerCount; ++t) threads.emplace_back(work);

    // Thumbnail names whose last successful picture has not written its file (the picture that
    // should have written it failed or was never started): the record and the encoded file.
    QHash<QString, std::pair<size_t, QByteArray>> unwritten;

    // Hand the results back in list order as they become available.
    for (int i = 0; i < n; ++i) {
        std::unique_lock lock(mutex);
        ready.wait(lock, [&] { return outcomes[size_t(i)].has_value() || running == 0; });
        if (!outcomes[size_t(i)]) break;  // cancelled before this picture was started
        Outcome o = std::move(*outcomes[size_t(i)]);
        lock.unlock();
        if (o.record) {
            images.push_back(std::move(*o.record));
            if (o.deferredJpeg.isEmpty())
                unwritten.remove(thumbNames[size_t(i)]);
            else
                unwritten.insert(thumbNames[size_t(i)],
                                 {images.size() - 1, std::move(o.deferredJpeg)});
        }
        if (o.failure) failures.push_back(std::move(*o.failure));
        if (progress) progress(RunPhase::Images, i + 1, n);
    }
    for (std::thread& t : threads) t.join();

    // No record may link to a thumbnail that is missing or left from an earlier run.
    QSet<QString> unpublished;
    for (auto it = unwritten.cbegin(); it != unwritten.cend(); ++it) {
        QString error;
        if (!WriteFileAtomically(InFolder(job.folder, it.key()), it.value().second, &error)) {
            failures.push_back({images[it.value().first].FileName,
                                QStringLiteral("cannot write %1: %2").arg(it.key(), error)});
            unpublished.insert(it.key());
        }
    }
    if (!unpublished.isEmpty()) {
        std::erase_if(images, [&](const ImageRecord& r) {
            return unpublished.contains(ThumbnailName(job.prefix, r.FileName));
        });
    }
    return images;
}

RunResult RunGallery(const GalleryJob& job, const ProgressCallback& progress,
                     const std::atomic<bool>* cancel) {
    // Every progressive JPEG takes a coefficient buffer of tens of MiB. Served by mmap, each one
    // costs fresh zeroed pages (a quarter of the run's time went to page faults); kept on the
    // heap, the next picture reuses the same memory.
    static std::once_flag tuned;
    std::call_once(tuned, [] {
        mallopt(M_MMAP_THRESHOLD, 256 << 20);
        mallopt(M_TRIM_THRESHOLD, 512 << 20);
    });
    RunResult result;
    if (job.prefix.isEmpty() || job.prefix.contains(u'/') || job.prefix.contains(QChar(0))) {
        // The prefix is part of every thumbnail's file name; a "/" would put files elsewhere.
        result.failures.push_back(
            {job.prefix, QStringLiteral("the prefix must be a plain part of a file name")});
        return result;
    }
    result.Images = ProcessImages(job, progress, result.failures, cancel);
    result.cancelled = cancel && cancel->load();
    if (result.cancelled || !job.html || result.Images.empty()) return result;
    const int imageCount = int(result.Images.size());
    const int pageCount = (imageCount == job.names.size() && job.pageCount > 0)
                              ? job.pageCount
                              : PagesFor(imageCount, job.rows, job.columns);
    result.pagesWritten =
        CreateHTML(job, result.Images, pageCount, progress, result.failures, cancel);
    result.cancelled = cancel && cancel->load();
    return result;
}

}  // namespace galvista
