#include "engine/ThumbnailMaker.h"

#include <exception>
#include <new>

#include "gallery/Thumbnails.h"
#include "imaging/ColourProfile.h"
#include "imaging/DIBSection.h"
#include "imaging/IntelJPEGLibrary.h"
#include "imaging/Resample.h"
#include "output/ThumbnailStamp.h"
#include "pictures/PictureDecoder.h"

namespace galvista {

namespace {

MadeThumbnail Failed(const QString& name, const QString& reason,
                     FailureKind kind = FailureKind::Unwritten) {
    MadeThumbnail made;
    made.failure = Failure{name, reason, kind};
    return made;
}

MadeThumbnail Make(const GalleryJob& job, const PlannedPicture& planned) {
    const QString& name = planned.name;
    const QString& thumbName = planned.thumbName;
    const QSize box(job.maxWidth, job.maxHeight);
    const DecodedPicture picture = DecodePicture(
        InFolder(job.folder, name), [&](QSize full) { return ThumbnailDecodeRequest(box, full); },
        job.memoryBudget > 0 ? job.memoryBudget : kDefaultMemoryBudget);
    if (!picture.ok()) return Failed(name, picture.error, FailureKind::Unreadable);
    int16_t thumbWidth = 1, thumbHeight = 1;
    GetActualXY(int16_t(job.maxWidth), int16_t(job.maxHeight), picture.fullSize.width(),
                picture.fullSize.height(), thumbWidth, thumbHeight);
    QImage thumb;
    CreateThumb(thumbWidth, thumbHeight, picture.image, thumb, picture.area);
    if (thumb.isNull()) return Failed(name, QStringLiteral("out of memory"));
    // Thumbnails are untagged, which browsers take as sRGB; converted at thumbnail size.
    ConvertToSRGB(thumb, picture.iccProfile);
    cDIBSection dib;
    dib.CreateFromPicture(thumb);
    QString error;
    QByteArray jpeg =
        mIntelJPEGLibrary::EncodeJPG(dib, job.quality, &error, {kStampMarker, planned.stamp});
    if (jpeg.isEmpty())
        return Failed(name, QStringLiteral("cannot write %1: %2").arg(thumbName, error));
    MadeThumbnail made;
    if (planned.ownsThumbName) {
        made.staged = StagedFile::Write(InFolder(job.folder, thumbName), jpeg, &error);
        if (!made.staged.staged())
            return Failed(name, QStringLiteral("cannot write %1: %2").arg(thumbName, error));
    } else {
        made.deferredJpeg = std::move(jpeg);
    }
    made.record = ImageRecord{thumbWidth, thumbHeight, name, FormatFileSize(planned.source.size)};
    // Published, and named: damage the decode read past is never passed over in silence.
    if (!picture.damage.isEmpty())
        made.failure = Failure{name, picture.damage, FailureKind::Unreadable};
    return made;
}

}  // namespace

MadeThumbnail SettledByPlan(const PlannedPicture& planned) {
    MadeThumbnail made;
    made.failure = planned.refused;
    if (planned.upToDate) {
        made.record = planned.upToDate;
        made.upToDate = true;
    }
    return made;
}

MadeThumbnail MakeThumbnail(const GalleryJob& job, const PlannedPicture& planned) {
    try {
        return Make(job, planned);
    } catch (const std::bad_alloc&) {
        return Failed(planned.name, QStringLiteral("out of memory"), FailureKind::Unreadable);
    } catch (const std::exception& e) {
        return Failed(planned.name, QString::fromLocal8Bit(e.what()), FailureKind::Unreadable);
    } catch (...) {
        return Failed(planned.name, QStringLiteral("unexpected error"), FailureKind::Unreadable);
    }
}

}  // namespace galvista
