#pragma once

#include <QByteArray>
#include <optional>

#include "pictures/PictureDecoder.h"

namespace galvista {

/// Decodes a plain uncompressed BMP file in memory (24 bits, or 32 bits with the basic header;
/// bottom-up or top-down), the kind cameras and converters write, averaging whole blocks of
/// pixels on the way (an integer box reduction) down to the least size asked for, so that a large
/// picture is never held at full size: memory is one row of sums plus the result. The result's
/// area says how much of it is real when a side is not a multiple of the block.
///
/// Returns nothing when the file is of any other kind (palettes, run-length or masked pixels,
/// other headers, pixel data shorter than the header says): the general reader takes those.
/// Refuses, with a reason, a picture beyond kMaxPicturePixels.
std::optional<DecodedPicture> ReadPlainBmp(const QByteArray& data, const SizeRequest& minimumSize);

/// The size of the picture when ReadPlainBmp takes the file whose first bytes are head and whose
/// length is fileSize (it then holds no more than a row of sums at full size); nothing when the
/// general reader takes it.
std::optional<QSize> PlainBmpSize(const QByteArray& head, qint64 fileSize);

}  // namespace galvista
