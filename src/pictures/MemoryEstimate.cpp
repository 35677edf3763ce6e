#include "pictures/MemoryEstimate.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <vector>

#include "gallery/Formats.h"
#include "gallery/Thumbnails.h"
#include "heif/HeicReader.h"
#include "imaging/BlockAverage.h"
#include "jpeg/CoefficientArrays.h"
#include "jpeg/DctScale.h"
#include "output/SourceFile.h"
#include "pictures/BmpReader.h"
#include "pictures/GifReader.h"
#include "pictures/PictureFile.h"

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

bool ReadJpegFrame(QFile& file, JpegFrame& frame) {
    uchar b[2];
    if (file.read(reinterpret_cast<char*>(b), 2) != 2 || b[0] != 0xFF || b[1] != 0xD8) return false;
    for (int segments = 0; segments < 100000; ++segments) {
        // Markers may be padded with any number of 0xFF bytes.
        int marker = 0;
        char c;
        if (!file.getChar(&c)) return false;
        if (uchar(c) != 0xFF) return false;
        do {
            if (!file.getChar(&c)) return false;
        } while (uchar(c) == 0xFF);
        marker = uchar(c);
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        if (marker == 0xD9 || marker == 0xDA) return false;  // no frame before the data
        uchar len[2];
        if (file.read(reinterpret_cast<char*>(len), 2) != 2) return false;
        const int length = (len[0] << 8) | len[1];
        if (length < 2) return false;
        const bool sof =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (!sof) {
            if (!file.seek(file.pos() + length - 2)) return false;
            continue;
        }
        const QByteArray s = file.read(length - 2);
        if (s.size() < 6) return false;
        frame.height = (uchar(s[1]) << 8) | uchar(s[2]);
        frame.width = (uchar(s[3]) << 8) | uchar(s[4]);
        frame.components = std::clamp(int(uchar(s[5])), 1, 4);
        for (int i = 0; i < frame.components && 6 + 3 * i + 2 < s.size(); ++i) {
            frame.h[i] = std::max(1, uchar(s[6 + 3 * i + 1]) >> 4);
            frame.v[i] = std::max(1, uchar(s[6 + 3 * i + 1]) & 15);
        }
        frame.progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
        return frame.width > 0 && frame.height > 0;
    }
    return false;
}

}  // namespace

qint64 EstimatePictureBytes(const QString& path, QSize box) {
    SourceFile source = SourceFile::Open(path, SourceFile::Links::Follow);
    if (!source.isOpen()) return 0;
    source.ReadingHeadOnly();
    QFile file;
    if (!file.open(source.fd(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) return 0;
    const qint64 fileSize = source.size();
    const QString suffix = DecoderFormat(QFileInfo(path).fileName());
    if (suffix == u"jpg") {
        JpegFrame f;
        if (!ReadJpegFrame(file, f)) return 0;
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
        const QSize size = HeicSize(file.read(1 << 20));
        if (size.isEmpty()) return 0;
        return fileSize + qint64(size.width()) * size.height() * 9 + kSlack;
    }
    if (suffix == u"gif" || suffix == u"bmp" || suffix == u"png" || suffix == u"webp") {
        const QByteArray head = file.read(64 << 10);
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
