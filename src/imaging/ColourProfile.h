#pragma once

#include <QByteArray>
#include <QImage>

#include <memory>

namespace galvista {

/// Converts an RGB888 picture whose numbers are in the colour space of the ICC profile `icc` to
/// sRGB, in place. Thumbnails are written untagged, and every browser shows an untagged picture
/// as sRGB, so a picture from a wide-gamut camera or phone (Display P3, Adobe RGB) must be
/// converted or it looks duller than the photo it links to. A grey profile (a greyscale JPEG's)
/// converts the grey of a picture whose every pixel is grey, as the decoder gives a greyscale
/// file; on a picture in colour it is a mislabelled file and ignored, as browsers ignore it. An
/// empty profile means the picture is sRGB already; a profile that cannot be read, or of
/// another kind (a CMYK JPEG's profile never comes here: the decoder converts such a picture
/// with CmykToSRGB and drops its profile), leaves the picture as it is. Returns whether the
/// picture was converted. Thread-safe.
bool ConvertToSRGB(QImage& image, const QByteArray& icc);

/// How many colour transforms this process has made (for tests). Making one costs more than
/// converting a thumbnail with it, so the last few are kept and used again for a profile that
/// describes the same colours, whatever its creation date and ID.
int ColourTransformsMade();

/// CMYK samples to sRGB through the CMYK ICC profile a print-ready JPEG carries (the press or
/// paper it was separated for): the colours the photographer saw in the application that made
/// it, where the plain formula (each ink taking its share of light away) gives them dull and
/// shifted. Samples come as the JPEG stores them: inverted (0 = full ink, as Adobe's
/// applications write them and mark with their APP14 segment) or plain.
class CmykToSRGB {
  public:
    /// The conversion through `icc`; false (operator bool) when the profile is empty, cannot be
    /// read or is not a CMYK one, and the plain formula is left to the caller.
    CmykToSRGB(const QByteArray& icc, bool inverted);
    explicit operator bool() const { return transform_ != nullptr; }
    /// Converts `pixels` samples of four bytes into as many of three. Thread-safe.
    void Convert(const uchar* cmyk, uchar* rgb, int pixels) const;

  private:
    std::shared_ptr<void> transform_;
};

}  // namespace galvista
