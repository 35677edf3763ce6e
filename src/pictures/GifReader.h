#pragma once

#include <QByteArray>
#include <optional>

#include "pictures/PictureDecoder.h"

namespace galvista {

/// Decodes the first picture of a GIF file in memory, its frame painted onto the screen (grown
/// to hold it) as the general reader paints it, averaging whole blocks of pixels on the way (an
/// integer box reduction) down to the least size asked for, so that a large picture is never
/// held at full size; interlaced rows are summed where they fall. The transparent colour is laid
/// on the window colour (white). The result's area says how much of it is real when a side is
/// not a multiple of the block.
///
/// Returns nothing for a GIF without a colour table and for one whose data is damaged or ends
/// early, so that the general reader takes it and decides. Refuses, with a reason, a picture
/// beyond kMaxPicturePixels.
std::optional<DecodedPicture> ReadPlainGif(const QByteArray& data, const SizeRequest& minimumSize);

/// The size of the picture when ReadPlainGif takes the GIF file whose first bytes are head (it
/// then holds no more than a row of sums at full size); nothing when the general reader takes
/// it.
std::optional<QSize> PlainGifSize(const QByteArray& head);

}  // namespace galvista
