#pragma once

#include <QByteArray>
#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "output/ThumbnailStamp.h"

namespace galvista {

/// A thumbnail's note of its picture's content, so that publishing a folder again does not read
/// every picture to hash it: an extended attribute of the thumbnail file saying "the picture at
/// this device and inode, last changed at this change time, had this content hash". Every change
/// of a file's data or attributes moves its change time to the present, and nothing can set it
/// back, so while the picture's device, inode and change time are those noted, its content is the
/// one noted. The note is a cache beside the stamp, never part of it: a thumbnail without one (a
/// copy, an older thumbnail, a file system without extended attributes) costs a hash of the
/// picture's ends, as before, and gets one where it can.
///
/// A note is only written where the change time can be trusted that far:
///  - on the file systems known to set it on every change (ext2/3/4, XFS, Btrfs, tmpfs, F2FS,
///    overlayfs, bcachefs, ZFS): not on FAT or exFAT, whose "change time" is the creation time
///    or the modification time read back, nor on network or FUSE file systems;
///  - for a change time at least kSettledNs before the picture was looked at: a change in the
///    same tick of a coarse clock as the one before it would leave the change time as it was.
inline constexpr char kContentNoteAttribute[] = "user.galvista";
inline constexpr qint64 kSettledNs = 2'000'000'000;

/// Which devices' file systems keep a change time that a note may trust, each asked once (one
/// statfs) per run. Safe to share between threads.
class ChangeTimeTrust {
  public:
    /// Whether the file at path, which is on device, lies on such a file system.
    bool Trusted(dev_t device, const QByteArray& path);

  private:
    std::mutex m_mutex;
    std::vector<std::pair<dev_t, bool>> m_known;
};

/// The pictures that thumbnails' notes name, so that a listing can tell one of them, unchanged
/// since, from one of our thumbnails without reading its head: a noted picture was read when the
/// note was made, and found no thumbnail of ours (that is never noted), and while its change
/// time is the noted one its content is the same.
class NotedPictures {
  public:
    /// The clock the notes are held against, read before the pictures are looked at.
    NotedPictures();
    /// Takes the picture a note names; an empty or unknown note adds nothing. Safe to call from
    /// several threads at once.
    void Add(const QByteArray& note);
    /// Call once every note is added, before Holds.
    void Ready();
    /// Whether st (a stat of a regular file, taken after this was made, on a file system whose
    /// change time is trusted) is a picture a note names, unchanged since it was noted.
    bool Holds(const struct stat& st) const;

  private:
    struct Key {
        quint64 device, inode;
        qint64 changedNs;
        auto operator<=>(const Key&) const = default;
    };
    qint64 m_now;
    std::mutex m_mutex;
    std::vector<Key> m_keys;
};

/// The note a thumbnail of `source` carries: empty unless its identity was taken on a trusted
/// file system from a change time that had settled (SourceIdentity::settled).
QByteArray ContentNote(const SourceIdentity& source);

/// The identity of the picture `name` of `folder` as IdentifySource takes it, but without reading
/// the picture when `note` (the attribute of its thumbnail, possibly empty) still holds for it:
/// then a stat is all it costs. Otherwise the picture is read and hashed, and the identity says
/// whether it may be noted.
std::optional<SourceIdentity> IdentifySource(const QString& folder, const QString& name,
                                             const QByteArray& note, ChangeTimeTrust& trust,
                                             QString* error = nullptr);

/// Puts `note` on the thumbnail at path, if it is still a regular file (not a link) carrying
/// exactly `stamp`. A cache only: nothing is said when the file system refuses.
void NoteContent(const QString& path, const QByteArray& stamp, const QByteArray& note);

/// For tests, which cannot wait for a change time to settle: how long one must lie in the past to
/// be noted (kSettledNs unless set; a negative value restores it).
void SetSettledMargin(qint64 ns);

}  // namespace galvista
