/*
 * Encodes the bottom-up BGR bitmap as a JPEG through TurboJPEG and can splice one extra APPn
 * segment in after a leading APP0 segment. SaveJPG only calls EncodeJPG and passes a non-empty
 * result to WriteFileAtomically. EncodeJPG checks the payload and the bitmap, compresses, copies
 * the library's buffer into a QByteArray and inserts the segment. The compressor handle and the
 * output buffer belong to unique_ptrs with TurboJPEG deleters, so every return path frees them.
 */
#include "imaging/IntelJPEGLibrary.h"

#include <turbojpeg.h>

#include <memory>

#include "jpeg/JpegMarkers.h"
#include "output/AtomicFile.h"

namespace galvista::mIntelJPEGLibrary {

namespace {

struct TjHandleDeleter {
    void operator()(void* h) const { tjDestroy(h); }
};
using TjHandle = std::unique_ptr<void, TjHandleDeleter>;

struct TjBufferDeleter {
    void operator()(unsigned char* p) const { tjFree(p); }
};

// The extra segment goes after SOI and the JFIF segment, which readers expect first.
QByteArray WithSegment(QByteArray jpeg, const ExtraSegment& extra) {
    // When the file does not start with APP0, the segment goes straight after the 2-byte SOI
    // marker.
    qsizetype at = 2;
    JpegSegmentReader segments(reinterpret_cast<const unsigned char*>(jpeg.constData()),
                               size_t(jpeg.size()));
    if (segments.Start()) {
        if (const std::optional<JpegSegment> first = segments.Next();
            first && first->marker == jpeg_marker::kAPP0)
            at = qsizetype(first->payloadAt + first->payloadLength);
    }
    // The length field counts its own two bytes plus the payload: a 10-byte payload gives 12,
    // written as 0x00 0x0C, and the whole segment with its two marker bytes is 14 bytes.
    const qsizetype length = extra.payload.size() + 2;
    QByteArray segment;
    segment.reserve(length + 2);
    segment += char(jpeg_marker::kFill);
    segment += char(extra.marker);
    segment += char(length >> 8);
    segment += char(length & 0xFF);
    segment += extra.payload;
    jpeg.insert(at, segment);
    return jpeg;
}

}  // namespace

QByteArray EncodeJPG(const cDIBSection& bitmap, int32_t quality, QString* error,
                     const ExtraSegment& extra) {
    // 0xFFFF - 2 = 65533 is the largest payload whose length field still fits in 16 bits.
    if (extra.payload.size() > 0xFFFF - 2) {
        if (error) *error = QStringLiteral("the thumbnail's stamp is too long");
        return {};
    }
    if (!bitmap.DIBSectionBitsPtr() || bitmap.Width() <= 0 || bitmap.Height() <= 0) {
        if (error) *error = QStringLiteral("the bitmap holds no pixels");
        return {};
    }
    TjHandle handle(tjInitCompress());
    if (!handle) {
        if (error) *error = QString::fromLocal8Bit(tjGetErrorStr2(nullptr));
        return {};
    }
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    // The bitmap is stored bottom-up, which TurboJPEG reads directly with TJFLAG_BOTTOMUP.
    const int rc = tjCompress2(handle.get(), bitmap.DIBSectionBitsPtr(), bitmap.Width(),
                               bitmap.BytesPerScanLine(), bitmap.Height(), TJPF_BGR, &out, &outSize,
                               TJSAMP_420, quality, TJFLAG_BOTTOMUP);
    // Ownership is taken before rc is checked, so a buffer the library allocated is freed on
    // failure too.
    std::unique_ptr<unsigned char, TjBufferDeleter> owned(out);
    if (rc != 0 || !out) {
        if (error) *error = QString::fromLocal8Bit(tjGetErrorStr2(handle.get()));
        return {};
    }
    QByteArray jpeg(reinterpret_cast<const char*>(out), qsizetype(outSize));
    // An empty payload means no extra segment, so the encoder's output is returned unchanged.
    return extra.payload.isEmpty() ? jpeg : WithSegment(std::move(jpeg), extra);
}

bool SaveJPG(const cDIBSection& bitmap, const QString& fileName, int32_t quality, QString* error,
             const ExtraSegment& extra) {
    const QByteArray jpeg = EncodeJPG(bitmap, quality, error, extra);
    if (jpeg.isEmpty()) return false;
    return WriteFileAtomically(fileName, jpeg, error);
}

}  // namespace galvista::mIntelJPEGLibrary
