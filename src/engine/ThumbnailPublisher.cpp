#include "engine/ThumbnailPublisher.h"

#include "output/AtomicFile.h"

namespace galvista {

ThumbnailPublisher::ThumbnailPublisher(const GalleryJob& job,
                                       const std::vector<PlannedPicture>& plan,
                                       std::vector<Failure>& failures)
    : m_job(job), m_plan(plan), m_failures(failures) {
    // One entry a picture at most: grown by doubling it would keep up to twice that.
    m_made.reserve(plan.size());
}

void ThumbnailPublisher::Take(int i, MadeThumbnail made) {
    const PlannedPicture& planned = m_plan[size_t(i)];
    const QString& thumbName = planned.thumbName;
    if (made.record && made.staged.staged()) {
        QString error;
        m_committed = true;
        if (!made.staged.Commit(&error)) {
            made.failure = Failure{made.record->FileName,
                                   QStringLiteral("cannot write %1: %2").arg(thumbName, error)};
            made.record.reset();
        }
    }
    if (made.record) {
        // The page must never state the other picture's size for this file.
        if (const auto h = m_holder.constFind(thumbName); h != m_holder.cend()) {
            Published& earlier = m_made[*h];
            earlier.published = false;
            m_failures.push_back({earlier.record.FileName,
                                  QStringLiteral("its thumbnail name %1 is also that of %2, which "
                                                 "is published instead")
                                      .arg(thumbName, planned.name)});
        }
        m_holder.insert(thumbName, m_made.size());
        m_made.push_back({std::move(*made.record), made.upToDate});
        if (planned.ownsThumbName)
            m_unwritten.remove(thumbName);
        else
            m_unwritten.insert(thumbName, {m_made.size() - 1, std::move(made.deferredJpeg)});
    }
    if (made.failure) m_failures.push_back(std::move(*made.failure));
}

std::vector<ImageRecord> ThumbnailPublisher::Finish(int* upToDate) {
    // The new names survive a crash only once the folder itself is on disk.
    QString syncError;
    if (m_committed && !SyncFolder(m_job.folder, &syncError)) {
        m_failures.push_back(
            {m_job.folder, QStringLiteral("cannot sync the folder: ") + syncError});
    }
    // No record may link to a thumbnail that is missing or left from an earlier run.
    for (auto it = m_unwritten.cbegin(); it != m_unwritten.cend(); ++it) {
        const auto& [index, jpeg] = it.value();
        if (jpeg.isEmpty()) continue;  // the file on disk is already this picture's thumbnail
        QString error;
        if (!WriteFileAtomically(InFolder(m_job.folder, it.key()), jpeg, &error)) {
            m_failures.push_back({m_made[index].record.FileName,
                                  QStringLiteral("cannot write %1: %2").arg(it.key(), error)});
            m_made[index].published = false;
        }
    }
    std::vector<ImageRecord> images;
    int kept = 0;
    for (Published& m : m_made) {
        if (!m.published) continue;
        kept += m.upToDate ? 1 : 0;
        images.push_back(std::move(m.record));
    }
    if (upToDate) *upToDate = kept;
    return images;
}

}  // namespace galvista
