#include "engine/GalleryRun.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <limits>
#include <new>
#include <thread>

#include <dirent.h>
#include <malloc.h>
#include <sys/resource.h>

#include "common/Printable.h"
#include "engine/OrderedPool.h"
#include "engine/PictureOrder.h"
#include "engine/RunPlan.h"
#include "engine/ThumbnailMaker.h"
#include "engine/ThumbnailPublisher.h"
#include "engine/WebCopies.h"
#include "gallery/FolderPath.h"
#include "gallery/Thumbnails.h"
#include "jpeg/CoefficientArrays.h"
#include "output/AtomicFile.h"
#include "output/FolderLock.h"
#include "output/HtmlWriter.h"
#include "output/PictureList.h"
#include "output/UnusedThumbnails.h"
#include "pictures/MemoryEstimate.h"
#include "pictures/PictureMetadata.h"

namespace galvista {

namespace {

/// How many files this process has open now: the entries of /proc/self/fd, less the one that
/// lists them. Without /proc, a guess on the safe side.
int OpenFileCount() {
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir) return 64;
    int count = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] != '.') ++count;
    }
    ::closedir(dir);
    return std::max(0, count - 1);
}

}  // namespace

int FilesLeftToOpen() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
        limit.rlim_cur > rlim_t(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return std::max(0, int(limit.rlim_cur) - OpenFileCount());
}

PoolLimits WorkerLimits(int wanted, int pictures, int filesLeft) {
    PoolLimits limits;
    limits.workers = std::clamp(wanted, 1, std::max(1, pictures));
    // Each thumbnail waiting to take its name holds an open file.
    limits.lookahead = 64 + 2 * limits.workers;
    // A picture in progress holds its source and its thumbnail's temporary file; one made and
    // waiting holds the temporary file; the calling thread needs a few besides for the commits
    // and the pages. Past what the system allows (ulimit -n), a run would fail pictures with
    // "Too many open files" that a smaller one publishes.
    constexpr int kReserved = 16;
    const qint64 room = qint64(filesLeft) - kReserved;
    if (qint64(limits.lookahead) + limits.workers > room) {
        limits.workers = int(std::clamp<qint64>(room / 3, 1, limits.workers));
        limits.lookahead = int(std::max<qint64>(1, room - limits.workers));
    }
    return limits;
}

int PagesFor(int imageCount, int rows, int columns) {
    const int perPage = std::max(1, rows * columns);
    return std::max(1, (imageCount + perPage - 1) / perPage);
}

std::vector<ImageRecord> ProcessImages(const GalleryJob& job, const ProgressCallback& progress,
                                       std::vector<Failure>& failures,
                                       const std::atomic<bool>* cancel, qint64* peakBytes,
                                       int* upToDate) {
    if (upToDate) *upToDate = 0;
    const int n = int(job.names.size());
    if (n == 0) return {};
    const PictureFiles pictures(job.folder, job.names);
    std::vector<PlannedPicture> plan = PlanRun(job, pictures, cancel);
    ThumbnailPublisher publisher(job, plan, pictures, failures);

    // Only the pictures with something to read go to the workers; a picture the plan settled
    // (up to date, or refused) is handed on in its turn from here, without a trip through the
    // pool: a folder of thousands published again is mostly those.
    const bool describe = job.caption == GalleryJob::Caption::Description;
    std::vector<int> work;
    for (int i = 0; i < int(plan.size()); ++i) {
        const PlannedPicture& p = plan[size_t(i)];
        if (p.needsWork() || (describe && p.upToDate)) work.push_back(i);
    }
    const int hardware = int(std::max(1u, std::thread::hardware_concurrency()));
    PoolLimits limits =
        WorkerLimits(job.workers > 0 ? job.workers : hardware, int(work.size()), FilesLeftToOpen());
    limits.budget = job.memoryBudget > 0 ? job.memoryBudget : kDefaultMemoryBudget;
    // A web copy or twice-size thumbnail decodes the picture at its own, larger size.
    const int copySide =
        std::max(job.webSize, job.hidpi ? 2 * std::max(job.maxWidth, job.maxHeight) : 0);
    const QSize box(std::max(job.maxWidth, copySide), std::max(job.maxHeight, copySide));
    // A picture the plan settled costs nothing; one whose header cannot be read is left to the
    // decoder to say why.
    auto cost = [&](int k) -> qint64 {
        const PlannedPicture& p = plan[size_t(work[size_t(k)])];
        if (!p.needsWork()) return 0;
        try {
            return EstimatePictureBytes(InFolder(job.folder, p.name), box);
        } catch (...) {
            return limits.budget;  // whatever went wrong, the picture runs alone
        }
    };
    auto make = [&](int k) {
        const PlannedPicture& p = plan[size_t(work[size_t(k)])];
        MadeThumbnail made = p.needsWork() ? MakeThumbnail(job, p) : SettledByPlan(p);
        // The caption does not change the thumbnail: read whether or not that is up to date.
        if (made.record && describe)
            made.record->Caption = ReadPictureMetadata(InFolder(job.folder, p.name)).description;
        return made;
    };
    int next = 0;  // the next picture of the plan to hand on
    auto deliver = [&](int i, MadeThumbnail&& made) {
        publisher.Take(i, std::move(made));
        next = i + 1;
        if (progress) progress(RunPhase::Images, next, n);
    };
    auto settleUpTo = [&](int end) {
        while (next < end) deliver(next, SettledByPlan(plan[size_t(next)]));
    };
    // A stop during the plan leaves it short: nothing beyond it is made.
    const PoolStats stats = RunOrdered<CoefficientReuse>(
        int(work.size()), limits, cancel, cost, make, [&](int k, MadeThumbnail&& made) {
            settleUpTo(work[size_t(k)]);
            deliver(work[size_t(k)], std::move(made));
        });
    if (!(cancel && cancel->load())) settleUpTo(int(plan.size()));
    if (peakBytes) *peakBytes = stats.peakCost;
    // Every picture is handed on: the plan, a good part of a large run's memory, is not needed
    // while the records are gathered. (Assigning {} would keep its buffer: swapped out, it goes.)
    std::vector<PlannedPicture>().swap(plan);
    return publisher.Finish(upToDate);
}

namespace {

RunResult RunLocked(const GalleryJob& job, const ProgressCallback& progress,
                    const std::atomic<bool>* cancel) {
    RunResult result;
    if (job.prefix.isEmpty() || job.prefix.contains(u'/') || job.prefix.contains(QChar(0))) {
        // The prefix is part of every thumbnail's file name; a "/" would put files elsewhere.
        result.failures.push_back({job.prefix,
                                   QStringLiteral("the prefix must be a plain part of a file name"),
                                   FailureKind::Folder});
        return result;
    }
    // Two runs writing one folder at once would leave pages that describe the other's thumbnails.
    FolderLock lock;
    QString error;
    if (!lock.TryLock(job.folder, &error)) {
        result.failures.push_back({job.folder, error, FailureKind::Folder});
        return result;
    }
    // A folder the run cannot write in is said once, before any picture is read.
    if (!ProbeFolder(job.folder, &error)) {
        result.failures.push_back(
            {job.folder,
             QStringLiteral("cannot write in this folder: %1; nothing was published").arg(error)});
        result.folderUnwritable = true;
        return result;
    }
    RemoveLeftTemporaries(job.folder);
    const bool copies = job.webSize > 0 || job.hidpi;
    if (copies && !MakeWebFolder(job.folder, &error)) {
        result.failures.push_back({QLatin1String(kWebFolder), error});
        return result;
    }
    if (QFileInfo(InFolder(job.folder, QLatin1String(kWebFolder))).isDir())
        RemoveLeftTemporaries(InFolder(job.folder, QLatin1String(kWebFolder)));
    if (job.wholeFolder) {
        // Pictures whose names no list can show cannot be chosen, so they are not published.
        for (const QString& name : UndecodableNames(job.folder, job.formats))
            result.failures.push_back(
                {name, QStringLiteral("the name is not valid UTF-8; rename it to publish it"),
                 FailureKind::Unreadable});
    }
    result.failures.insert(result.failures.end(), job.unlisted.begin(), job.unlisted.end());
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
    const size_t failedBefore = result.failures.size();
    result.pagesWritten = CreateHTML(run, result.Images, pageCount, progress, result.failures,
                                     &result.pagesUnchanged);
    const bool pagesInPlace = result.failures.size() == failedBefore;
    // Pages beyond the new last one would still link pictures no longer published; but while a
    // page of the new gallery could not be written, the earlier one of that number is still
    // there, and its links (its Last above all) lead to those pages: they stay until a run puts
    // every page in place.
    if (pagesInPlace)
        result.pagesRemoved = RemoveStalePages(job.folder, pageCount, result.failures);
    // Our own thumbnails that the new gallery does not show would pile up with every change of
    // the folder or the prefix. Only once every page is in place: a page that could not be
    // written may still be the old one, linking them. The thumbnail names of every picture of
    // the job are kept, published or not this time.
    if (pagesInPlace && !job.keepUnused) {
        // The pictures themselves are kept too: the listing found them not to be ours, and a
        // folder of thousands of them is not opened a second time to find that again.
        QSet<QString> used(job.names.begin(), job.names.end());
        for (const QString& name : job.names) used.insert(ThumbnailName(job.prefix, name));
        result.thumbnailsRemoved = RemoveUnusedThumbnails(job.folder, used, result.failures);
        // The same for the copies in "web": a published picture keeps the ones its thumbnail
        // links (a picture now small enough, or a run without the option, links none), one not
        // published this time all of its own.
        QSet<QString> usedCopies;
        QSet<QString> published;
        for (const ImageRecord& r : result.Images) {
            published.insert(r.FileName);
            if (!r.Link.isEmpty()) usedCopies.insert(r.Link);
            if (!r.Thumb2x.isEmpty()) usedCopies.insert(r.Thumb2x);
        }
        for (const QString& name : job.names) {
            if (published.contains(name)) continue;
            usedCopies.insert(WebCopyName(name));
            usedCopies.insert(Thumb2xName(name));
        }
        result.copiesRemoved = RemoveUnusedCopies(job.folder, usedCopies, result.failures);
    }
    return result;
}

}  // namespace

RunResult RunGallery(const GalleryJob& job, const ProgressCallback& progress,
                     const std::atomic<bool>* cancel) {
    RunResult result;
    try {
        result = RunLocked(job, progress, cancel);
    } catch (const std::bad_alloc&) {
        result.failures.push_back(
            {job.folder, QStringLiteral("out of memory"), FailureKind::Folder});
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
