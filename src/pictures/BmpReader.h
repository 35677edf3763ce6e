#pragma once

#include <QByteArray>
#include <optional>

#include "pictures/PictureDecoder.h"

namespace galvista {

/// Decodes a BMP file in memory of the kinds programs write (1, 4 and 8 bits with a palette,
/// plain or run-length coded; 16, 24 and 32 bits, plain or with channel masks, an alpha mask laid
/// on the window colour; the 12-, 40-, 52-, 56-, 108- and 124-byte headers), averaging whole
/// blocks of pixels on the way (an integer box reduction) down to the least size asked for, so
/// that a large picture is never held at full size: memory is one row of sums plus the result.
/// A channel of n bits is scaled so that all ones is 255. The result's area says how much of it
/// is real when a side is not a multiple of the block.
///
/// Returns nothing when the file is of any other kind (embedded JPEG or PNG, other headers,
/// uncompressed pixel data shorter than the header says): the general reader takes those.
/// Refuses, with a reason, a picture beyond kMaxPicturePixels.
std::optional<DecodedPicture> ReadPlainBmp(const QByteArray& data, const SizeRequest& minimumSize);

/// The size of the picture when ReadPlainBmp takes the file whose first bytes are head and whose
/// length is fileSize (it then holds no more than a row of sums at full size); nothing when the
/// general reader takes it.
std::optional<QSize> PlainBmpSize(const QByteArray& head, qint64 fileSize);

}  // namespace galvista
