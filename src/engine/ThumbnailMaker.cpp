/*
 * Turns one planned picture into a MadeThumbnail that the publisher later commits. Make decodes
 * the picture at a reduced scale within a memory budget, resamples it into the job's box, converts
 * it to sRGB and encodes it with the plan's stamp. It then either stages the file or keeps the
 * bytes for later, and MakeCopies adds the web copy and the twice-size thumbnail to the same
 * result. MakeThumbnail wraps Make so that every exception comes back as a failure value, and
 * SettledByPlan gives the result for pictures the plan needs no work for.
 */
#include "engine/ThumbnailMaker.h"

#include <exception>
#include <new>

#include "engine/WebCopies.h"
#include "gallery/FolderPath.h"
#include "gallery/Formats.h"
#include "gallery/Thumbnails.h"
#include "imaging/ColourProfile.h"
#include "imaging/DIBSection.h"
#include "imaging/IntelJPEGLibrary.h"
#include "imaging/Resample.h"
#include "output/ContentNote.h"
#include "output/ThumbnailStamp.h"
#include "pictures/PictureDecoder.h"
#include "pictures/PictureMetadata.h"

namespace galvista {

namespace {

// A result with no record, so the picture is not published; the default kind marks a failure to
// write rather than to read.
MadeThumbnail Failed(const QString& name, const QString& reason,
                     FailureKind kind = FailureKind::Unwritten) {
    MadeThumbnail made;
    made.failure = Failure{name, reason, kind};
    return made;
}

// The web copy and the twice-size thumbnail the plan wants, made unless up to date; the record
// links those there are.
void MakeCopies(const GalleryJob& job, const PlannedPicture& planned, MadeThumbnail& made) {
    if (!planned.copies) return;
    const PlannedCopies& c = *planned.copies;
    ImageRecord& record = *made.record;
    const QString path = InFolder(job.folder, planned.name);
    // A budget of zero or less falls back to the default, the same rule Make uses for the
    // thumbnail's own decode.
    const qint64 budget = job.memoryBudget > 0 ? job.memoryBudget : kDefaultMemoryBudget;
    if (c.wantsWebCopy && c.webCopyUpToDate) {
        record.Link = c.webName;
    } else if (c.wantsWebCopy) {
        const bool heic = DecoderFormat(planned.name) == u"heic";
        MadeCopy copy = MakeScaledCopy(
            path,
            [&](QSize full) {
                const QSize size = WebCopySize(full, job.webSize);
                // WebCopySize is empty when the picture is no larger than webSize. A JPEG then
                // gets no copy, but a HEIC still gets one at its full size, because that copy is
                // what the page can show.
                return size.isEmpty() && heic ? full : size;
            },
            job.webQuality, c.webStamp, job.keepExif ? ExifForPublishedCopy(path) : QByteArray(),
            InFolder(job.folder, c.webName), budget);
        // Not staged with an empty error means sizeFor wanted no copy, so nothing is linked and
        // nothing failed.
        if (copy.staged.staged()) {
            record.Link = c.webName;
            made.copies.emplace_back(c.webName, std::move(copy.staged));
        } else if (!copy.error.isEmpty()) {
            const QString why =
                QStringLiteral("cannot make its web copy %1: %2").arg(c.webName, copy.error);
            // Damage found by the thumbnail's decode is named as well.
            if (made.failure)
                made.failure->reason += QStringLiteral("; ") + why;
            else
                made.failure = Failure{planned.name, why, FailureKind::Unwritten};
            // A browser cannot show the picture itself.
            if (heic) {
                // Returning here skips the twice-size thumbnail; the failure set above stays with
                // the result.
                made.record.reset();
                return;
            }
        }
    }
    if (c.wants2x && c.upToDate2x) {
        record.Thumb2x = c.name2x;
    } else if (c.wants2x) {
        MadeCopy copy = MakeScaledCopy(
            path, [&](QSize full) { return Thumb2xSize(full, job.maxWidth, job.maxHeight); },
            job.quality, c.stamp2x, {}, InFolder(job.folder, c.name2x), budget);
        if (copy.staged.staged()) {
            record.Thumb2x = c.name2x;
            made.copies.emplace_back(c.name2x, std::move(copy.staged));
        } else if (!copy.error.isEmpty() && !made.failure) {
            made.failure = Failure{
                planned.name,
                QStringLiteral("cannot make its thumbnail %1: %2").arg(c.name2x, copy.error)};
        }
    }
}

MadeThumbnail Make(const GalleryJob& job, const PlannedPicture& planned) {
    const QString& name = planned.name;
    const QString& thumbName = planned.thumbName;
    const QSize box(job.maxWidth, job.maxHeight);
    // The callback lets the decoder choose a reduced scale from the full size before it decodes
    // the pixels.
    const DecodedPicture picture = DecodePicture(
        InFolder(job.folder, name), [&](QSize full) { return ThumbnailDecodeRequest(box, full); },
        job.memoryBudget > 0 ? job.memoryBudget : kDefaultMemoryBudget);
    if (!picture.ok()) return Failed(name, picture.error, FailureKind::Unreadable);
    // Both start at 1 and are filled in by GetActualXY from the box and the full size.
    int16_t thumbWidth = 1, thumbHeight = 1;
    GetActualXY(int16_t(job.maxWidth), int16_t(job.maxHeight), picture.fullSize.width(),
                picture.fullSize.height(), thumbWidth, thumbHeight);
    QImage thumb;
    // Only picture.area of the decoded image is resampled; a null result means the allocation
    // failed.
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
    // A picture that does not own its thumbnail name keeps only the bytes; the publisher writes
    // them at Finish if the later owner of the name fails.
    if (planned.ownsThumbName) {
        made.staged = StagedFile::Write(InFolder(job.folder, thumbName), jpeg, &error);
        if (!made.staged.staged())
            return Failed(name, QStringLiteral("cannot write %1: %2").arg(thumbName, error));
        // The next run then knows the picture's content from a stat, without reading it.
        made.staged.SetAttribute(kContentNoteAttribute, ContentNote(planned.source));
    } else {
        made.deferredJpeg = std::move(jpeg);
    }
    // The record holds the thumbnail's own size and the source file's size.
    made.record = ImageRecord{thumbWidth, thumbHeight, name, FormatFileSize(planned.source.size)};
    // Published, and named: damage the decode read past is never passed over in silence.
    if (!picture.damage.isEmpty())
        made.failure = Failure{name, picture.damage, FailureKind::Unreadable};
    // This runs last because MakeCopies writes Link and Thumb2x into the record and appends its
    // reasons to a damage failure that is already set.
    MakeCopies(job, planned, made);
    return made;
}

}  // namespace

// Nothing is decoded here: a refusal is passed on, and an up-to-date picture gets its record from
// the size the plan found, linking only the copies that are themselves up to date.
MadeThumbnail SettledByPlan(const PlannedPicture& planned) {
    MadeThumbnail made;
    if (planned.refused) made.failure = *planned.refused;
    if (planned.upToDate) {
        made.record =
            ImageRecord{int16_t(planned.upToDate->width()), int16_t(planned.upToDate->height()),
                        planned.name, FormatFileSize(planned.source.size)};
        made.upToDate = true;
        if (planned.wantsWebCopy() && planned.copies->webCopyUpToDate)
            made.record->Link = planned.copies->webName;
        if (planned.wants2x() && planned.copies->upToDate2x)
            made.record->Thumb2x = planned.copies->name2x;
    }
    return made;
}

MadeThumbnail MakeThumbnail(const GalleryJob& job, const PlannedPicture& planned) {
    // Decoders and allocations inside Make may throw; the caller only ever gets a value.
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
