#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <vector>

#include "gallery/Failure.h"

namespace galvista {

/// Receives the pictures of a listing as they are confirmed, a group at a time, in list order:
/// each group follows the one before it in the final list.
using PictureBatch = std::function<void(const QStringList& names)>;

/// The pictures of a folder in list order: the names matching "*.jpg", "*.gif" or "*.bmp" with
/// case ignored, regular files only (sub-folders, FIFOs, sockets, devices, links to any of those
/// and broken links left out),
/// hidden (dot) files left out, and so are the thumbnails this program wrote (they carry its stamp,
/// see ThumbnailStamp.h), whatever their names. The folder is read afresh on every call. Empty
/// when the folder cannot be read.
///
/// The folder is read once; only the names of candidates are kept, and of those only the JPEG
/// files have their first bytes read (to tell the program's own thumbnails), in list order. When
/// `batch` is given, the pictures are handed to it in groups as they are confirmed; when `cancel`
/// becomes true the listing stops and returns what it has.
///
/// A .jpg whose first bytes cannot be read cannot be told from such a thumbnail: it is left out
/// too, and added to unreadable (when given) with the reason.
QStringList ListPictures(const QString& folder, const PictureBatch& batch = {},
                         const std::atomic<bool>* cancel = nullptr,
                         std::vector<Failure>* unreadable = nullptr);

/// The same for the given formats (see Formats.h) instead of the three.
QStringList ListPictures(const QString& folder, const QStringList& formats,
                         const PictureBatch& batch = {}, const std::atomic<bool>* cancel = nullptr,
                         std::vector<Failure>* unreadable = nullptr);

/// Calls visit with the name (the file system's bytes) of every regular file of folder that is
/// not hidden, a link followed, one at a time as the folder is read: nothing is kept.
void ForEachFileName(const QString& folder, const std::function<void(const QByteArray&)>& visit);

/// The pictures of a folder (as ListPictures takes them) whose names are not valid UTF-8, and so
/// cannot be listed or published, each shown with PrintableName.
QStringList UndecodableNames(const QString& folder);
QStringList UndecodableNames(const QString& folder, const QStringList& formats);

/// True when a listed name has one of the three picture extensions (case ignored).
bool IsPictureName(const QString& name);

}  // namespace galvista
