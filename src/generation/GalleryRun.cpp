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
#include "generation/ThumbnailStamp.h"
#include "generation/Thumbnails.h"

namespace galvista {

namespace {

struct Outcome {
    std::optional<ImageRecord> record;
    std::optional<Failure> failure;
    /// The encoded thumbnail of a picture whose thumbnail name a later picture writes; kept in
    /// case that later picture fails.
    QByteArray deferredJpeg;
    /// The thumbnail on disk was already made from this picture with these settings: not written.
    bool upToDate = false;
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
    // Taken before the picture is read: a change made while it is read shows as a change the
    // next time, never the other way round.
    const std::optional<SourceIdentity> source = IdentifySource(job.folder, name);
    if (!source) {
        out.failure = Failure{name, QStringLiteral("no such file")};
        return out;
    }
    const QByteArray stamp = ThumbnailStamp(*source, job);
    if (!job.force) {
        // A whole thumbnail made from this very picture with these settings holds the bytes this
        // run would write; the page takes its size from the file itself.
        const ThumbnailHeader existing = ReadThumbnailHeader(InFolder(job.folder, thumbName));
        if (existing.stamp == stamp && existing.complete && existing.size.isValid() &&
            existing.size.width() <= INT16_MAX && existing.size.height() <= INT16_MAX) {
            out.record =
                ImageRecord{int16_t(existing.size.width()), int16_t(existing.size.height()), name,
                            FormatFileSize(source->size)};
            out.upToDate = true;
            return out;
        }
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
    CreateThumb(thumbWidth, thumbHeight, picture.image, thumb);
    if (thumb.isNull()) {
        out.failure = Failure{name, QStringLiteral("out of memory")};
        return out;
    }
    cDIBSection dib;
    dib.CreateFromPicture(thumb);
    QString error;
    if (write) {
        if (!mIntelJPEGLibrary::SaveJPG(dib, InFolder(job.folder, thumbName), job.quality, &error,
                                        stamp)) {
            out.failure =
                Failure{name, QStringLiteral("cannot write %1: %2").arg(thumbName, error)};
            return out;
        }
    } else {
        out.deferredJpeg = mIntelJPEGLibrary::EncodeJPG(dib, job.quality, &error, stamp);
        if (out.deferredJpeg.isEmpty()) {
            out.failure =
                Failure{name, QStringLiteral("cannot write %1: %2").arg(thumbName, error)};
            return out;
        }
    }
    out.record = ImageRecord{thumbWidth, thumbHeight, name, FormatFileSize(source->size)};
    return out;
}

}  // namespace

int PagesFor(int imageCount, int rows, int columns) {
    const int perPage = std::max(1, rows * columns);
    return std::max(1, (imageCount + perPage - 1) / perPage);
}

std::vector<ImageRecord> ProcessImages(const GalleryJob& job, const ProgressCallback& progress,
                                       std::vector<Failure>& failures,
                                       const std::atomic<bool>* cancel, int* upToDate) {
    const int n = int(job.names.size());
    std::vector<ImageRecord> images;
    if (upToDate) *upToDate = 0;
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

    // Every picture made, in list order; one that lost its thumbnail name to a later picture, or
    // whose file could not be written after all, is no longer published.
    struct Made {
        ImageRecord record;
        bool upToDate = false;
        bool published = true;
    };
    std::vector<Made> made;
    // The picture each thumbnail name publishes so far.
    QHash<QString, size_t> holder;
    // Thumbnail names whose last successful picture has not written its file (the picture that
    // should have written it failed or was never started): the picture and its encoded file,
    // empty when the file on disk is already its thumbnail.
    QHash<QString, std::pair<size_t, QByteArray>> unwritten;

    // Hand the results back in list order as they become available.
    for (int i = 0; i < n; ++i) {
        std::unique_lock lock(mutex);
        ready.wait(lock, [&] { return outcomes[size_t(i)].has_value() || running == 0; });
        if (!outcomes[size_t(i)]) break;  // cancelled before this picture was started
        Outcome o = std::move(*outcomes[size_t(i)]);
        lock.unlock();
        if (o.record) {
            const QString& thumbName = thumbNames[size_t(i)];
            // One file cannot be the thumbnail of two pictures: the later one is published, and
            // the page never states the other one's size for it.
            if (const auto h = holder.constFind(thumbName); h != holder.cend()) {
                Made& earlier = made[*h];
                earlier.published = false;
                failures.push_back(
                    {earlier.record.FileName,
                     QStringLiteral("its thumbnail name %1 is also that of %2, which is "
                                    "published instead")
                         .arg(thumbName, job.names[i])});
            }
            holder.insert(thumbName, made.size());
            made.push_back({std::move(*o.record), o.upToDate});
            if (lastWithName.value(thumbName) == i)
                unwritten.remove(thumbName);
            else
                unwritten.insert(thumbName, {made.size() - 1, std::move(o.deferredJpeg)});
        }
        if (o.failure) failures.push_back(std::move(*o.failure));
        if (progress) progress(RunPhase::Images, i + 1, n);
    }
    for (std::thread& t : threads) t.join();

    // No record may link to a thumbnail that is missing or left from an earlier run.
    for (auto it = unwritten.cbegin(); it != unwritten.cend(); ++it) {
        const auto& [index, jpeg] = it.value();
        if (jpeg.isEmpty()) continue;  // the file on disk is already this picture's thumbnail
        QString error;
        if (!WriteFileAtomically(InFolder(job.folder, it.key()), jpeg, &error)) {
            failures.push_back({made[index].record.FileName,
                                QStringLiteral("cannot write %1: %2").arg(it.key(), error)});
            made[index].published = false;
        }
    }
    int kept = 0;
    for (Made& m : made) {
        if (!m.published) continue;
        kept += m.upToDate ? 1 : 0;
        images.push_back(std::move(m.record));
    }
    if (upToDate) *upToDate = kept;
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
    result.Images =
        ProcessImages(job, progress, result.failures, cancel, &result.thumbnailsUpToDate);
    result.thumbnailsWritten = int(result.Images.size()) - result.thumbnailsUpToDate;
    result.cancelled = cancel && cancel->load();
    if (result.cancelled || !job.html || result.Images.empty()) return result;
    const int imageCount = int(result.Images.size());
    const int pageCount = (imageCount == job.names.size() && job.pageCount > 0)
                              ? job.pageCount
                              : PagesFor(imageCount, job.rows, job.columns);
    result.pagesWritten = CreateHTML(job, result.Images, pageCount, progress, result.failures,
                                     cancel, &result.pagesUnchanged);
    result.cancelled = cancel && cancel->load();
    // Pages beyond the new last one would still link pictures no longer published. A stopped run
    // leaves the earlier gallery whole.
    if (!result.cancelled)
        result.pagesRemoved = RemoveStalePages(job.folder, pageCount, result.failures);
    return result;
}

}  // namespace galvista
