#pragma once

#include <QString>
#include <QStringList>

namespace galvista {

/// The pictures of a folder in list order: the names matching "*.jpg", "*.gif" or "*.bmp" with
/// case ignored, regular files only (sub-folders, devices, sockets and broken links left out),
/// hidden (dot) files left out, and so are the thumbnails this program wrote (they carry its stamp,
/// see ThumbnailStamp.h), whatever their names. The folder is read afresh on every call. Empty
/// when the folder cannot be read.
QStringList ListPictures(const QString& folder);

/// The same for the given formats (see Formats.h) instead of the three.
QStringList ListPictures(const QString& folder, const QStringList& formats);

/// The pictures of a folder (as ListPictures takes them) whose names are not valid UTF-8, and so
/// cannot be listed or published, each shown with PrintableName.
QStringList UndecodableNames(const QString& folder);
QStringList UndecodableNames(const QString& folder, const QStringList& formats);

/// True when a listed name has one of the three picture extensions (case ignored).
bool IsPictureName(const QString& name);

}  // namespace galvista
