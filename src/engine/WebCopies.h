#pragma once

// The files a run makes beside the thumbnails when asked: a web-size copy of each large picture
// (--web-size) and a thumbnail at twice the size (--hidpi). They live in the sub-folder "web",
// so that no name of theirs can be a picture's or a thumbnail's (those are files of the folder
// itself), and carry a stamp like a thumbnail's, which tells them from anything else there.

#include <QByteArray>
#include <QSet>
#include <QSize>
#include <QString>
#include <functional>
#include <vector>

#include "gallery/Failure.h"
#include "gallery/GalleryJob.h"
#include "output/AtomicFile.h"
#include "output/ThumbnailStamp.h"

namespace galvista {

/// The sub-folder of the image folder that holds the copies.
inline constexpr char kWebFolder[] = "web";

/// "web/NAME.jpg": the web copy of the picture NAME (the whole name kept, so a.gif and a.bmp
/// never share one).
QString WebCopyName(const QString& name);

/// "web/NAME.2x.jpg": the picture's thumbnail at twice the size. No web copy is named so, as no
/// picture's extension is "2x".
QString Thumb2xName(const QString& name);

/// The stamps of the two: the thumbnail stamp of the source with the copy's box and quality, and
/// a line that says which copy it is (and, for a web copy, whether it keeps the EXIF).
QByteArray WebCopyStamp(const SourceIdentity& source, const GalleryJob& job);
QByteArray Thumb2xStamp(const SourceIdentity& source, const GalleryJob& job);

/// The size of the web copy of a picture whose full upright size is full: at most webSize on
/// its longer side, proportions kept; empty when the picture is not larger than that.
QSize WebCopySize(QSize full, int webSize);

/// The size of the twice-size thumbnail of a picture of full upright size: the thumbnail size
/// for the box doubled, held within the picture's own pixels (proportions kept); empty when the
/// picture has no more pixels than the 1x thumbnail.
QSize Thumb2xSize(QSize full, int maxWidth, int maxHeight);

/// The picture's size as its header states it (before any EXIF turn); empty when unknown.
QSize PictureHeaderSize(const QString& path);

/// Decodes the picture at path at the least scale that gives the size that sizeFor asks for
/// (sizeFor gets the full upright size; an empty answer means no copy), resamples it to exactly
/// that size, converts it to sRGB, and encodes it with the stamp and, when given, the EXIF APP1
/// payload, into a temporary file beside target. The decode keeps to memoryBudget as a
/// thumbnail's does. staged() is false with error set on failure, and also (error empty) when
/// sizeFor wanted no copy.
struct MadeCopy {
    StagedFile staged;
    QSize size;
    QString error;
};
MadeCopy MakeScaledCopy(const QString& path, const std::function<QSize(QSize)>& sizeFor,
                        int quality, const QByteArray& stamp, const QByteArray& exif,
                        const QString& target, qint64 memoryBudget = kDefaultMemoryBudget);

/// Makes the folder's "web" sub-folder when it is not there; false (error set) when it cannot
/// be made or something else bears its name.
bool MakeWebFolder(const QString& folder, QString* error);

/// Removes the copies in the folder's "web" sub-folder that are not among used ("web/NAME.jpg"
/// ...), as RemoveUnusedThumbnails removes thumbnails: only regular files that carry our stamp,
/// never a link or a file without it. Removes the sub-folder too when that leaves it empty.
/// Returns the number removed; a copy that cannot be removed is added to failures.
int RemoveUnusedCopies(const QString& folder, const QSet<QString>& used,
                       std::vector<Failure>& failures);

}  // namespace galvista
