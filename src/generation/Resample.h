#pragma once

#include <QImage>

namespace galvista {

/// Scales a picture to exactly width x height with a Lanczos-3 filter (widened when shrinking,
/// so every source pixel contributes). The result is Format_RGB888; an alpha channel must have
/// been composited before. Null when the source is null or a size is not positive.
QImage ResampleLanczos3(const QImage& source, int width, int height);

}  // namespace galvista
