#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

namespace galvista {

/// A picture decoded for the preview: upright, at a reduced scale where the format allows, with
/// the picture's own full upright size.
struct PreviewPicture {
    QImage image;
    QSize fullSize;
    QString error;  ///< why there is no picture, in the decoder's words
    bool ok() const { return !image.isNull() && fullSize.isValid(); }
};

/// Decodes `path` at least as large as `leastSize(fullSize)` in both directions (a JPEG at the
/// smallest DCT scale that still gives that). Returns an empty picture, with the reason, when the
/// file cannot be read or decoded.
PreviewPicture DecodeForPreview(const QString& path,
                                const std::function<QSize(QSize fullSize)>& leastSize);

}  // namespace galvista
