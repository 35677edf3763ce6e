#pragma once

#include <QSize>
#include <QString>

namespace galvista {

/// A generous estimate of the memory in bytes that making a thumbnail of the picture at path
/// takes (file, decoded pixels, decoder buffers), read from its header alone; box is the
/// thumbnail box. It follows the decoder's own rules: the size asked of the decoder
/// (ThumbnailDecodeRequest), the DCT scale a JPEG decodes at, the coefficients a progressive JPEG
/// holds, and whether a GIF or BMP streams through a block average or goes whole through Qt.
/// 0 when the header cannot be read (the decoder then reports why).
qint64 EstimatePictureBytes(const QString& path, QSize box);

}  // namespace galvista
