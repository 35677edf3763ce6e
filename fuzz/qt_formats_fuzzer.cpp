// Any bytes through the GIF and BMP path (the header checks, then the plain readers or Qt's).
#include <cstddef>
#include <cstdint>

#include "CpuBudget.h"
#include "pictures/HeaderLimits.h"
#include "pictures/PictureDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const galvista::fuzz::CpuBudget budget;
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray format = bytes.startsWith("GIF") ? "gif" : "bmp";
    const galvista::DecodedPicture p = galvista::DecodePictureData(bytes, format, {});
    if (p.ok() == !p.error.isEmpty()) __builtin_trap();
    // Whatever was decoded fits what the header promised.
    if (p.ok()) {
        const galvista::QtPictureHeader h = galvista::CheckQtPictureHeader(bytes, format);
        if (!h.size.isEmpty() &&
            qint64(p.image.width()) * p.image.height() > qint64(h.size.width()) * h.size.height())
            __builtin_trap();
    }
    // And for a thumbnail, where the usual files are averaged down on the way: the same answer,
    // and never more pixels than the full size.
    const galvista::DecodedPicture t =
        galvista::DecodePictureData(bytes, format, [](QSize) { return QSize(9, 7); });
    if (t.ok() != p.ok()) __builtin_trap();
    if (t.ok() && (t.image.width() > p.image.width() || t.image.height() > p.image.height() ||
                   t.fullSize != p.fullSize))
        __builtin_trap();
    return 0;
}
