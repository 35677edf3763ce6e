#include "engine/ThumbnailPublisher.h"

#include "engine/WebCopies.h"
#include "gallery/Failure.h"
#include "gallery/FolderPath.h"
#include "gallery/Formats.h"
#include "output/AtomicFile.h"

namespace galvista {

ThumbnailPublisher::ThumbnailPublisher(const GalleryJob& job,
                                       const std::vector<PlannedPicture>& plan,
                                       const PictureFiles& pictures, std::vector<Failure>& failures)
    : m_job(job), m_plan(plan), m_failures(failures), m_pictures(pictures) {
    // One entry a picture at most: grown by doubling it would keep up to twice that.
    m_made.reserve(plan.size());
    // Grown a doubling at a time, each would be built again some fifteen times for 20,000.
    m_holder.reserve(qsizetype(plan.size()));
    m_taken.reserve(qsizetype(plan.size()));
}

QString ThumbnailPublisher::WhyNotTake(const QString& thumbName) const {
    QByteArray stamp;
    if (QString refusal = WhyNotReplace(m_job.folder, thumbName, m_pictures, &stamp);
        !refusal.isEmpty())
        return refusal;
    // The name leads to a thumbnail this run published under another name: the two names are
    // one file here (a case-insensitive card: th_a.jpg of a.jpg and th_A.jpg of A.gif).
    const auto taken = m_taken.constFind(StampedSource(stamp));
    if (!stamp.isEmpty() && taken != m_taken.cend() && *taken != thumbName) {
        return QStringLiteral(
                   "its thumbnail %1 is the same file as %2 on this file system (the "
                   "names differ only in case); rename one of the pictures")
            .arg(thumbName, *taken);
    }
    return {};
}

void ThumbnailPublisher::Take(int i, MadeThumbnail made) {
    const PlannedPicture& planned = m_plan[size_t(i)];
    const QString& thumbName = planned.thumbName;
    if (made.record && made.staged.staged()) {
        QString error;
        if (const QString refusal = WhyNotTake(thumbName); !refusal.isEmpty()) {
            // The staged file goes with `made`.
            made.failure = Failure{made.record->FileName, refusal};
            made.record.reset();
        } else {
            m_committed = true;
            if (!made.staged.Commit(&error)) {
                made.failure = Failure{made.record->FileName,
                                       QStringLiteral("cannot write %1: %2").arg(thumbName, error)};
                made.record.reset();
            }
        }
    }
    if (made.record && (made.upToDate || planned.ownsThumbName))
        m_taken.insert(StampSourceName(planned.name), thumbName);
    if (made.record) {
        // The copies take their names with the thumbnail, by the same rule; one that cannot is
        // not linked (the staged file goes with `made`).
        for (auto& [copyName, staged] : made.copies) {
            QString error = WhyNotReplace(m_job.folder, copyName, m_pictures, nullptr, false);
            if (error.isEmpty()) {
                m_copiesCommitted = true;
                if (staged.Commit(&error)) continue;
                error = QStringLiteral("cannot write %1: %2").arg(copyName, error);
            }
            m_failures.push_back({made.record->FileName, error});
            if (made.record->Thumb2x == copyName) made.record->Thumb2x.clear();
            if (made.record->Link == copyName) made.record->Link.clear();
        }
        made.copies.clear();
        // Most browsers cannot show a HEIC picture: without its copy it is not published.
        if (m_job.webSize > 0 && made.record->Link.isEmpty() &&
            DecoderFormat(planned.name) == u"heic")
            made.record.reset();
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
    if (m_copiesCommitted &&
        !SyncFolder(InFolder(m_job.folder, QLatin1String(kWebFolder)), &syncError)) {
        m_failures.push_back(
            {m_job.folder, QStringLiteral("cannot sync the folder web: ") + syncError});
    }
    // No record may link to a thumbnail that is missing or left from an earlier run.
    for (auto it = m_unwritten.cbegin(); it != m_unwritten.cend(); ++it) {
        const auto& [index, jpeg] = it.value();
        if (jpeg.isEmpty()) continue;  // the file on disk is already this picture's thumbnail
        QString error = WhyNotTake(it.key());
        if (error.isEmpty() && !WriteFileAtomically(InFolder(m_job.folder, it.key()), jpeg, &error))
            error = QStringLiteral("cannot write %1: %2").arg(it.key(), error);
        if (!error.isEmpty()) {
            m_failures.push_back({m_made[index].record.FileName, error});
            m_made[index].published = false;
        } else {
            m_taken.insert(StampSourceName(m_made[index].record.FileName), it.key());
        }
    }
    std::vector<ImageRecord> images;
    // Reserved once: grown by doubling, a gallery of tens of thousands would hold up to three
    // times its records at once.
    images.reserve(m_made.size());
    int kept = 0;
    for (Published& m : m_made) {
        if (!m.published) continue;
        kept += m.upToDate ? 1 : 0;
        images.push_back(std::move(m.record));
    }
    std::vector<Published>().swap(m_made);  // its buffer goes too, as `= {}` would keep it
    if (upToDate) *upToDate = kept;
    return images;
}

}  // namespace galvista
