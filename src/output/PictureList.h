#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gallery/Failure.h"
#include "gallery/Formats.h"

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
/// The names pass and the check pass below, one after the other: only the JPEG files have their
/// first bytes read (to tell the program's own thumbnails). When `batch` is given, the pictures
/// are handed to it in groups, in list order; when `cancel` becomes true the listing stops early
/// and what it returns is incomplete.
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

/// One picture of a folder as its names pass found it: a candidate by name and entry type alone,
/// no file opened.
struct ListedName {
    QString name;
    /// The name as the file system spells it, followed by a '\0' (so bytes.data() opens it):
    /// a view into `block`, which holds the bytes of every name of the listing at once (an array
    /// of its own for each name was an allocation and a free per name of a folder of thousands).
    /// Valid while a ListedName that shares the block lives.
    std::string_view bytes;
    std::shared_ptr<const std::string> block;
    /// A ".jpg": it may be a thumbnail this program wrote, which its first bytes tell.
    bool jpeg = false;
    /// Named as a thumbnail of another listed picture would be (up to kPrefixLengthRange.max
    /// characters before that picture's name less its extension, then ".jpg"): most likely one of
    /// ours.
    bool namedAsThumbnail = false;
};

/// The names pass of a listing: the folder's candidates (as ListPictures takes them) in list
/// order, from one reading of the folder and the entries' types; no file is opened (but for a
/// link, or an entry of a file system that gives no type, which is looked at once). Empty when
/// the folder cannot be read or `cancel` became true.
std::vector<ListedName> ListPictureNames(const QString& folder,
                                         const QStringList& formats = DefaultPictureFormats(),
                                         const std::atomic<bool>* cancel = nullptr);

/// The same, with the names not named as thumbnails first, in list order, and those named as
/// thumbnails after them in no set order: what a list shows at once, without the time to sort
/// names it does not show yet (SortListedNames puts them all in list order later).
std::vector<ListedName> ListPictureNamesShownFirst(
    const QString& folder, const QStringList& formats = DefaultPictureFormats(),
    const std::atomic<bool>* cancel = nullptr);

/// Puts `names` in list order.
void SortListedNames(std::vector<ListedName>& names);

/// What the first bytes of a listed name said.
enum class ListedKind : uint8_t {
    Picture,       ///< a picture to list (every name that cannot be one of our thumbnails)
    OwnThumbnail,  ///< carries our stamp: never listed
    Gone,          ///< no longer there, or no longer a regular file
    Unreadable,    ///< a .jpg whose first bytes cannot be read: never listed, named instead
};

/// The check pass: reads the first bytes of every JPEG of `names` (on up to eight threads, so
/// that a cold disk has several reads to do at once) and says what each name is, in the same
/// order. The unreadable ones are added to `unreadable` (when given) in list order, with the
/// reason. When `cancel` becomes true, the names not yet read are Gone.
std::vector<ListedKind> CheckListedNames(const QString& folder,
                                         const std::vector<ListedName>& names,
                                         const std::atomic<bool>* cancel = nullptr,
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
