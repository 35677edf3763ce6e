#pragma once

#include <atomic>
#include <vector>

#include "engine/OrderedPool.h"
#include "gallery/Failure.h"
#include "gallery/GalleryJob.h"
#include "gallery/ImageRecord.h"
#include "gallery/RunProgress.h"

namespace galvista {

/// What a run produced.
struct RunResult {
    /// One record per thumbnail written, in list order. A picture that failed is not here.
    std::vector<ImageRecord> Images;
    /// Every picture or page that could not be made, in the order met.
    std::vector<Failure> failures;
    /// Of Images: the thumbnails written, and those already up to date (left untouched).
    int thumbnailsWritten = 0;
    int thumbnailsUpToDate = 0;
    /// Pages written, pages already holding their bytes (left untouched), and pages of an
    /// earlier, larger gallery removed.
    int pagesWritten = 0;
    int pagesUnchanged = 0;
    int pagesRemoved = 0;
    /// Thumbnails of an earlier run that no page of the new gallery shows, removed with its pages.
    int thumbnailsRemoved = 0;
    /// The same for the web copies and twice-size thumbnails in the sub-folder "web".
    int copiesRemoved = 0;
    bool cancelled = false;
    /// The folder could not be written in at all (found before any work): the one failure says
    /// why, and nothing was read or written.
    bool folderUnwritable = false;
    /// The most memory, as estimated from the pictures' headers, that the pictures in progress
    /// took at once; it stays within the job's budget unless one picture alone needs more.
    qint64 peakEstimatedBytes = 0;
};

/// How many more files this process may open now: the soft RLIMIT_NOFILE (ulimit -n) less the
/// files open; INT_MAX when there is no limit.
int FilesLeftToOpen();

/// The pool's workers and lookahead for `wanted` workers over `pictures` pictures when
/// `filesLeft` more files may be opened: as many workers as wanted (at most one a picture) and a
/// lookahead of 64 + 2 per worker, both cut down, to one worker at the least, so that the files
/// they may hold at once stay within filesLeft. The budget is left unset.
PoolLimits WorkerLimits(int wanted, int pictures, int filesLeft);

/// The number of pages that hold imageCount images at rows x columns per page (at least 1).
int PagesFor(int imageCount, int rows, int columns);

/// Makes a thumbnail for every name of job.names (in that order) on job.workers threads (one
/// per core when 0) and returns the records of those published, in list order. A thumbnail that
/// already carries the stamp of this picture (same name, length and modification time) and of
/// these settings is kept as it is, unless job.force; upToDate (when given) receives how many.
/// A picture that cannot be read, decoded or written is skipped and added to failures; so is one
/// whose thumbnail name is itself one of job.names (it would be written over). Where two pictures
/// give the same thumbnail name, the file holds the thumbnail of the later one that was made,
/// and the other is added to failures naming the clash; when that file cannot be written, no
/// picture sharing the name is published.
///
/// Pictures start in list order as the memory their headers promise fits job.memoryBudget beside
/// the pictures in progress; one whose estimate is more than the whole budget runs alone, and the
/// decoder refuses it before any work when its decode would take more (the budget caps one
/// picture too). A picture whose data is damaged where its decode read it is published and named
/// in failures all the same (DecodedPicture::damage). A worker that
/// fails (out of memory included) fails its picture only, and the run makes do with the threads
/// the system gives. Each thumbnail is complete under a temporary name before it takes its own,
/// which happens on the calling thread, in list order; peakBytes (when given) receives the
/// highest estimate in progress at once.
///
/// progress(RunPhase::Images, i, N) is called for i = 1..N in order, on the calling thread, as
/// each picture is finished. When cancel becomes true no further picture is started or reported;
/// the ones in progress are finished and their files removed, so each file is complete or
/// absent, and exactly the pictures reported have their thumbnails.
std::vector<ImageRecord> ProcessImages(const GalleryJob& job, const ProgressCallback& progress,
                                       std::vector<Failure>& failures,
                                       const std::atomic<bool>* cancel = nullptr,
                                       qint64* peakBytes = nullptr, int* upToDate = nullptr);

/// The whole of Finish: under the folder's lock (a second run on the folder is refused with a
/// failure), a folder it cannot write in refused with one failure before any work (ProbeFolder),
/// with temporary files a killed run left removed, ProcessImages, then (when job.html)
/// CreateHTML over the thumbnails published; once every page is in place, RemoveStalePages
/// beyond its page count and, unless job.keepUnused, RemoveUnusedThumbnails of the program's own
/// thumbnails that belong to no picture of the job. While a page could not be written the earlier
/// one of its number stays and may link them, so nothing is removed; a run without pages, or that
/// published no picture, writes no page and removes nothing: the earlier gallery stays whole. A
/// stop ends the run before the pages when it comes while pictures are made; once the pages are
/// being written they are all written. The page count is job.pageCount when every picture made it
/// and it is positive, otherwise the count that holds the thumbnails published; no page is written
/// when none was. Blocks; call it from a worker thread to keep a window painted. Progress comes on
/// the calling thread, as above.
RunResult RunGallery(const GalleryJob& job, const ProgressCallback& progress = {},
                     const std::atomic<bool>* cancel = nullptr);

/// A run as an object: set it up, start run() on a worker thread, cancel() from any thread.
class GalleryRun {
  public:
    explicit GalleryRun(GalleryJob job, ProgressCallback progress = {})
        : m_job(std::move(job)), m_progress(std::move(progress)) {}

    RunResult run() { return RunGallery(m_job, m_progress, &m_cancel); }
    void cancel() { m_cancel.store(true); }
    bool cancelled() const { return m_cancel.load(); }

  private:
    GalleryJob m_job;
    ProgressCallback m_progress;
    std::atomic<bool> m_cancel{false};
};

}  // namespace galvista
