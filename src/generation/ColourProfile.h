#pragma once

#include <QByteArray>
#include <QImage>

namespace galvista {

/// Converts an RGB888 picture whose numbers are in the colour space of the ICC profile `icc` to
/// sRGB, in place. Thumbnails are written untagged, and every browser shows an untagged picture
/// as sRGB, so a picture from a wide-gamut camera or phone (Display P3, Adobe RGB) must be
/// converted or it looks duller than the photo it links to. An empty profile means the picture
/// is sRGB already; a profile that cannot be read or is not an RGB one (a CMYK or grey profile)
/// leaves the picture as it is. Returns whether the picture was converted. Thread-safe.
bool ConvertToSRGB(QImage& image, const QByteArray& icc);

}  // namespace galvista
