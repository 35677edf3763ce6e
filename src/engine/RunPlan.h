#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include "gallery/Failure.h"
#include "gallery/GalleryJob.h"
#include "gallery/ImageRecord.h"
#include "output/ThumbnailStamp.h"
#include "output/ThumbnailTarget.h"

namespace galvista {

/// An optional value kept apart: a field that most entries of a list of tens of thousands leave
/// empty costs a pointer in each, not the value's size.
template <typename T>
class Boxed {
  public:
    Boxed() = default;
    Boxed(T value) : value_(std::make_unique<T>(std::move(value))) {}
    bool has_value() const { return value_ != nullptr; }
    explicit operator bool() const { return has_value(); }
    const T& operator*() const { return *value_; }
    T& operator*() { return *value_; }
    const T* operator->() const { return value_.get(); }
    T* operator->() { return value_.get(); }

  private:
    std::unique_ptr<T> value_;
};

/// What the plan decides about a picture's web copy (job.webSize) and twice-size thumbnail
/// (job.hidpi).
struct PlannedCopies {
    /// The copy's name and stamp; wantsWebCopy when the picture is larger than the size (from
    /// its header), and webCopyUpToDate when the copy on disk was made from this very picture
    /// with these settings.
    QString webName;
    QByteArray webStamp;
    bool wantsWebCopy = false;
    bool webCopyUpToDate = false;
    /// The twice-size thumbnail's name and stamp; wants2x unless the picture plainly has no more
    /// pixels than its thumbnail (the maker decides the rest), up2x when the file on disk is up
    /// to date.
    QString name2x;
    QByteArray stamp2x;
    bool wants2x = false;
    bool upToDate2x = false;
};

/// What a run decides about one picture before any picture is read.
struct PlannedPicture {
    QString name;       ///< the picture's file name, as listed
    QString thumbName;  ///< its thumbnail's file name
    /// This picture writes the thumbnail file: the last of the pictures whose thumbnails share
    /// its name. An earlier one keeps its encoded thumbnail instead, in case that one fails.
    bool ownsThumbName = true;
    /// Set when the picture is refused before any work; it is then not made.
    Boxed<Failure> refused;
    /// The picture as it was when planned, and the stamp its thumbnail carries. Taken before the
    /// picture is read: a change made while it is read shows as a change the next time, never
    /// the other way round. The stamp is dropped once the thumbnail is found up to date.
    SourceIdentity source;
    QByteArray stamp;
    /// Set when the thumbnail on disk was made from this very picture with these settings (and
    /// the job does not force): its size, read from the file itself. It is not made again. (Its
    /// record is made when it is handed on: a plan of tens of thousands keeps no record each.)
    std::optional<QSize> upToDate;
    /// Set when the job makes web copies or twice-size thumbnails and the picture is not refused.
    Boxed<PlannedCopies> copies;

    bool wantsWebCopy() const { return copies && copies->wantsWebCopy; }
    bool wants2x() const { return copies && copies->wants2x; }

    /// Whether the picture has to be decoded and its thumbnail (or a copy) made.
    bool needsWork() const {
        return !refused && (!upToDate || (wantsWebCopy() && !copies->webCopyUpToDate) ||
                            (wants2x() && !copies->upToDate2x));
    }
};

/// The naming part of the plan, from the job alone (no file is looked at): each picture's
/// thumbnail name, which picture owns a name that several share (the last in list order), and
/// the pictures refused for their names (one that is no file name of the folder, one whose
/// thumbnail would be written over a picture of the list).
std::vector<PlannedPicture> PlanNames(const GalleryJob& job);

/// The whole plan, one entry per name of job.names in order: PlanNames, then each picture's
/// identity (refused when it is no file), whether its thumbnail may take its name (refused when
/// a file of the user's bears it, see WhyNotReplace), its stamp and whether its thumbnail is up
/// to date.
/// Decided up front so that what is published does not depend on which worker finishes first.
/// When cancel becomes true it stops early; the plan is then shorter than the list.
std::vector<PlannedPicture> PlanRun(const GalleryJob& job,
                                    const std::atomic<bool>* cancel = nullptr);
/// The same with the job's pictures already found by inode (the run shares them with its
/// publisher).
std::vector<PlannedPicture> PlanRun(const GalleryJob& job, const PictureFiles& pictures,
                                    const std::atomic<bool>* cancel = nullptr);

}  // namespace galvista
