#pragma once

#include <QHash>
#include <QString>
#include <utility>
#include <vector>

#include "engine/RunPlan.h"
#include "engine/ThumbnailMaker.h"
#include "gallery/Failure.h"
#include "gallery/GalleryJob.h"
#include "gallery/ImageRecord.h"
#include "output/ThumbnailTarget.h"

namespace galvista {

/// The one place where a run's thumbnails take their names: it is handed each picture's result
/// in list order, on one thread, and decides what is published. Each thumbnail written under a
/// temporary name takes its own name here, so the workers never wait for the disk.
///
/// One file cannot be the thumbnail of two pictures: where pictures share a thumbnail name, the
/// later one made is published, and the earlier one is named in the failures; when the later one
/// fails, the earlier one's thumbnail is written at the end instead. When a thumbnail cannot be
/// written at all, no picture sharing its name is published.
///
/// Right before a thumbnail takes its name, what bears the name is looked at again (the plan
/// looked long before): a file of the user's stays and the picture is named in the failures
/// (WhyNotReplace). So does a thumbnail this run made under another name that the file system
/// takes for the same one (a case-insensitive card: th_a.jpg of a.jpg and th_A.jpg of A.gif).
/// A picture's web copy and twice-size thumbnail take their names with its thumbnail, by the
/// same rule; one that cannot is named in the failures and not linked. (Their names keep the
/// picture's whole name, so two pictures' copies never fold onto one name.)
class ThumbnailPublisher {
  public:
    /// plan: the run's plan, and pictures: the job's pictures by inode, both outliving the
    /// publisher; failures receives every failure, in the order met.
    ThumbnailPublisher(const GalleryJob& job, const std::vector<PlannedPicture>& plan,
                       const PictureFiles& pictures, std::vector<Failure>& failures);

    /// Takes picture i's result; i counts up from 0 without a gap (a stop may end it early).
    void Take(int i, MadeThumbnail made);

    /// Makes the new names durable, writes the thumbnails of pictures whose name's owner failed,
    /// and returns the records published, in list order; upToDate (when given) receives how
    /// many of them were already up to date. The plan is no longer read: it may be gone.
    std::vector<ImageRecord> Finish(int* upToDate = nullptr);

  private:
    struct Published {
        ImageRecord record;
        bool upToDate = false;
        bool published = true;  ///< false once it lost its name, or its file could not be written
    };

    const GalleryJob& m_job;
    const std::vector<PlannedPicture>& m_plan;
    std::vector<Failure>& m_failures;
    /// Every picture made, in list order.
    std::vector<Published> m_made;
    /// The picture (index into m_made) each thumbnail name publishes so far.
    QHash<QString, size_t> m_holder;
    /// Thumbnail names whose last successful picture has not written its file (the picture that
    /// owns the name failed or was never started): that picture and its encoded file, empty when
    /// the file on disk is already its thumbnail.
    QHash<QString, std::pair<size_t, QByteArray>> m_unwritten;
    bool m_committed = false;
    bool m_copiesCommitted = false;
    /// The pictures, by device and inode.
    const PictureFiles& m_pictures;
    /// The thumbnails this run published, by the picture their stamps name, with the name each
    /// took. A file system may give one file another inode under each spelling of its name
    /// (FUSE exFAT does), so the stamp is what tells the file again.
    QHash<QByteArray, QString> m_taken;

    /// Empty when a thumbnail may take thumbName now; otherwise why not.
    QString WhyNotTake(const QString& thumbName) const;
};

}  // namespace galvista
