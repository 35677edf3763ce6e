#pragma once

#include <QString>

class QFontMetrics;

namespace galvista {

/// `path` as it fits in `width` pixels of `metrics`' font: whole when it fits; otherwise the
/// folder's own name (the last part) kept whole after "…/", with as much of the path's start as
/// fits before it; a name too long even alone loses its middle.
QString ElidePath(const QString& path, const QFontMetrics& metrics, int width);

}  // namespace galvista
