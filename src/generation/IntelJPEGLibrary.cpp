/*
 * Encodes a bitmap's bottom-up BGR rows into a baseline 4:2:0 JPEG in memory with TurboJPEG, and
 * writes it to a file. SaveJPG encodes with EncodeJPG, then replaces the file with
 * WriteFileAtomically, so a failed encode leaves the old file alone.
 */
#include "generation/IntelJPEGLibrary.h"

#include <turbojpeg.h>

#include <memory>

#include "generation/AtomicFile.h"

namespace galvista::mIntelJPEGLibrary {

namespace {

struct TjHandleDeleter {
    void operator()(void* h) const { tjDestroy(h); }
};
using TjHandle = std::unique_ptr<void, TjHandleDeleter>;

struct TjBufferDeleter {
    void operator()(unsigned char* p) const { tjFree(p); }
};

}  // namespace

QByteArray EncodeJPG(const cDIBSection& bitmap, int32_t quality, QString* error) {
    if (!bitmap.DIBSectionBitsPtr() || bitmap.Width() <= 0 || bitmap.Height() <= 0) {
        if (error) *error = QStringLiteral("the bitmap holds no pixels");
        return {};
    }
    // The handle is owned here and destroyed on every return below.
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
    // Taken into ownership before the result is checked, so a buffer TurboJPEG allocated is freed
    // on failure too.
    std::unique_ptr<unsigned char, TjBufferDeleter> owned(out);
    if (rc != 0 || !out) {
        if (error) *error = QString::fromLocal8Bit(tjGetErrorStr2(handle.get()));
        return {};
    }
    // Copied out while owned still holds the buffer; it is freed on return.
    return QByteArray(reinterpret_cast<const char*>(out), qsizetype(outSize));
}

bool SaveJPG(const cDIBSection& bitmap, const QString& fileName, int32_t quality, QString* error) {
    const QByteArray jpeg = EncodeJPG(bitmap, quality, error);
    // EncodeJPG has already set error; nothing is written.
    if (jpeg.isEmpty()) return false;
    return WriteFileAtomically(fileName, jpeg, error);
}

}  // namespace galvista::mIntelJPEGLibrary
