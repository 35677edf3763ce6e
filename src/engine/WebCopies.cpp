/*
 * Makes and manages the files in the "web" sub-folder: their names, their stamps, their sizes and
 * their pixels. MakeScaledCopy decodes a picture at the least scale that the size callback allows,
 * resamples it, converts it to sRGB, encodes it with a stamp and stages it beside the target;
 * WithExif splices an EXIF segment in after the leading segments. MakeWebFolder must succeed
 * before any copy can be staged there. RemoveUnusedCopies later prunes the stamped copies that no
 * record uses, and removes the folder when that leaves it empty.
 */
#include "engine/WebCopies.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "gallery/FolderPath.h"
#include "gallery/Formats.h"
#include "gallery/Thumbnails.h"
#include "heif/HeicReader.h"
#include "imaging/ColourProfile.h"
#include "imaging/DIBSection.h"
#include "imaging/IntelJPEGLibrary.h"
#include "imaging/Resample.h"
#include "jpeg/JpegMarkers.h"
#include "output/SourceFile.h"
#include "output/ThumbnailStamp.h"
#include "output/UnusedThumbnails.h"
#include "pictures/PictureDecoder.h"

namespace galvista {

namespace {

QString WebPath(const QString& folder) {
    return InFolder(folder, QLatin1String(kWebFolder));
}

// The EXIF goes after our stamp, which readers look for near the file's start.
QByteArray WithExif(const QByteArray& jpeg, const QByteArray& exif) {
    // The segment's length field counts its own two bytes and must fit in 16 bits; a payload too
    // large for it leaves the copy without EXIF.
    if (exif.isEmpty() || exif.size() + 2 > 0xFFFF) return jpeg;
    qsizetype at = 2;  // after SOI
    // At most two segments are skipped, APP0 and then our stamp; any other marker stops the walk.
    // For example, with SOI and then APP0 of length 16, at moves to 20, and a stamp of length L
    // moves it to 22+L.
    for (int segment = 0; segment < 2 && at + 4 <= jpeg.size(); ++segment) {
        const uchar marker = uchar(jpeg[at + 1]);
        if (uchar(jpeg[at]) != jpeg_marker::kFill ||
            (marker != jpeg_marker::kAPP0 && marker != kStampMarker))
            break;
        at += 2 + ((uchar(jpeg[at + 2]) << 8) | uchar(jpeg[at + 3]));
    }
    const int length = int(exif.size()) + 2;
    QByteArray segment;
    segment += char(jpeg_marker::kFill);
    segment += char(jpeg_marker::kAPP0 + 1);  // EXIF
    // The length is big-endian and includes its own two bytes.
    segment += char(length >> 8);
    segment += char(length & 0xFF);
    segment += exif;
    QByteArray out = jpeg;
    out.insert(at, segment);
    return out;
}

}  // namespace

QString WebCopyName(const QString& name) {
    return QLatin1String(kWebFolder) + u'/' + name + QStringLiteral(".jpg");
}

QString Thumb2xName(const QString& name) {
    return QLatin1String(kWebFolder) + u'/' + name + QStringLiteral(".2x.jpg");
}

QByteArray WebCopyStamp(const SourceIdentity& source, const GalleryJob& job) {
    GalleryJob copy;
    // The copy's box is webSize square and every other setting is left at its default, so the
    // stamp changes only with webSize, webQuality and keepExif.
    copy.maxWidth = copy.maxHeight = job.webSize;
    copy.quality = job.webQuality;
    return ThumbnailStamp(source, copy) + (job.keepExif ? "copy=web\nexif=kept\n" : "copy=web\n");
}

QByteArray Thumb2xStamp(const SourceIdentity& source, const GalleryJob& job) {
    GalleryJob copy = job;
    // A doubled box puts every change to the 1x box or to the quality into the 2x stamp as well.
    copy.maxWidth = 2 * job.maxWidth;
    copy.maxHeight = 2 * job.maxHeight;
    return ThumbnailStamp(source, copy) + "copy=2x\n";
}

QSize WebCopySize(QSize full, int webSize) {
    const int longer = std::max(full.width(), full.height());
    if (webSize <= 0 || full.isEmpty() || longer <= webSize) return {};
    // For example, a 4000x3000 picture with webSize 2000 gives a ratio of 0.5 and a copy of
    // 2000x1500; each side is rounded and kept at least 1.
    const double ratio = double(webSize) / longer;
    return QSize(std::max(1, int(std::lround(full.width() * ratio))),
                 std::max(1, int(std::lround(full.height() * ratio))));
}

QSize Thumb2xSize(QSize full, int maxWidth, int maxHeight) {
    if (full.isEmpty()) return {};
    int16_t w1 = 1, h1 = 1, w2 = 1, h2 = 1;
    GetActualXY(int16_t(maxWidth), int16_t(maxHeight), full.width(), full.height(), w1, h1);
    // A picture no larger than its 1x thumbnail on either side has no extra pixels for a 2x one.
    if (full.width() <= w1 || full.height() <= h1) return {};
    // The doubled box is clamped to the int16_t range that GetActualXY takes.
    GetActualXY(int16_t(std::min(2 * maxWidth, 32767)), int16_t(std::min(2 * maxHeight, 32767)),
                full.width(), full.height(), w2, h2);
    // For example, a 300x225 picture whose 1x size is 200x150 asks for 400x300; that exceeds the
    // picture, so 300x225 is returned.
    if (w2 <= full.width() && h2 <= full.height()) return QSize(w2, h2);
    // More than the picture holds: the picture's own size, which is all a screen can get.
    return full;
}

QSize PictureHeaderSize(const QString& path) {
    const QString format = DecoderFormat(QFileInfo(path).fileName());
    if (format.isEmpty()) return {};
    // Links are followed here, unlike the lstat in RemoveUnusedCopies.
    SourceFile source = SourceFile::Open(path, SourceFile::Links::Follow);
    if (!source.isOpen()) return {};
    source.ReadingHeadOnly();
    QFile file;
    // SourceFile keeps ownership of the descriptor; QFile must not close it.
    if (!file.open(source.fd(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) return {};
    // The HEIC size is read from at most the first 1 MiB.
    if (format == u"heic") return HeicSize(file.read(1 << 20));
    QImageReader reader(&file, format == u"jpg" ? QByteArray("jpeg") : format.toLatin1());
    // The format comes from the name alone; the content is not sniffed.
    reader.setDecideFormatFromContent(false);
    const QSize size = reader.size();
    return QSize(std::abs(size.width()), std::abs(size.height()));
}

MadeCopy MakeScaledCopy(const QString& path, const std::function<QSize(QSize)>& sizeFor,
                        int quality, const QByteArray& stamp, const QByteArray& exif,
                        const QString& target, qint64 memoryBudget) {
    MadeCopy out;
    const DecodedPicture picture = DecodePicture(
        path,
        [&](QSize full) {
            // Set inside the callback so the decoder's request follows the copy's size; with no
            // copy, a 1x1 request keeps the decode small.
            out.size = sizeFor(full);
            if (out.size.isEmpty()) return QSize(1, 1);
            // Room above the size for the resampling filter, as for a thumbnail.
            return QSize(std::min(full.width(), (out.size.width() * 3 + 1) / 2),
                         std::min(full.height(), (out.size.height() * 3 + 1) / 2));
        },
        memoryBudget);
    if (!picture.ok()) {
        out.error = picture.error;
        return out;
    }
    // Formats decoded whole do not ask: their size comes from the picture.
    out.size = sizeFor(picture.fullSize);
    // An empty size means no copy: the result has neither a staged file nor an error.
    if (out.size.isEmpty()) return out;
    QImage scaled;
    CreateThumb(int16_t(out.size.width()), int16_t(out.size.height()), picture.image, scaled,
                picture.area);
    if (scaled.isNull()) {
        out.error = QStringLiteral("out of memory");
        return out;
    }
    ConvertToSRGB(scaled, picture.iccProfile);
    cDIBSection dib;
    dib.CreateFromPicture(scaled);
    const QByteArray jpeg =
        mIntelJPEGLibrary::EncodeJPG(dib, quality, &out.error, {kStampMarker, stamp});
    // The encoder has already put its reason into out.error.
    if (jpeg.isEmpty()) return out;
    out.staged = StagedFile::Write(target, WithExif(jpeg, exif), &out.error);
    return out;
}

bool MakeWebFolder(const QString& folder, QString* error) {
    const QString path = WebPath(folder);
    const QFileInfo info(path);
    // Only a real folder will do; a link to a folder is refused by the next test.
    if (info.isDir() && !info.isSymLink()) return true;
    if (info.exists() || info.isSymLink()) {
        if (error) *error = QStringLiteral("%1 is there and is not a folder").arg(kWebFolder);
        return false;
    }
    // mkdir makes one level only, so the image folder must already exist.
    if (!QDir(folder).mkdir(QLatin1String(kWebFolder))) {
        if (error) *error = QStringLiteral("cannot make the folder %1").arg(kWebFolder);
        return false;
    }
    return true;
}

int RemoveUnusedCopies(const QString& folder, const QSet<QString>& used,
                       std::vector<Failure>& failures) {
    const QString path = WebPath(folder);
    // Looked at without following a link: a link named "web" is the user's.
    struct stat seen {};
    if (::lstat(SystemPath(path).constData(), &seen) != 0 || !S_ISDIR(seen.st_mode)) return 0;
    const QString inWeb = QLatin1String(kWebFolder) + u'/';
    QSet<QString> usedHere;
    // Only names under "web/" count here, with the prefix stripped to match the file names inside
    // the sub-folder.
    for (const QString& name : used) {
        if (name.startsWith(inWeb)) usedHere.insert(name.mid(inWeb.size()));
    }
    std::vector<Failure> failed;
    const int removed = RemoveUnusedThumbnails(path, usedHere, failed);
    for (Failure& f : failed) {
        // The prefix is put back so that each failure names its file relative to the image folder.
        f.file = inWeb + f.file;
        failures.push_back(std::move(f));
    }
    // The folder goes with the last copy, when nothing else is in it; one the user made and
    // left empty is not ours to remove.
    if (removed > 0) ::rmdir(SystemPath(path).constData());
    return removed;
}

}  // namespace galvista
