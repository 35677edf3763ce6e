/*
 * Builds and reads the stamp that marks the program's own thumbnails. IdentifySource opens a
 * picture through SourceFile, hashes its first and last bytes and records its size and times, and
 * ThumbnailStamp turns that identity and the job's settings into the payload lines. On the reading
 * side, ScanHead walks the JPEG segments in a file's first 4 KiB to find the payload and the frame
 * size, and EndsWhole checks for the end-of-image marker. KindOf sorts an opened file into a
 * FileKind; the Examine, Is and Read functions differ only in how they open the file and what they
 * ask it to fill in.
 */
#include "output/ThumbnailStamp.h"

#include <QCryptographicHash>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "gallery/Failure.h"
#include "gallery/FolderPath.h"
#include "jpeg/JpegMarkers.h"
#include "output/AtomicFile.h"
#include "output/ContentNote.h"
#include "output/SourceFile.h"

namespace galvista {

namespace {

constexpr qint64 kHeadBytes = 4096;
// The NUL is compared too, so a payload that merely begins with the same letters and then goes on
// is not taken for ours.
constexpr size_t kIdentifierBytes = sizeof(kStampIdentifier);  // with its NUL

/// What the head of a JPEG holds: our segment, looked for among the application segments that
/// open the file (where the writer puts it), and the frame size.
struct HeadScan {
    QByteArray stamp;
    QSize frame;
};

// The stamp counts only while every segment since SOI is an application segment; the first other
// segment ends that run. With wantFrame false the scan stops once the stamp is found or the run
// ends. With wantFrame true it goes on to the frame header, whose payload holds the precision,
// then the height, then the width: bytes 08 01 E0 02 80 give 640x480.
HeadScan ScanHead(const unsigned char* d, qint64 n, bool wantFrame) {
    HeadScan s;
    JpegSegmentReader segments(d, size_t(n));
    // Four bytes are the least that holds SOI and one marker.
    if (n < 4 || !segments.Start()) return s;
    bool leading = true;  // still among the application segments after SOI
    while (const std::optional<JpegSegment> segment = segments.Next()) {
        const unsigned char m = segment->marker;
        // Markers without a length, and the scan: none of them belongs in a head before the frame.
        if (IsStandaloneMarker(m) || m == jpeg_marker::kSOS) break;
        const unsigned char* payload = d + segment->payloadAt;
        const qint64 payloadSize = qint64(segment->payloadLength);
        if (!IsApplicationMarker(m)) leading = false;
        // Only the first matching segment is kept; a later one with the same identifier is
        // ignored.
        if (leading && m == kStampMarker && s.stamp.isEmpty() &&
            payloadSize >= qint64(kIdentifierBytes) &&
            std::memcmp(payload, kStampIdentifier, kIdentifierBytes) == 0) {
            s.stamp = QByteArray(reinterpret_cast<const char*>(payload), payloadSize);
            if (!wantFrame) return s;
        }
        if (IsFrameMarker(m)) {
            if (payloadSize >= 5)
                s.frame = QSize((payload[3] << 8) | payload[4], (payload[1] << 8) | payload[2]);
            return s;
        }
        // Past the leading application segments the stamp can no longer be found, so without a
        // frame to look for there is nothing left to scan.
        if (!leading && !wantFrame) return s;
    }
    return s;
}

// A JPEG that ends with the end-of-image marker; head holds its first n bytes, which are the
// whole file when it is that small (a thumbnail mostly is).
bool EndsWhole(const SourceFile& file, const unsigned char* head, qint64 n) {
    unsigned char tail[2] = {0, 0};
    // A file shorter than four bytes cannot hold both SOI and EOI.
    if (file.size() < 4) return false;
    // When the head read took the whole file, its last two bytes are already in memory, so no
    // second read is made.
    if (n == file.size()) {
        tail[0] = head[n - 2];
        tail[1] = head[n - 1];
    } else if (file.ReadAt(file.size() - 2, tail, 2) != 2) {
        return false;
    }
    return tail[0] == jpeg_marker::kFill && tail[1] == jpeg_marker::kEOI;
}

void AppendLine(QByteArray& out, const char* key, const QByteArray& value) {
    out += key;
    out += '=';
    out += value;
    out += '\n';
}

QByteArray EscapedName(const QString& name) {
    static const char kHex[] = "0123456789ABCDEF";
    QByteArray out;
    for (const char c : QFile::encodeName(name)) {
        const auto u = static_cast<unsigned char>(c);
        // Every byte outside '!'..'~', and '%' itself, becomes %XX in upper-case hex: a space
        // becomes "%20", '%' becomes "%25", and each byte of a multibyte UTF-8 character is
        // encoded separately.
        if (u > 0x20 && u < 0x7F && u != '%') {
            out += char(u);
        } else {
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 15];
        }
    }
    return out;
}

}  // namespace

std::optional<SourceIdentity> IdentifySource(const QString& folder, const QString& name,
                                             QString* error) {
    const SourceFile file =
        SourceFile::Open(InFolder(folder, name), SourceFile::Links::Follow, error);
    if (!file.isOpen()) return std::nullopt;
    SourceIdentity id;
    id.name = name;
    id.size = file.size();
    const struct stat& st = file.status();
    id.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.changedNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    // The ends of the file; a small file is read whole.
    const qint64 head = std::min(id.size, kContentHead);
    const qint64 tailStart = std::max(head, id.size - kContentTail);
    QByteArray bytes(head + (id.size - tailStart), Qt::Uninitialized);
    const qint64 tail = id.size - tailStart;
    const qint64 gotHead = file.ReadAt(0, bytes.data(), head);
    // The tail is read only after a full head, so a short head is reported as a change, not as an
    // error.
    const qint64 gotTail = gotHead == head ? file.ReadAt(tailStart, bytes.data() + head, tail) : 0;
    if (gotHead < 0 || gotTail < 0) {
        if (error) *error = SystemReason(errno);
        return std::nullopt;
    }
    // Fewer bytes than fstat's size means the file shrank while it was read.
    if (gotHead != head || gotTail != tail) {
        if (error) *error = QStringLiteral("changed while it was read");
        return std::nullopt;
    }
    id.content = QCryptographicHash::hash(bytes, QCryptographicHash::Blake2b_160).toHex();
    // Looked for where the listing looks: the head it reads.
    id.ownThumbnail = !ScanHead(reinterpret_cast<const unsigned char*>(bytes.constData()),
                                std::min(head, kHeadBytes), /*wantFrame=*/false)
                           .stamp.isEmpty();
    return id;
}

QByteArray StampedSource(const QByteArray& stamp) {
    // The leading LF keeps the search off any other line whose value happens to contain "source=".
    // Adding 8, the length of "\nsource=", skips to the value. A value with no LF after it yields
    // empty.
    const qsizetype at = stamp.indexOf("\nsource=");
    if (at < 0) return {};
    const qsizetype start = at + 8;
    const qsizetype end = stamp.indexOf('\n', start);
    return end < 0 ? QByteArray() : stamp.mid(start, end - start);
}

QByteArray StampSourceName(const QString& name) {
    return EscapedName(name);
}

QByteArray ThumbnailStamp(const SourceIdentity& source, const GalleryJob& job) {
    // The payload starts with the identifier and its NUL, then the lines in fixed order; stamps
    // are compared byte for byte, so changing the order or the spelling of a line makes every
    // existing thumbnail differ.
    QByteArray out(kStampIdentifier, kIdentifierBytes);
    AppendLine(out, "format", QByteArray::number(kStampFormat));
    AppendLine(out, "source", EscapedName(source.name));
    AppendLine(out, "size", QByteArray::number(source.size));
    AppendLine(out, "mtime", QByteArray::number(source.mtimeNs));
    AppendLine(out, "content", source.content);
    AppendLine(out, "box",
               QByteArray::number(job.maxWidth) + 'x' + QByteArray::number(job.maxHeight));
    AppendLine(out, "quality", QByteArray::number(job.quality));
    AppendLine(out, "orientation", "exif");
    AppendLine(out, "thumbnailer", QByteArray::number(kThumbnailerVersion));
    return out;
}

ThumbnailHeader ReadThumbnailHeader(const QString& path) {
    ThumbnailHeader header;
    const SourceFile file = SourceFile::Open(path, SourceFile::Links::Refuse);
    if (!file.isOpen()) return header;
    // The advice is given before the first read so that the kernel reads no further ahead than
    // this read asks.
    file.ReadingHeadOnly();
    unsigned char head[kHeadBytes];
    const qint64 n = file.ReadAt(0, head, kHeadBytes);
    if (n < 4) return header;
    HeadScan scan = ScanHead(head, n, /*wantFrame=*/true);
    header.stamp = std::move(scan.stamp);
    header.size = scan.frame;
    header.complete = EndsWhole(file, head, n);
    return header;
}

namespace {

FileKind KindOf(const SourceFile& file, QString* error, QByteArray* stamp,
                ThumbnailHeader* header = nullptr) {
    switch (file.refusal()) {
        case SourceFile::Refusal::None:
            break;
        case SourceFile::Refusal::Missing:
        case SourceFile::Refusal::NotRegular:
            return FileKind::NotAFile;
        case SourceFile::Refusal::Unreadable:
            // A reason is set only when the open left none: OpenListedHead gives no text, so EIO
            // stands in for it.
            if (error && error->isEmpty()) *error = SystemReason(EIO);
            return FileKind::Unreadable;
    }
    unsigned char head[kHeadBytes];
    const qint64 n = file.ReadHead(head, kHeadBytes);
    if (n < 0) {
        if (error) *error = SystemReason(errno);
        return FileKind::Unreadable;
    }
    HeadScan scan = n >= 4 ? ScanHead(head, n, /*wantFrame=*/header != nullptr) : HeadScan();
    if (scan.stamp.isEmpty()) return FileKind::Other;
    // Frame size, completeness and note are gathered only when a header is asked for, which costs
    // the tail read and the attribute lookup.
    if (header) {
        header->stamp = scan.stamp;
        header->size = scan.frame;
        header->complete = EndsWhole(file, head, n);
        char note[256];
        // A note longer than 256 bytes, or none at all, makes fgetxattr fail, and the header's
        // note stays empty.
        const ssize_t got = ::fgetxattr(file.fd(), kContentNoteAttribute, note, sizeof note);
        if (got > 0) header->note = QByteArray(note, got);
    }
    if (stamp) *stamp = std::move(scan.stamp);
    return FileKind::OwnThumbnail;
}

}  // namespace

FileKind ExamineFile(const QString& path, SourceFile::Links links, QString* error,
                     QByteArray* stamp) {
    const SourceFile file = SourceFile::Open(path, links, error);
    return KindOf(file, error, stamp);
}

FileKind ExamineThumbnail(const QString& path, QString* error, ThumbnailHeader* header) {
    const SourceFile file = SourceFile::Open(path, SourceFile::Links::Refuse, error);
    return KindOf(file, error, nullptr, header);
}

FileKind ExamineThumbnail(const SourceFile& file, QString* error, ThumbnailHeader* header) {
    return KindOf(file, error, nullptr, header);
}

FileKind ExamineListedFile(int dirFd, const char* name, QString* error, QByteArray* note) {
    const SourceFile file = SourceFile::OpenListedHead(dirFd, name);
    // OpenListedHead leaves its reason only in errno, so it is read here, before any other call
    // can change it; KindOf then keeps this text rather than replacing it.
    if (error && file.refusal() == SourceFile::Refusal::Unreadable) *error = SystemReason(errno);
    const FileKind kind = KindOf(file, error, nullptr);
    if (note && kind == FileKind::OwnThumbnail) {
        char bytes[256];
        const ssize_t got = ::fgetxattr(file.fd(), kContentNoteAttribute, bytes, sizeof bytes);
        if (got > 0) *note = QByteArray(bytes, got);
    }
    return kind;
}

bool IsOwnThumbnail(const QString& path) {
    // Links are followed here, unlike in ReadThumbnailHeader and ExamineThumbnail.
    return ExamineFile(path, SourceFile::Links::Follow) == FileKind::OwnThumbnail;
}

bool IsOwnListedThumbnail(int dirFd, const char* name) {
    return ExamineListedFile(dirFd, name, nullptr) == FileKind::OwnThumbnail;
}

}  // namespace galvista
