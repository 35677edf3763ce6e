#include "output/ThumbnailStamp.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "gallery/RunTypes.h"
#include "jpeg/JpegMarkers.h"
#include "output/SourceFile.h"

namespace galvista {

namespace {

constexpr qint64 kHeadBytes = 4096;
constexpr size_t kIdentifierBytes = sizeof(kStampIdentifier);  // with its NUL

/// What the head of a JPEG holds: our segment, looked for among the application segments that
/// open the file (where the writer puts it), and the frame size.
struct HeadScan {
    QByteArray stamp;
    QSize frame;
};

HeadScan ScanHead(const unsigned char* d, qint64 n, bool wantFrame) {
    HeadScan s;
    JpegSegmentReader segments(d, size_t(n));
    if (n < 4 || !segments.Start()) return s;
    bool leading = true;  // still among the application segments after SOI
    while (const std::optional<JpegSegment> segment = segments.Next()) {
        const unsigned char m = segment->marker;
        // Markers without a length, and the scan: none of them belongs in a head before the frame.
        if (IsStandaloneMarker(m) || m == jpeg_marker::kSOS) break;
        const unsigned char* payload = d + segment->payloadAt;
        const qint64 payloadSize = qint64(segment->payloadLength);
        if (!IsApplicationMarker(m)) leading = false;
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
        if (!leading && !wantFrame) return s;
    }
    return s;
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

std::optional<SourceIdentity> IdentifySource(const QString& folder, const QString& name) {
    struct stat st {};
    if (::stat(QFile::encodeName(InFolder(folder, name)).constData(), &st) != 0 ||
        !S_ISREG(st.st_mode)) {
        return std::nullopt;
    }
    SourceIdentity id;
    id.name = name;
    id.size = st.st_size;
    id.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return id;
}

QByteArray ThumbnailStamp(const SourceIdentity& source, const GalleryJob& job) {
    QByteArray out(kStampIdentifier, kIdentifierBytes);
    AppendLine(out, "format", "1");
    AppendLine(out, "source", EscapedName(source.name));
    AppendLine(out, "size", QByteArray::number(source.size));
    AppendLine(out, "mtime", QByteArray::number(source.mtimeNs));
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
    file.ReadingHeadOnly();
    unsigned char head[kHeadBytes];
    const qint64 n = file.ReadAt(0, head, kHeadBytes);
    if (n < 4) return header;
    HeadScan scan = ScanHead(head, n, /*wantFrame=*/true);
    header.stamp = std::move(scan.stamp);
    header.size = scan.frame;
    unsigned char tail[2] = {0, 0};
    header.complete = file.size() >= 4 && file.ReadAt(file.size() - 2, tail, 2) == 2 &&
                      tail[0] == jpeg_marker::kFill && tail[1] == jpeg_marker::kEOI;
    return header;
}

namespace {

bool CarriesStamp(const SourceFile& file) {
    if (!file.isOpen()) return false;
    unsigned char head[kHeadBytes];
    const qint64 n = file.ReadAt(0, head, kHeadBytes);
    return n >= 4 && !ScanHead(head, n, /*wantFrame=*/false).stamp.isEmpty();
}

}  // namespace

bool IsOwnThumbnail(const QString& path) {
    const SourceFile file = SourceFile::Open(path, SourceFile::Links::Follow);
    file.ReadingHeadOnly();
    return CarriesStamp(file);
}

bool IsOwnListedThumbnail(int dirFd, const char* name) {
    return CarriesStamp(SourceFile::OpenListedHead(dirFd, name));
}

}  // namespace galvista
