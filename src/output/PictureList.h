#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "gallery/RunTypes.h"

namespace galvista {

/// The pictures of a folder in list order: the names matching "*.jpg", "*.gif" or "*.bmp" with
/// case ignored, regular files only (sub-folders, FIFOs, sockets, devices, links to any of those
/// and broken links left out), hidden (dot) files left out, and so are the thumbnails this
/// program wrote (they carry its stamp, see ThumbnailStamp.h), whatever their names. A .jpg
/// whose first bytes cannot be read cannot be told from such a thumbnail: it is left out too,
/// and added to unreadable (when given) with the reason. The folder is read afresh on every
/// call. Empty when the folder cannot be read.
QStringList ListPictures(const QString& folder, std::vector<Failure>* unreadable = nullptr);

/// The pictures of a folder (as ListPictures takes them) whose names are not valid UTF-8, and so
/// cannot be listed or published, each shown with PrintableName.
QStringList UndecodableNames(const QString& folder);

/// True when a listed name has one of the three picture extensions (case ignored).
bool IsPictureName(const QString& name);

}  // namespace galvista
