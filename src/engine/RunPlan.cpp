#include "engine/RunPlan.h"

#include <QHash>
#include <QSet>

#include "gallery/Thumbnails.h"

namespace galvista {

std::vector<PlannedPicture> PlanNames(const GalleryJob& job) {
    const int n = int(job.names.size());
    std::vector<PlannedPicture> plan(static_cast<size_t>(n));
    const QSet<QString> listed(job.names.begin(), job.names.end());
    QHash<QString, int> lastWithName;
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
            p.refused = Failure{p.name, QStringLiteral("not a file name of the folder")};
        }
    }
    return plan;
}

std::vector<PlannedPicture> PlanRun(const GalleryJob& job, const std::atomic<bool>* cancel) {
    std::vector<PlannedPicture> plan = PlanNames(job);
    for (size_t i = 0; i < plan.size(); ++i) {
        if (cancel && cancel->load()) {
            plan.resize(i);
            break;
        }
        PlannedPicture& p = plan[i];
        if (p.refused) continue;
        const std::optional<SourceIdentity> source = IdentifySource(job.folder, p.name);
        if (!source) {
            p.refused = Failure{p.name, QStringLiteral("no such file")};
            continue;
        }
        p.source = *source;
        p.stamp = ThumbnailStamp(p.source, job);
        if (job.force) continue;
        // A whole thumbnail made from this very picture with these settings holds the bytes this
        // run would write; the page takes its size from the file itself.
        const ThumbnailHeader existing = ReadThumbnailHeader(InFolder(job.folder, p.thumbName));
        if (existing.stamp == p.stamp && existing.complete && existing.size.isValid() &&
            existing.size.width() <= INT16_MAX && existing.size.height() <= INT16_MAX) {
            p.upToDate =
                ImageRecord{int16_t(existing.size.width()), int16_t(existing.size.height()), p.name,
                            FormatFileSize(p.source.size)};
            // Only a thumbnail to be written needs its stamp: a folder of tens of thousands of
            // pictures would otherwise keep one for each.
            p.stamp = QByteArray();
        }
    }
    return plan;
}

}  // namespace galvista
