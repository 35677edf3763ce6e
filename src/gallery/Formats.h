#pragma once

#include <QString>
#include <QStringList>

namespace galvista {

/// The picture formats a job can publish, as --formats names them: "jpg", "gif" and "bmp" (the
/// default), "jpeg" (files .jpeg and .jpe), "png", "webp" and "heic" (files .heic and .heif).
const QStringList& KnownPictureFormats();

/// The default formats: jpg, gif, bmp.
QStringList DefaultPictureFormats();

/// True when this build reads HEIC pictures (it was built with libheif).
bool CanReadHeic();

/// How a file is decoded, from its name's extension (case ignored): "jpg" (also .jpeg, .jpe),
/// "gif", "bmp", "png", "webp", "heic" (also .heif); empty for any other name.
QString DecoderFormat(const QString& name);

/// True when the name (not a dot file) has the extension of one of the formats (case ignored).
bool HasPictureExtension(const QString& name, const QStringList& formats);

/// The name patterns of the formats, for a folder listing ("*.jpg", "*.jpeg", "*.jpe", ...).
QStringList PictureNameFilters(const QStringList& formats);

}  // namespace galvista
