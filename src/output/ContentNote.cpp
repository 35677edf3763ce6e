#include "output/ContentNote.h"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/xattr.h>

#include <algorithm>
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

/// A note's parts. Its layout: the byte 1, then the device, the inode and the change time in
/// nanoseconds, each as 8 bytes, least significant first, then the 20 bytes of the content hash:
/// 45 bytes, so that the attribute fits in the inode itself on ext4 (a longer one would take a
/// disk block of its own for every thumbnail).
struct Note {
    quint64 device = 0, inode = 0;
    qint64 changedNs = 0;
    QByteArray content;  // in hex, as SourceIdentity holds it
};
constexpr char kNoteLayout = 1;
constexpr qsizetype kNoteSize = 1 + 3 * 8 + 20;

void PutNumber(QByteArray& out, quint64 value) {
    for (int k = 0; k < 8; ++k) out += char((value >> (8 * k)) & 0xff);
}

quint64 GetNumber(const char* at) {
    quint64 value = 0;
    for (int k = 7; k >= 0; --k) value = (value << 8) | quint64(static_cast<unsigned char>(at[k]));
    return value;
}

std::optional<Note> ParseNote(const QByteArray& bytes) {
    if (bytes.size() != kNoteSize || bytes[0] != kNoteLayout) return std::nullopt;
    Note note;
    note.device = GetNumber(bytes.constData() + 1);
    note.inode = GetNumber(bytes.constData() + 9);
    note.changedNs = qint64(GetNumber(bytes.constData() + 17));
    note.content = bytes.mid(25).toHex();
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

NotedPictures::NotedPictures() : m_now(Now()) {}

void NotedPictures::Add(const QByteArray& note) {
    if (const std::optional<Note> n = note.isEmpty() ? std::nullopt : ParseNote(note)) {
        const std::lock_guard lock(m_mutex);
        m_keys.push_back({n->device, n->inode, n->changedNs});
    }
}

void NotedPictures::Ready() {
    std::sort(m_keys.begin(), m_keys.end());
}

bool NotedPictures::Holds(const struct stat& st) const {
    const Key key{quint64(st.st_dev), quint64(st.st_ino), Nanoseconds(st.st_ctim)};
    return S_ISREG(st.st_mode) && Settled(key.changedNs, m_now) &&
           std::binary_search(m_keys.begin(), m_keys.end(), key);
}

QByteArray ContentNote(const SourceIdentity& source) {
    if (!source.settled) return {};
    const QByteArray content = QByteArray::fromHex(source.content);
    if (content.size() != 20 || content.toHex() != source.content) return {};
    QByteArray note(1, kNoteLayout);
    PutNumber(note, quint64(source.device));
    PutNumber(note, quint64(source.inode));
    PutNumber(note, quint64(source.changedNs));
    return note + content;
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
            noted->device == quint64(st.st_dev) && noted->inode == quint64(st.st_ino) &&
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
