#include "imaging/IntelJPEGLibrary.h"

#include <turbojpeg.h>

#include <memory>

#include "output/AtomicFile.h"
#include "output/ThumbnailStamp.h"

namespace galvista::mIntelJPEGLibrary {

namespace {

struct TjHandleDeleter {
    void operator()(void* h) const { tjDestroy(h); }
};
using TjHandle = std::unique_ptr<void, TjHandleDeleter>;

struct TjBufferDeleter {
    void operator()(unsigned char* p) const { tjFree(p); }
};

// The stamp's segment goes after SOI and the JFIF segment, which readers expect first.
QByteArray WithStampSegment(QByteArray jpeg, const QByteArray& stamp) {
    qsizetype at = 2;
    if (jpeg.size() >= 6 && uchar(jpeg[2]) == 0xFF && uchar(jpeg[3]) == 0xE0)
        at = 4 + ((qsizetype(uchar(jpeg[4])) << 8) | uchar(jpeg[5]));
    if (at > jpeg.size()) at = 2;
    const qsizetype length = stamp.size() + 2;
    QByteArray segment;
    segment.reserve(length + 2);
    segment += char(0xFF);
    segment += char(kStampMarker);
    segment += char(length >> 8);
    segment += char(length & 0xFF);
    segment += stamp;
    jpeg.insert(at, segment);
    return jpeg;
}

}  // namespace

QByteArray EncodeJPG(const cDIBSection& bitmap, int32_t quality, QString* error,
                     const QByteArray& stamp) {
    if (stamp.size() > 0xFFFF - 2) {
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
    std::unique_ptr<unsigned char, TjBufferDeleter> owned(out);
    if (rc != 0 || !out) {
        if (error) *error = QString::fromLocal8Bit(tjGetErrorStr2(handle.get()));
        return {};
    }
    QByteArray jpeg(reinterpret_cast<const char*>(out), qsizetype(outSize));
    return stamp.isEmpty() ? jpeg : WithStampSegment(std::move(jpeg), stamp);
}

bool SaveJPG(const cDIBSection& bitmap, const QString& fileName, int32_t quality, QString* error,
             const QByteArray& stamp) {
    const QByteArray jpeg = EncodeJPG(bitmap, quality, error, stamp);
    if (jpeg.isEmpty()) return false;
    return WriteFileAtomically(fileName, jpeg, error);
}

}  // namespace galvista::mIntelJPEGLibrary
