#include "engine/RunPlan.h"

#include <QHash>
#include <QSet>

#include <memory>
#include <system_error>
#include <thread>

#include "engine/WebCopies.h"
#include "gallery/FolderPath.h"
#include "gallery/Formats.h"
#include "gallery/Thumbnails.h"
#include "output/ContentNote.h"
#include "output/ThumbnailTarget.h"

namespace galvista {

std::vector<PlannedPicture> PlanNames(const GalleryJob& job) {
    const int n = int(job.names.size());
    std::vector<PlannedPicture> plan(static_cast<size_t>(n));
    const QSet<QString> listed(job.names.begin(), job.names.end());
    QHash<QString, int> lastWithName;
    lastWithName.reserve(n);
    for (int i = 0; i < n; ++i) {
        PlannedPicture& p = plan[size_t(i)];
        p.name = job.names[i];
        p.thumbName = ThumbnailName(job.prefix, p.name);
        lastWithName[p.thumbName] = i;
    }
    for (int i = 0; i < n; ++i) {
        PlannedPicture& p = plan[size_t(i)];
        p.ownsThumbName = lastWithName.value(p.thumbName) == i;
        if (listed.contains(p.thumbName)) {
            p.refused = Failure{p.name, QStringLiteral("its thumbnail %1 is one of the pictures "
                                                       "being published and is not written over")
                                            .arg(p.thumbName)};
        } else if (p.name.isEmpty() || p.name.contains(u'/')) {
            p.refused = Failure{p.name, QStringLiteral("not a file name of the folder"),
                                FailureKind::Unreadable};
        } else if (DecoderFormat(p.name) == u"heic" && job.webSize <= 0) {
            p.refused = Failure{p.name,
                                QStringLiteral("most browsers cannot show a HEIC picture: it is "
                                               "published only with web-size copies "
                                               "(--web-size)"),
                                FailureKind::Unreadable};
        }
    }
    return plan;
}

namespace {

// A copy on disk made from this very picture with these settings.
bool CopyUpToDate(const GalleryJob& job, const QString& name, const QByteArray& stamp) {
    if (job.force) return false;
    const ThumbnailHeader existing = ReadThumbnailHeader(InFolder(job.folder, name));
    return existing.stamp == stamp && existing.complete && existing.size.isValid();
}

bool IsHeic(const QString& name) {
    return DecoderFormat(name) == u"heic";
}

void PlanCopies(const GalleryJob& job, PlannedPicture& p) {
    if (job.webSize <= 0 && !job.hidpi) return;
    p.copies = PlannedCopies{};
    PlannedCopies& c = *p.copies;
    if (job.webSize > 0) {
        c.webName = WebCopyName(p.name);
        c.webStamp = WebCopyStamp(p.source, job);
        c.webCopyUpToDate = CopyUpToDate(job, c.webName, c.webStamp);
    }
    if (job.hidpi) {
        c.name2x = Thumb2xName(p.name);
        c.stamp2x = Thumb2xStamp(p.source, job);
        c.upToDate2x = CopyUpToDate(job, c.name2x, c.stamp2x);
    }
    // What is up to date is used as it is; otherwise the header says whether a copy is due.
    if ((job.webSize > 0 && !c.webCopyUpToDate) || (job.hidpi && !c.upToDate2x)) {
        const QSize size = PictureHeaderSize(InFolder(job.folder, p.name));
        const int longer = std::max(size.width(), size.height());
        // An unknown size is found out by decoding.
        // Most browsers cannot show a HEIC picture: it always gets its copy.
        c.wantsWebCopy = job.webSize > 0 && (c.webCopyUpToDate || size.isEmpty() ||
                                             longer > job.webSize || IsHeic(p.name));
        c.wants2x = job.hidpi && (c.upToDate2x || size.isEmpty() ||
                                  longer > std::min(job.maxWidth, job.maxHeight));
    } else {
        c.wantsWebCopy = job.webSize > 0;
        c.wants2x = job.hidpi;
    }
}

/// A picture's identity, its stamp and whether its thumbnail on disk is up to date.
void CheckPicture(const GalleryJob& job, const PictureFiles& pictures, ChangeTimeTrust& trust,
                  PlannedPicture& p) {
    if (p.refused) return;
    // A file of the user's under the thumbnail's name stays: the picture is not made. What
    // bears the name is read once, for that, for whether it is up to date, and for its note of
    // the picture's content, which spares reading the picture while the note holds.
    ThumbnailHeader existing;
    const QString refusal =
        WhyNotReplace(job.folder, p.thumbName, pictures, nullptr, true, &existing);
    QString why;
    const std::optional<SourceIdentity> source =
        IdentifySource(job.folder, p.name, existing.note, trust, &why);
    if (!source) {
        p.refused = Failure{p.name, why, FailureKind::Unreadable};
        return;
    }
    // The listing leaves them out; one chosen all the same (the file replaced since, or named
    // by hand) is never published as a picture, nor made a thumbnail of.
    if (source->ownThumbnail) {
        p.refused = Failure{p.name, QStringLiteral("a thumbnail of an earlier run, not a picture"),
                            FailureKind::Unreadable};
        return;
    }
    if (!refusal.isEmpty()) {
        p.refused = Failure{p.name, refusal, FailureKind::Unwritten};
        return;
    }
    p.source = *source;
    p.stamp = ThumbnailStamp(p.source, job);
    PlanCopies(job, p);
    if (job.force) return;
    // A whole thumbnail made from this very picture with these settings holds the bytes this
    // run would write; the page takes its size from the file itself.
    if (existing.stamp == p.stamp && existing.complete && existing.size.isValid() &&
        existing.size.width() <= INT16_MAX && existing.size.height() <= INT16_MAX) {
        p.upToDate = existing.size;
        // A thumbnail kept without a note, or with one that no longer holds, gets this one.
        if (const QByteArray note = ContentNote(p.source); note != existing.note)
            NoteContent(InFolder(job.folder, p.thumbName), p.stamp, note);
        // Only a thumbnail to be written needs its stamp and the content hash: a folder of tens
        // of thousands of pictures would otherwise keep them for each. (One whose copies are due is
        // written again with them.)
        if (!p.needsWork()) {
            p.stamp = QByteArray();
            p.source.content = QByteArray();
        }
    }
}

/// The threads that check a large list's pictures: the checks are a stat and a few small reads
/// each, so a cold disk is given several at once and a warm one every core.
constexpr size_t kCheckers = 4;

}  // namespace

std::vector<PlannedPicture> PlanRun(const GalleryJob& job, const std::atomic<bool>* cancel) {
    return PlanRun(job, PictureFiles(job.folder, job.names), cancel);
}

std::vector<PlannedPicture> PlanRun(const GalleryJob& job, const PictureFiles& pictures,
                                    const std::atomic<bool>* cancel) {
    std::vector<PlannedPicture> plan = PlanNames(job);
    const size_t n = plan.size();
    std::unique_ptr<std::atomic<bool>[]> done(new std::atomic<bool>[n]);
    for (size_t i = 0; i < n; ++i) done[i].store(false, std::memory_order_relaxed);
    std::atomic<size_t> next{0};
    ChangeTimeTrust trust;
    auto check = [&] {
        for (size_t i; !(cancel && cancel->load()) && (i = next.fetch_add(1)) < n;) {
            CheckPicture(job, pictures, trust, plan[i]);
            done[i].store(true, std::memory_order_release);
        }
    };
    std::vector<std::thread> checkers;
    try {
        for (size_t t = 1; t < std::min(kCheckers, n / 64 + 1); ++t) checkers.emplace_back(check);
    } catch (const std::system_error&) {
        // The system gives no more threads: the ones started, and this one, do the checks.
    }
    check();
    for (std::thread& t : checkers) t.join();
    // A stop leaves the plan short: it ends before the first picture not checked.
    for (size_t i = 0; i < n; ++i) {
        if (!done[i].load(std::memory_order_acquire)) {
            plan.resize(i);
            break;
        }
    }
    return plan;
}

}  // namespace galvista
