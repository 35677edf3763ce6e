#pragma once

#include <QByteArray>
#include <QImage>

namespace galvista {

/// Converts an RGB888 picture whose numbers are in the colour space of the ICC profile `icc` to
/// sRGB, in place. Thumbnails are written untagged, and every browser shows an untagged picture
/// as sRGB, so a picture from a wide-gamut camera or phone (Display P3, Adobe RGB) must be
/// converted or it looks duller than the photo it links to. A grey profile (a greyscale JPEG's)
/// converts the grey of a picture whose every pixel is grey, as the decoder gives a greyscale
/// file; on a picture in colour it is a mislabelled file and ignored, as browsers ignore it. An
/// empty profile means the picture is sRGB already; a profile that cannot be read, or of
/// another kind (a CMYK JPEG's profile never comes here: the decoder makes such a picture RGB by
/// the plain formula and drops its profile), leaves the picture as it is. Returns whether the
/// picture was converted. Thread-safe.
bool ConvertToSRGB(QImage& image, const QByteArray& icc);

}  // namespace galvista
