#include "selection/PreviewFit.h"

#include "common/Numbers.h"

namespace galvista {

PreviewPlacement FitPreview(int W, int H, int w, int h) {
    PreviewPlacement p;
    if (w <= 0 || h <= 0) return p;
    if (w > h) {
        // The ratio is kept in single precision on purpose: 164/800 lies just under 0.205, which
        // decides how 600 x ratio rounds.
        const float ratio = static_cast<float>(W) / static_cast<float>(w);
        p.width = ToInt16(W);
        p.height = ToInt16(static_cast<double>(h) * static_cast<double>(ratio));
    } else {
        const float ratio = static_cast<float>(H) / static_cast<float>(h);
        p.height = ToInt16(H);
        p.width = ToInt16(static_cast<double>(w) * static_cast<double>(ratio));
    }
    p.top = H / 2.0 - p.height / 2.0;
    p.left = W / 2.0 - p.width / 2.0;
    return p;
}

}  // namespace galvista
