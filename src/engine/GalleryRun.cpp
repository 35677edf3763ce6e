#include "engine/GalleryRun.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

#include <malloc.h>

#include "common/Printable.h"
#include "engine/PictureOrder.h"
#include "gallery/Formats.h"
#include "gallery/Thumbnails.h"
#include "imaging/ColourProfile.h"
#include "imaging/DIBSection.h"
#include "imaging/IntelJPEGLibrary.h"
#include "imaging/Resample.h"
#include "jpeg/CoefficientArrays.h"
#include "output/AtomicFile.h"
#include "output/FolderLock.h"
#include "output/HtmlWriter.h"
#include "output/PictureList.h"
#include "output/ThumbnailStamp.h"
#include "pictures/PictureDecoder.h"
#include "pictures/PictureFile.h"
#include "pictures/PictureMetadata.h"

namespace galvista {

namespace {

struct Outcome {
    std::optional<ImageRecord> record;
    std::optional<Failure> failure;
    /// The thumbnail, complete under a temporary name; it takes its own name when handed back.
    StagedFile staged;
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
    if (DecoderFormat(name) == u"heic" && job.webSize <= 0) {
        out.failure = Failure{name, QStringLiteral("most browsers cannot show a HEIC picture: it "
                                                   "is published only with web-size copies")};
        return out;
    }
    // The caption does not change the thumbnail: read whether or not that is up to date.
    const QString caption = job.caption == GalleryJob::Caption::Description
                                ? ReadPictureMetadata(path).description
                                : QString();
    const QByteArray stamp = ThumbnailStamp(*source, job);
    if (!job.force) {
        // A whole thumbnail made from this very picture with these settings holds the bytes this
        // run would write; the page takes its size from the file itself.
        const ThumbnailHeader existing = ReadThumbnailHeader(InFolder(job.folder, thumbName));
        if (existing.stamp == stamp && existing.complete && existing.size.isValid() &&
            existing.size.width() <= INT16_MAX && existing.size.height() <= INT16_MAX) {
            out.record =
                ImageRecord{int16_t(existing.size.width()), int16_t(existing.size.height()), name,
                            FormatFileSize(source->size), caption};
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
    CreateThumb(thumbWidth, thumbHeight, picture.image, thumb, picture.area);
    if (thumb.isNull()) {
        out.failure = Failure{name, QStringLiteral("out of memory")};
        return out;
    }
    // Thumbnails are untagged, which browsers take as sRGB; converted at thumbnail size.
    ConvertToSRGB(thumb, picture.iccProfile);
    cDIBSection dib;
    dib.CreateFromPicture(thumb);
    QString error;
    QByteArray jpeg = mIntelJPEGLibrary::EncodeJPG(dib, job.quality, &error, stamp);
    if (jpeg.isEmpty()) {
        out.failure = Failure{name, QStringLiteral("cannot write %1: %2").arg(thumbName, error)};
        return out;
    }
    if (write) {
        out.staged = StagedFile::Write(InFolder(job.folder, thumbName), jpeg, &error);
        if (!out.staged.staged()) {
            out.failure =
                Failure{name, QStringLiteral("cannot write %1: %2").arg(thumbName, error)};
            return out;
        }
    } else {
        out.deferredJpeg = std::move(jpeg);
    }
    out.record = ImageRecord{thumbWidth, thumbHeight, name, FormatFileSize(source->size), caption};
    return out;
}

}  // namespace

int PagesFor(int imageCount, int rows, int columns) {
    const int perPage = std::max(1, rows * columns);
    return std::max(1, (imageCount + perPage - 1) / perPage);
}

std::vector<ImageRecord> ProcessImages(const GalleryJob& job, const ProgressCallback& progress,
                                       std::vector<Failure>& failures,
                                       const std::atomic<bool>* cancel, qint64* peakBytes,
                                       int* upToDate) {
    const int n = int(job.names.size());
    std::vector<ImageRecord> images;
    if (upToDate) *upToDate = 0;
    if (n == 0) return images;
    auto cancelled = [&] { return cancel && cancel->load(); };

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
    // Admission: pictures start in list order, while the memory their headers promise fits the
    // budget beside those in progress (one larger than the whole budget runs alone), and not too
    // far ahead of the results handed back, each of which holds an open file until then.
    const qint64 budget = job.memoryBudget > 0 ? job.memoryBudget : kDefaultMemoryBudget;
    const QSize box(job.maxWidth, job.maxHeight);
    int admitted = 0, delivered = 0;
    qint64 inUse = 0, peak = 0;

    auto make = [&](int i) {
        const QString& name = job.names[i];
        const QString& thumbName = thumbNames[size_t(i)];
        try {
            return MakeThumbnail(job, name, thumbName, lastWithName.value(thumbName) == i,
                                 published.contains(thumbName));
        } catch (const std::bad_alloc&) {
            Outcome o;
            o.failure = Failure{name, QStringLiteral("out of memory")};
            return o;
        } catch (const std::exception& e) {
            Outcome o;
            o.failure = Failure{name, QString::fromLocal8Bit(e.what())};
            return o;
        } catch (...) {
            Outcome o;
            o.failure = Failure{name, QStringLiteral("unexpected error")};
            return o;
        }
    };
    auto estimate = [&](int i) -> qint64 {
        const QString& name = job.names[i];
        if (name.isEmpty() || name.contains(u'/')) return 0;
        try {
            return EstimatePictureBytes(InFolder(job.folder, name), box);
        } catch (...) {
            return budget;  // whatever went wrong, the picture runs alone
        }
    };

    int lookahead = 0;  // set once the worker count is known
    auto work = [&] {
        const CoefficientReuse reuse;  // one coefficient buffer for all this worker's pictures
        for (;;) {
            if (cancelled()) break;
            const int i = next.fetch_add(1);
            if (i >= n) break;
            const qint64 bytes = estimate(i);
            {
                std::unique_lock lock(mutex);
                const auto may = [&] {
                    return admitted == i && (inUse == 0 || inUse + bytes <= budget) &&
                           i < delivered + lookahead;
                };
                while (!may() && !cancelled()) ready.wait_for(lock, std::chrono::milliseconds(50));
                if (!may()) break;  // cancelled before it started
                ++admitted;
                inUse += bytes;
                peak = std::max(peak, inUse);
                ready.notify_all();
            }
            Outcome o = make(i);
            std::lock_guard lock(mutex);
            inUse -= bytes;
            outcomes[size_t(i)] = std::move(o);
            ready.notify_all();
        }
        std::lock_guard lock(mutex);
        --running;
        ready.notify_all();
    };

    const int hardware = int(std::max(1u, std::thread::hardware_concurrency()));
    const int workerCount = std::clamp(job.workers > 0 ? job.workers : hardware, 1, n);
    lookahead = 64 + 2 * workerCount;
    std::vector<std::thread> threads;
    threads.reserve(size_t(workerCount));
    for (int t = 0; t < workerCount; ++t) {
        {
            std::lock_guard lock(mutex);
            ++running;
        }
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            // The system gives no more threads: the run goes on with those it got.
            std::lock_guard lock(mutex);
            --running;
            break;
        }
    }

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
    bool committed = false;

    // Hand the results back in list order as they become available; each thumbnail takes its name
    // here, so the workers never wait for the disk.
    for (int i = 0; i < n; ++i) {
        // Once stopped, what the workers still finish is thrown away: its files never take
        // their names.
        if (cancelled()) break;
        std::optional<Outcome> got;
        if (threads.empty()) {
            // Not even one thread: the pictures are made here, one at a time.
            got = make(i);
        } else {
            std::unique_lock lock(mutex);
            ready.wait(lock, [&] { return outcomes[size_t(i)].has_value() || running == 0; });
            if (!outcomes[size_t(i)]) break;  // cancelled before this picture was started
            got = std::move(outcomes[size_t(i)]);
            outcomes[size_t(i)].reset();
        }
        Outcome& o = *got;
        if (o.record && o.staged.staged()) {
            QString error;
            committed = true;
            if (!o.staged.Commit(&error)) {
                o.failure = Failure{
                    o.record->FileName,
                    QStringLiteral("cannot write %1: %2").arg(thumbNames[size_t(i)], error)};
                o.record.reset();
            }
        }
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
        {
            std::lock_guard lock(mutex);
            delivered = i + 1;
            ready.notify_all();
        }
        if (progress) progress(RunPhase::Images, i + 1, n);
    }
    for (std::thread& t : threads) t.join();
    if (peakBytes) *peakBytes = peak;

    // The new names survive a crash only once the folder itself is on disk.
    QString syncError;
    if (committed && !SyncFolder(job.folder, &syncError)) {
        failures.push_back({job.folder, QStringLiteral("cannot sync the folder: ") + syncError});
    }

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

namespace {

RunResult RunLocked(const GalleryJob& job, const ProgressCallback& progress,
                    const std::atomic<bool>* cancel) {
    RunResult result;
    if (job.prefix.isEmpty() || job.prefix.contains(u'/') || job.prefix.contains(QChar(0))) {
        // The prefix is part of every thumbnail's file name; a "/" would put files elsewhere.
        result.failures.push_back(
            {job.prefix, QStringLiteral("the prefix must be a plain part of a file name")});
        return result;
    }
    // Two runs writing one folder at once would leave pages that describe the other's thumbnails.
    FolderLock lock;
    QString error;
    if (!lock.TryLock(job.folder, &error)) {
        result.failures.push_back({job.folder, error});
        return result;
    }
    RemoveLeftTemporaries(job.folder);
    if (job.wholeFolder) {
        // Pictures whose names no list can show cannot be chosen, so they are not published.
        for (const QString& name : UndecodableNames(job.folder, job.formats))
            result.failures.push_back(
                {name, QStringLiteral("the name is not valid UTF-8; rename it to publish it")});
    }
    GalleryJob ordered;
    if (job.order == GalleryJob::Order::Date) {
        ordered = job;
        ordered.names = OrderNamesByDate(job.folder, job.names);
    }
    const GalleryJob& run = job.order == GalleryJob::Order::Date ? ordered : job;
    result.Images = ProcessImages(run, progress, result.failures, cancel,
                                  &result.peakEstimatedBytes, &result.thumbnailsUpToDate);
    result.thumbnailsWritten = int(result.Images.size()) - result.thumbnailsUpToDate;
    result.cancelled = cancel && cancel->load();
    if (result.cancelled || !job.html || result.Images.empty()) return result;
    const int imageCount = int(result.Images.size());
    const int pageCount = (imageCount == job.names.size() && job.pageCount > 0)
                              ? job.pageCount
                              : PagesFor(imageCount, job.rows, job.columns);
    // A stop asked for while the pages are written comes too late to keep the earlier gallery,
    // and a part of the new one would link pages that are not there: the pages, which take
    // little time, are all written.
    result.pagesWritten = CreateHTML(run, result.Images, pageCount, progress, result.failures,
                                     &result.pagesUnchanged);
    // Pages beyond the new last one would still link pictures no longer published.
    result.pagesRemoved = RemoveStalePages(job.folder, pageCount, result.failures);
    return result;
}

}  // namespace

RunResult RunGallery(const GalleryJob& job, const ProgressCallback& progress,
                     const std::atomic<bool>* cancel) {
    RunResult result;
    try {
        result = RunLocked(job, progress, cancel);
    } catch (const std::bad_alloc&) {
        result.failures.push_back({job.folder, QStringLiteral("out of memory")});
    }
    // Names come from the folder and may hold anything, terminal escape sequences included.
    for (Failure& f : result.failures) {
        f.file = PrintableText(f.file);
        f.reason = PrintableText(f.reason);
    }
    // The workers' pictures and decoder buffers are freed by now, but the allocator keeps freed
    // memory in each worker's arena; the window lives on after a run, so it is handed back to the
    // system here, once per run.
    malloc_trim(0);
    return result;
}

}  // namespace galvista
