#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <optional>

#include "gallery/GalleryJob.h"
#include "jpeg/JpegMarkers.h"
#include "output/SourceFile.h"

namespace galvista {

/// The stamp every thumbnail carries: what it was made from and with, in an APP10 segment of the
/// JPEG that browsers and viewers skip. It lets a later run keep a thumbnail that is up to date
/// and keeps the program's own thumbnails out of the folder's picture listing.
///
/// The segment is written right after the JFIF segment (so within the file's first kilobyte);
/// its payload is the identifier "Galvista thumbnail" and a NUL byte, then lines of ASCII text,
/// each "key=value" and a LF, in this order:
///   format=2                       layout of this payload
///   source=<name>                  the picture's file name (no folder), its bytes outside
///                                  "!".."~" and "%" itself percent-encoded
///   size=<bytes>                   the picture's length in bytes
///   mtime=<nanoseconds>            its modification time, nanoseconds since 1970 (UTC)
///   content=<40 hex digits>        BLAKE2b-160 of its first 64 KiB and last 16 KiB together
///   box=<width>x<height>           the thumbnail box
///   quality=<45..100>              the JPEG quality
///   orientation=exif               EXIF orientation applied before scaling
///   thumbnailer=<n>                kThumbnailerVersion
/// Two stamps are equal exactly when their payloads are equal byte for byte.

/// Raised whenever a thumbnail made from the same picture with the same settings would get other
/// pixels or bytes (a change of the decoder, the resampler, colour handling or the encoder), so
/// that thumbnails of an earlier build are made again rather than kept.
inline constexpr int kThumbnailerVersion = 5;

/// The version of the payload's layout (its first line).
inline constexpr int kStampFormat = 2;

/// The JPEG marker of the segment (APP10) and the identifier that opens its payload.
inline constexpr unsigned char kStampMarker = jpeg_marker::kAPP0 + 10;
inline constexpr char kStampIdentifier[] = "Galvista thumbnail";  // followed by its NUL

/// What identifies a picture's contents without reading them whole. Length and modification
/// time alone miss an edit that keeps both (exiftool -P, cp -p of another version); the ends of
/// the file, where the metadata and the last of the picture's data lie, tell those apart. Its
/// inode and change time would too, but they change with every copy, backup link or chmod, which
/// would make every thumbnail again for nothing.
struct SourceIdentity {
    QString name;        ///< file name without folder
    qint64 size = 0;     ///< length in bytes
    qint64 mtimeNs = 0;  ///< modification time, nanoseconds since 1970
    /// BLAKE2b-160, in hex, of its first kContentHead and last kContentTail bytes.
    QByteArray content;
    /// Where the file was and when it last changed in any way, as seen before its content was
    /// read; and whether a thumbnail may note its content by them (see ContentNote.h).
    dev_t device = 0;
    ino_t inode = 0;
    qint64 changedNs = 0;
    bool settled = false;
    /// Its first bytes carry our stamp: a thumbnail this program wrote, not a picture. (A
    /// picture known by a note was read when the note was made, and published then.)
    bool ownThumbnail = false;
};

/// How much of a picture's start and end its content hash covers: EXIF and the other metadata
/// lie in the first 64 KiB, the end of a JPEG's data (or a BMP's top rows) in the last bytes.
inline constexpr qint64 kContentHead = 64 << 10;
inline constexpr qint64 kContentTail = 16 << 10;

/// The identity of the picture `name` of `folder` (a link is followed), read through SourceFile;
/// nothing, with error (when given) set to the reason, when it is not a regular file or cannot
/// be read.
std::optional<SourceIdentity> IdentifySource(const QString& folder, const QString& name,
                                             QString* error = nullptr);

/// The picture a stamp names (its source line's value, as written); empty when it names none.
QByteArray StampedSource(const QByteArray& stamp);
/// The value of the source line that a stamp of the picture `name` holds.
QByteArray StampSourceName(const QString& name);

/// The segment payload for a thumbnail of `source` made with the job's box and quality.
QByteArray ThumbnailStamp(const SourceIdentity& source, const GalleryJob& job);

/// What the first bytes of a JPEG thumbnail say.
struct ThumbnailHeader {
    QByteArray stamp;       ///< the payload of our segment; empty when the file carries none
    QSize size;             ///< the frame's size; invalid when no frame header was found
    bool complete = false;  ///< the file ends with the end-of-image marker
    /// Its note of the picture's content (ContentNote.h); read by ExamineThumbnail only.
    QByteArray note;
};

/// Reads a thumbnail written earlier: its stamp, frame size and whether it is whole. Reads only
/// the first 4 KiB and the last two bytes. A link is not followed (it is not a thumbnail of ours:
/// a run replaces links by files), nor is anything but a regular file read.
ThumbnailHeader ReadThumbnailHeader(const QString& path);

/// What the first bytes of a file say it is, read as IsOwnThumbnail reads them.
enum class FileKind {
    OwnThumbnail,  ///< a regular file carrying our segment
    Other,         ///< a regular file without it (a picture, or anybody's file)
    NotAFile,      ///< missing, or not a regular file (a folder, FIFO, device ...)
    Unreadable,    ///< a regular file that cannot be opened or read: what it is is unknown
};
/// Follows a link when links is Follow; a link met with Refuse is NotAFile. error (when given)
/// receives the reason for NotAFile and Unreadable, stamp (when given) our segment's payload.
FileKind ExamineFile(const QString& path, SourceFile::Links links, QString* error = nullptr,
                     QByteArray* stamp = nullptr);

/// ExamineFile of a name that a thumbnail is to take (a link is NotAFile) that, for one of ours,
/// also reads what ReadThumbnailHeader does, and its note, from the same open.
FileKind ExamineThumbnail(const QString& path, QString* error, ThumbnailHeader* header);
/// The same for a file already opened with SourceFile::Open and Links::Refuse.
FileKind ExamineThumbnail(const SourceFile& file, QString* error, ThumbnailHeader* header);

/// True when the file at path carries our segment where the JPEG writer puts it: the program's
/// own thumbnail. Reads at most the first 4 KiB; anything unreadable is not ours.
bool IsOwnThumbnail(const QString& path);
/// The same for the file `name` of the open folder dirFd, which a reading of that folder has
/// just found to be a regular file.
bool IsOwnListedThumbnail(int dirFd, const char* name);
/// What the file `name` of the open folder dirFd is, from its head; note (when given) receives
/// the content note of one of our thumbnails (see ContentNote.h), empty when it has none.
FileKind ExamineListedFile(int dirFd, const char* name, QString* error = nullptr,
                           QByteArray* note = nullptr);

}  // namespace galvista
