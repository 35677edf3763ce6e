#pragma once

#include <cstdint>

namespace galvista {

/// Where the preview image goes inside its square area: the size it is drawn at and its top-left
/// corner, in the area's pixels. The corner may fall on a half pixel.
struct PreviewPlacement {
    int16_t width = 0;
    int16_t height = 0;
    double left = 0;
    double top = 0;
};

/// Fits a picture of w x h pixels into an area of W x H pixels along its longer side (the width
/// only when strictly wider than high), keeping its proportions, and centres it. The scale is a
/// single-precision ratio; products are rounded half to even.
PreviewPlacement FitPreview(int W, int H, int w, int h);

}  // namespace galvista
