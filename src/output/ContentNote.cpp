#include "output/ContentNote.h"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/xattr.h>

#include <atomic>
#include <ctime>

#include "gallery/FolderPath.h"
#include "output/SourceFile.h"

namespace galvista {

namespace {

std::atomic<qint64> gSettledMargin{kSettledNs};

/// The file systems whose change time moves on with every change of a file.
bool KeepsChangeTime(decltype(statfs::f_type) type) {
    constexpr decltype(type) kBcachefs = 0xca451a4e, kZfs = 0x2fc12fc1;
    switch (type) {
        case EXT4_SUPER_MAGIC:  // ext2 and ext3 too
        case XFS_SUPER_MAGIC:
        case BTRFS_SUPER_MAGIC:
        case TMPFS_MAGIC:
        case F2FS_SUPER_MAGIC:
        case OVERLAYFS_SUPER_MAGIC:
        case kBcachefs:
        case kZfs:
            return true;
        default:
            return false;
    }
}

qint64 Nanoseconds(const timespec& t) {
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

qint64 Now() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

/// Whether a change time seen at (or after) `now` may be noted.
bool Settled(qint64 changedNs, qint64 now) {
    return changedNs <= now - gSettledMargin.load(std::memory_order_relaxed);
}

/// A note's parts: "1 <device> <inode> <change time ns> <content>".
struct Note {
    unsigned long long device = 0, inode = 0;
    long long changedNs = 0;
    QByteArray content;
};

std::optional<Note> ParseNote(const QByteArray& text) {
    const QList<QByteArray> parts = text.split(' ');
    if (parts.size() != 5 || parts[0] != "1") return std::nullopt;
    Note note;
    bool ok[3] = {false, false, false};
    note.device = parts[1].toULongLong(&ok[0]);
    note.inode = parts[2].toULongLong(&ok[1]);
    note.changedNs = parts[3].toLongLong(&ok[2]);
    note.content = parts[4];
    if (!ok[0] || !ok[1] || !ok[2] || note.content.size() != 40) return std::nullopt;
    for (const char c : note.content) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
    }
    return note;
}

}  // namespace

bool ChangeTimeTrust::Trusted(dev_t device, const QByteArray& path) {
    {
        const std::lock_guard lock(m_mutex);
        for (const auto& [known, trusted] : m_known) {
            if (known == device) return trusted;
        }
    }
    struct statfs fs {};
    const bool trusted = ::statfs(path.constData(), &fs) == 0 && KeepsChangeTime(fs.f_type);
    // A file system that could not be asked is not taken for one, and asked again next time.
    struct stat st {};
    if (::stat(path.constData(), &st) != 0 || st.st_dev != device) return false;
    const std::lock_guard lock(m_mutex);
    m_known.emplace_back(device, trusted);
    return trusted;
}

QByteArray ContentNote(const SourceIdentity& source) {
    if (!source.settled || source.content.size() != 40) return {};
    return "1 " + QByteArray::number(qulonglong(source.device)) + ' ' +
           QByteArray::number(qulonglong(source.inode)) + ' ' +
           QByteArray::number(source.changedNs) + ' ' + source.content;
}

std::optional<SourceIdentity> IdentifySource(const QString& folder, const QString& name,
                                             const QByteArray& note, ChangeTimeTrust& trust,
                                             QString* error) {
    // Taken before the picture is looked at: a change after this moment has a later time.
    const qint64 now = Now();
    const QByteArray path = SystemPath(InFolder(folder, name));
    const std::optional<Note> noted = note.isEmpty() ? std::nullopt : ParseNote(note);
    if (noted) {
        struct stat st {};
        if (::stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) &&
            noted->device == qulonglong(st.st_dev) && noted->inode == qulonglong(st.st_ino) &&
            noted->changedNs == Nanoseconds(st.st_ctim) && Settled(noted->changedNs, now) &&
            trust.Trusted(st.st_dev, path)) {
            SourceIdentity id;
            id.name = name;
            id.size = qint64(st.st_size);
            id.mtimeNs = Nanoseconds(st.st_mtim);
            id.content = noted->content;
            id.device = st.st_dev;
            id.inode = st.st_ino;
            id.changedNs = noted->changedNs;
            id.settled = true;
            return id;
        }
    }
    std::optional<SourceIdentity> id = IdentifySource(folder, name, error);
    if (id && Settled(id->changedNs, now)) id->settled = trust.Trusted(id->device, path);
    return id;
}

void NoteContent(const QString& path, const QByteArray& stamp, const QByteArray& note) {
    if (note.isEmpty()) return;
    const SourceFile file = SourceFile::Open(path, SourceFile::Links::Refuse);
    if (!file.isOpen()) return;
    ThumbnailHeader header;
    // Only our own thumbnail, still the one the run found up to date, takes the note.
    if (ExamineThumbnail(file, nullptr, &header) != FileKind::OwnThumbnail ||
        header.stamp != stamp || header.note == note)
        return;
    ::fsetxattr(file.fd(), kContentNoteAttribute, note.constData(), size_t(note.size()), 0);
}

void SetSettledMargin(qint64 ns) {
    gSettledMargin.store(ns < 0 ? kSettledNs : ns);
}

}  // namespace galvista
