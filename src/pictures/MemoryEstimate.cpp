#include "pictures/MemoryEstimate.h"

#include <QFileInfo>

#include <algorithm>
#include <optional>
#include <vector>

#include "gallery/Formats.h"
#include "gallery/Thumbnails.h"
#include "heif/HeicReader.h"
#include "imaging/BlockAverage.h"
#include "jpeg/CoefficientArrays.h"
#include "jpeg/DctScale.h"
#include "jpeg/JpegMarkers.h"
#include "output/SourceFile.h"
#include "pictures/BmpReader.h"
#include "pictures/GifReader.h"
#include "pictures/HeaderLimits.h"

namespace galvista {

namespace {

// Decoder state, rows, the thumbnail itself.
constexpr qint64 kSlack = qint64(4) << 20;

// The picture as decoded, an upright copy, and the resampler's work, at 3 bytes a pixel.
qint64 ScaledPictureBytes(QSize decoded) {
    return 3 * qint64(decoded.width()) * decoded.height() * 3;
}

// What a JPEG's frame header says, read by walking the markers from the start of the file.
struct JpegFrame {
    qint64 width = 0, height = 0;
    bool progressive = false;
    int components = 0;
    int h[4] = {1, 1, 1, 1}, v[4] = {1, 1, 1, 1};
};

// The frame header among the segments of head; nothing when head ends first (cut: more of the
// file may hold it) or the file has no frame before its data.
std::optional<JpegFrame> FrameIn(const QByteArray& head, bool* cut) {
    JpegSegmentReader segments(reinterpret_cast<const unsigned char*>(head.constData()),
                               size_t(head.size()));
    *cut = false;
    if (!segments.Start()) return std::nullopt;
    for (;;) {
        const std::optional<JpegSegment> segment = segments.Next();
        if (!segment) {
            *cut = segments.cut();
            return std::nullopt;
        }
        const unsigned char marker = segment->marker;
        if (marker == jpeg_marker::kEOI || marker == jpeg_marker::kSOS) return std::nullopt;
        if (!IsFrameMarker(marker)) continue;
        const unsigned char* s =
            reinterpret_cast<const unsigned char*>(head.constData()) + segment->payloadAt;
        const size_t size = segment->payloadLength;
        if (size < 6) return std::nullopt;
        JpegFrame frame;
        frame.height = (s[1] << 8) | s[2];
        frame.width = (s[3] << 8) | s[4];
        frame.components = std::clamp(int(s[5]), 1, 4);
        for (int i = 0; i < frame.components && size_t(6 + 3 * i + 2) < size; ++i) {
            frame.h[i] = std::max(1, s[6 + 3 * i + 1] >> 4);
            frame.v[i] = std::max(1, s[6 + 3 * i + 1] & 15);
        }
        frame.progressive = IsProgressiveFrame(marker);
        if (frame.width <= 0 || frame.height <= 0) return std::nullopt;
        return frame;
    }
}

// The frame header of the JPEG file: the head is read, and read further while the segments
// before the frame (EXIF, colour profiles) run past it.
std::optional<JpegFrame> ReadJpegFrame(const SourceFile& file) {
    for (qint64 want = 64 << 10;; want *= 4) {
        const qint64 take = std::min(want, file.size());
        QByteArray head(take, Qt::Uninitialized);
        const qint64 got = file.ReadAt(0, head.data(), take);
        if (got <= 0) return std::nullopt;
        head.truncate(got);
        bool cut = false;
        if (std::optional<JpegFrame> frame = FrameIn(head, &cut)) return frame;
        if (!cut || got < take || take == file.size()) return std::nullopt;
    }
}

}  // namespace

qint64 EstimatePictureBytes(const QString& path, QSize box) {
    SourceFile source = SourceFile::Open(path, SourceFile::Links::Follow);
    if (!source.isOpen()) return 0;
    source.ReadingHeadOnly();
    const qint64 fileSize = source.size();
    const QString suffix = DecoderFormat(QFileInfo(path).fileName());
    if (suffix == u"jpg") {
        const std::optional<JpegFrame> frame = ReadJpegFrame(source);
        if (!frame) return 0;
        const JpegFrame& f = *frame;
        // Either way round, as an EXIF orientation may turn the picture.
        const QSize want = ThumbnailDecodeRequest(box, QSize(int(f.width), int(f.height)));
        const int n = std::max(SmallestDctScale(f.width, f.height, want),
                               SmallestDctScale(f.width, f.height, want.transposed()));
        qint64 bytes = fileSize + ScaledPictureBytes(DctScaledSize(f.width, f.height, n)) + kSlack;
        if (f.progressive) {
            std::vector<ComponentSampling> sampling;
            for (int i = 0; i < f.components; ++i) sampling.push_back({f.h[i], f.v[i]});
            bytes += WholeCoefficientBytes(f.width, f.height, sampling);
        }
        return bytes;
    }
    if (suffix == u"heic") {
        // The decoded picture in RGB and its upright copy; the size is in the file's head.
        QByteArray head(std::min<qint64>(1 << 20, fileSize), Qt::Uninitialized);
        head.truncate(std::max<qint64>(0, source.ReadAt(0, head.data(), head.size())));
        const QSize size = HeicSize(head);
        if (size.isEmpty()) return 0;
        return fileSize + qint64(size.width()) * size.height() * 9 + kSlack;
    }
    if (suffix == u"gif" || suffix == u"bmp" || suffix == u"png" || suffix == u"webp") {
        QByteArray head(std::min<qint64>(64 << 10, fileSize), Qt::Uninitialized);
        head.truncate(std::max<qint64>(0, source.ReadAt(0, head.data(), head.size())));
        const QtPictureHeader h = CheckQtPictureHeader(head, suffix.toLatin1());
        if (h.size.isEmpty()) return 0;
        // Refused from its header, before any pixel memory. (Only the sides count: what the file
        // holds cannot be judged from its first bytes.)
        if (!CheckPictureSides(h.size.width(), h.size.height()).isEmpty()) return fileSize + kSlack;
        const std::optional<QSize> streamed = suffix == u"gif"   ? PlainGifSize(head)
                                              : suffix == u"bmp" ? PlainBmpSize(head, fileSize)
                                                                 : std::nullopt;
        if (streamed) {
            // Averaged by whole blocks while it is read: the result, and a row of sums and of
            // pixels at full width; a GIF's compressed data is gathered once more.
            const QSize result =
                BlockAverage::ResultSize(*streamed, ThumbnailDecodeRequest(box, *streamed));
            const qint64 rows = qint64(streamed->width()) * (3 * 4 + 3 + 1);
            return fileSize * (suffix == u"gif" ? 2 : 1) + ScaledPictureBytes(result) + rows +
                   kSlack;
        }
        // Whole, through Qt: its picture (up to 4 bytes a pixel), the conversion to 3 bytes a
        // pixel, and one more 4-byte copy when transparency is laid on the window colour.
        return fileSize + qint64(h.size.width()) * h.size.height() * 11 + kSlack;
    }
    return 0;
}

}  // namespace galvista
