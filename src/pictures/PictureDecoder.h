#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>
#include <functional>

#include "gallery/GalleryJob.h"

namespace galvista {

/// A decoded picture, or the reason it could not be decoded.
struct DecodedPicture {
    /// The pixels, upright (a JPEG's EXIF orientation applied), Format_RGB888, transparent parts
    /// laid on the window colour (white). A JPEG comes at the decode scale chosen (see below), a
    /// plain 24- or 32-bit BMP or a GIF whose first frame fills its screen averaged by whole
    /// blocks down to the size asked for (see ReadPlainBmp, ReadPlainGif); other GIF and BMP
    /// files at full size.
    QImage image;
    /// The picture's full upright size, whatever scale it was decoded at.
    QSize fullSize;
    /// The part of image that the picture really covers, in image pixels (upright). A JPEG decoded
    /// at n/8 whose side is not a multiple of 8/n has a part-filled row or column at one edge
    /// (681 rows at 2/8 give 171 rows of which 170.25 are real); otherwise the whole image.
    QRectF area;
    /// The ICC profile embedded in a JPEG, describing the colour space of `image`'s numbers;
    /// empty when there is none (the picture is then sRGB). The pixels are not converted: convert
    /// after scaling, where it is cheap (ConvertToSRGB).
    QByteArray iccProfile;
    /// Empty on success; otherwise a short reason ("not a JPEG file", "truncated", ...).
    QString error;
    /// Set when the picture was decoded but its data is damaged where this decode read it, so
    /// the picture may show it: to be named in the run's report, never passed over in silence.
    QString damage;

    bool ok() const { return error.isEmpty() && !image.isNull(); }
};

/// Given the picture's full upright size, the least size the decoded image must have in each
/// direction (upright). An empty size asks for the full size.
using SizeRequest = std::function<QSize(QSize fullSize)>;

/// The largest picture accepted, in pixels of the full size (16384 x 16384): a header claiming
/// more is refused before any pixel memory is allocated, which keeps one picture well under 1 GiB.
inline constexpr qint64 kMaxPicturePixels = qint64(1) << 28;

/// Decodes a .jpg (.jpeg, .jpe), .gif or .bmp file, or a .png, .webp or (in a build with
/// libheif) .heic/.heif one, the format going by the name's extension (DecoderFormat; a file whose
/// contents are of another format is refused from its first bytes). PNG and WebP go through Qt's
/// readers, HEIC through libheif, each within the same limits of size and memory. JPEGs decode with
/// libjpeg's DCT scaling at the smallest scale (1/8 .. 8/8) whose result is still at least the
/// requested size.
///
/// Damaged JPEGs, one rule at every scale, so that the verdict never depends on the box: a file
/// is refused when it is cut short anywhere before its end marker (truncated); when a segment or
/// scan header is malformed, a table unusable, a marker unknown or a second picture header
/// found; when its scans break the progression or are far more work than its size needs; and
/// when the coefficient data is corrupt in any scan up to and including the one that makes every
/// DC coefficient known but for its last bit (for a baseline file, all of its data, bytes left
/// over between its scan data and the next marker included). Corrupt data in a progressive
/// file's later scans, which only refine a picture whose every block is already there, does not
/// refuse it: a scale that reads those scans shows the blocks as libjpeg decodes them and names
/// the picture as damaged (`damage`), one that stops early never reads them. Junk between header
/// segments is not damage.
///
/// Early stop: up to 4/8 a progressive file is decoded only until the coefficients its scale
/// reads are known but for their last bit, at 2/8 the AC ones but for their last two (at 1/8 the
/// DC alone, the first scan of the usual script; at 2/8 to 4/8 every band, before the refinement
/// scans); missing bits are taken at mid-step. The rest of the file is walked marker by marker with
/// every check above but the last.
///
/// A progressive (or otherwise multi-scan) JPEG holds all its coefficients in memory while it is
/// decoded; one needing more than 1 GiB for them is refused from its header, before any work.
/// Files whose header claims more than they hold are refused. The file is read into memory
/// first, so one that changes meanwhile is refused, never a crash. Safe to call from several
/// threads at once; never throws.
///
/// Memory: a picture is refused, before any work, when making it would take more than
/// memoryBudget bytes (the run's budget caps each picture too): a file larger than that is
/// refused from its first bytes, without being read; otherwise the file's bytes, the decoder's
/// buffers and the pixels it holds count, as the header gives them at the scale chosen. A JPEG,
/// GIF or BMP whose data is too little to describe its size is refused as damaged.
DecodedPicture DecodePicture(const QString& path, const SizeRequest& minimumSize,
                             qint64 memoryBudget = kDefaultMemoryBudget);

/// The same from the bytes of a file in memory; format is as DecoderFormat gives it ("jpg",
/// "gif", "bmp", "png", "webp", "heic").
DecodedPicture DecodePictureData(const QByteArray& data, const QByteArray& format,
                                 const SizeRequest& minimumSize,
                                 qint64 memoryBudget = kDefaultMemoryBudget);

/// The same with a fixed least size (e.g. the preview's box); an empty size decodes at full size.
DecodedPicture DecodePicture(const QString& path, QSize minimumSize = {});

/// The EXIF orientation (1..8) in the payload of a JPEG APP1 marker; 1 when absent or invalid.
int ExifOrientation(const uchar* data, size_t size);

}  // namespace galvista
