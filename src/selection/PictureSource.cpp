#include "selection/PictureSource.h"

#include "imaging/ColourProfile.h"
#include "pictures/PictureDecoder.h"

namespace galvista {

PreviewPicture DecodeForPreview(const QString& path,
                                const std::function<QSize(QSize fullSize)>& leastSize) {
    // The engine's decoder, so the preview shows a picture exactly as its thumbnail will be made:
    // upright, and a JPEG decoded at the smallest DCT scale that still covers the preview.
    DecodedPicture decoded =
        leastSize ? DecodePicture(path, SizeRequest(leastSize)) : DecodePicture(path, QSize());
    if (!decoded.ok())
        return {{}, {}, decoded.error.isEmpty() ? QStringLiteral("cannot decode") : decoded.error};
    // The same colours as the thumbnail: converted to sRGB at the size decoded.
    ConvertToSRGB(decoded.image, decoded.iccProfile);
    return {std::move(decoded.image), decoded.fullSize, {}};
}

}  // namespace galvista
