#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <utility>
#include <vector>

namespace galvista {

struct ThumbnailHeader;

/// Whether a thumbnail may take its name: the one rule that keeps a run from replacing anything
/// of the user's. What bears the name is looked at on disk, through the file itself: the listing
/// and the name's case prove nothing (a case-insensitive card finds "TH_A.JPG" for "th_a.jpg").

/// The pictures being published, by device and inode: a name that leads to one of them (a hard
/// link, or a name that a case-insensitive file system folds onto it) is that picture.
class PictureFiles {
  public:
    /// The files of names in folder (a link followed); names that lead nowhere are left out.
    PictureFiles(const QString& folder, const QStringList& names);
    /// The picture's name when (device, inode) is one of them; empty otherwise.
    QString Find(dev_t device, ino_t inode) const;

  private:
    /// By device and inode: a sorted list takes half the memory of a map's nodes.
    std::vector<std::pair<std::pair<dev_t, ino_t>, QString>> m_files;
};

/// Empty when the thumbnail may take the name thumbName in folder now: nothing bears it, a link
/// does (the link is replaced, never written through), or a thumbnail that this program stamped
/// and that is none of the pictures. Otherwise why not, for people: a file of the user's ("th_a
/// .jpg already exists and is not a thumbnail made by Galvista; rename it or choose another
/// prefix"), a picture being published, or a file that cannot be read.
/// stamp (when given) receives the stamp of the thumbnail of ours that bears the name, if one
/// does. The same rule holds for the copies a run makes beside its thumbnails (thumbName is then
/// the copy's name, "web/..."), whose names no prefix changes: prefixNames says whether it does.
/// header (when given) receives, from the same look, what ReadThumbnailHeader would read of it.
QString WhyNotReplace(const QString& folder, const QString& thumbName, const PictureFiles& pictures,
                      QByteArray* stamp = nullptr, bool prefixNames = true,
                      ThumbnailHeader* header = nullptr);

}  // namespace galvista
