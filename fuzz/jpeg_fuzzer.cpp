// Any bytes through the JPEG path, at the box sizes a run and the preview ask for.
#include <cstddef>
#include <cstdint>

#include "CpuBudget.h"
#include "pictures/PictureDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const galvista::fuzz::CpuBudget budget;
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    // The box varies with the input so that every DCT scale is reached.
    static const QSize kBoxes[] = {QSize(16, 16), QSize(150, 150), QSize(600, 400), QSize()};
    const QSize box = kBoxes[size % 4];
    const galvista::DecodedPicture p =
        galvista::DecodePictureData(bytes, "jpg", [box](QSize) { return box; });
    // A picture comes with its pixels, a refusal with a reason: never both, never neither.
    if (p.ok() == !p.error.isEmpty()) __builtin_trap();
    // One verdict at every scale: a file accepted for one box and refused for another means an
    // early stop judged it otherwise than a decode that reads every scan. (Full size is left
    // out: a picture too large to hold there in memory is a fair refusal.)
    const QSize other = kBoxes[(size / 4 + 1 + size % 4) % 3];
    const galvista::DecodedPicture q =
        galvista::DecodePictureData(bytes, "jpg", [other](QSize) { return other; });
    const bool memory = p.error.contains("memory") || q.error.contains("memory");
    if (!memory && p.ok() != q.ok()) __builtin_trap();
    return 0;
}
