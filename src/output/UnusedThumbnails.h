#pragma once

#include <QSet>
#include <QString>
#include <vector>

#include "gallery/Failure.h"

namespace galvista {

/// Removes the thumbnails this program made that a new gallery no longer shows: every regular
/// file of `folder` named "*.jpg" (case ignored, hidden names left out) that carries the
/// program's stamp (IsOwnThumbnail) and whose name is not in `used` (a name in it is not even
/// opened) and is valid UTF-8. A file without the stamp, a link, or anything but a regular file
/// is never touched. A thumbnail that cannot be removed is added to failures. Returns the number
/// removed.
int RemoveUnusedThumbnails(const QString& folder, const QSet<QString>& used,
                           std::vector<Failure>& failures);

}  // namespace galvista
