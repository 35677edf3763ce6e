#pragma once

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

namespace galvista {

/// A file of the user's folder (a picture, or a file that may be a thumbnail or a page) opened
/// for reading in the one way that never waits on it: whatever bears the name is examined
/// before it is opened, opened without blocking and without taking a terminal, and checked
/// again by fstat once open; only a regular file is ever read. A FIFO, socket or device (or a
/// link to one) is refused with a reason before anything reads from it, so no special file can
/// hang a run, a listing or the preview. Every open of a source goes through here.
class SourceFile {
  public:
    enum class Links {
        Follow,  ///< a link to a regular file is read
        Refuse,  ///< a link is refused (O_NOFOLLOW): it is not a file of ours
    };

    SourceFile() = default;
    SourceFile(SourceFile&& other) noexcept;
    SourceFile& operator=(SourceFile&& other) noexcept;
    SourceFile(const SourceFile&) = delete;
    SourceFile& operator=(const SourceFile&) = delete;
    ~SourceFile();

    /// Why a file was not opened.
    enum class Refusal {
        None,        ///< it is open
        Missing,     ///< nothing bears the name (or a link leads nowhere)
        NotRegular,  ///< a folder, FIFO, socket or device, or a link when links are refused
        Unreadable,  ///< the system refuses it (permissions, an I/O error ...)
    };

    /// Opens path for reading. On failure the result is closed, says why in refusal(), and error
    /// (when given) receives a reason for people: "no such file", "not a regular file (a FIFO)",
    /// "a link", the system's text ...
    static SourceFile Open(const QString& path, Links links, QString* error = nullptr);
    /// The same for the file `name` (the file system's bytes) of the open folder dirFd.
    static SourceFile OpenAt(int dirFd, const char* name, Links links, QString* error = nullptr);
    /// Open for a path whose lstat (Links::Refuse) or stat (Links::Follow) the caller has just
    /// taken: it is not looked at again before it is opened, and the same checks follow.
    static SourceFile OpenSeen(const QString& path, const struct stat& seen, Links links,
                               QString* error = nullptr);
    /// For a head read of a name that a reading of the folder dirFd has just found to be a
    /// regular file (a link followed): not looked at again before it is opened, since the listing
    /// looked, but still opened without blocking or taking a terminal and checked by fstat; left
    /// non-blocking, which changes nothing for a regular file. Its access time is left as it was
    /// where the system allows (the user's own files): looking at a folder changes none of it.
    /// Read it with ReadHead.
    static SourceFile OpenListedHead(int dirFd, const char* name);

    /// Only the first bytes (and perhaps the last) will be read: the kernel reads no further ahead
    /// than each read asks, where it would otherwise read some hundred kilobytes of every picture
    /// of a folder to give its first four.
    void ReadingHeadOnly() const;

    bool isOpen() const { return m_fd >= 0; }
    Refusal refusal() const { return m_refusal; }
    int fd() const { return m_fd; }
    /// What fstat said when the file was opened.
    const struct stat& status() const { return m_status; }
    qint64 size() const { return qint64(m_status.st_size); }

    /// Up to count bytes from offset into buffer, looping over short reads and interrupts; fewer
    /// only at the end of the file. -1 on an error, with errno set.
    qint64 ReadAt(qint64 offset, void* buffer, qint64 count) const;
    /// ReadAt(0, buffer, count) for a file of which only the head will be read, after
    /// ReadingHeadOnly: from a cold disk, the pages asked for and no more.
    qint64 ReadHead(void* buffer, qint64 count) const;
    /// The same from the current position, which it advances.
    qint64 Read(void* buffer, qint64 count);

    void Close();

  private:
    static SourceFile OpenAt(int dirFd, const char* name, Links links,
                             const struct stat* alreadySeen, QString* error);

    int m_fd = -1;
    Refusal m_refusal = Refusal::Missing;
    struct stat m_status {};
    QByteArray m_path;  // as the system spells it, for the read fault below
};

/// The path as the system spells it (bytes, normally UTF-8), through the name folding below when
/// one is set. Every look at a file of the user's folder, and every rename onto one, goes by it.
QByteArray SystemPath(const QString& path);

/// Seams for what the machines tests run on cannot show. A name folding maps a path to the
/// entry that a file system would find for it (a case-insensitive one finds "TH_A.JPG" for
/// "th_a.jpg"); a read fault makes every read of a path fail with the errno value it returns
/// (0: none), as a failing card's would. Unset, the program's case, each costs one load.
using NameFolding = QByteArray (*)(const QByteArray& path);
using ReadFault = int (*)(const QByteArray& path);
void SetNameFolding(NameFolding folding);
void SetReadFault(ReadFault fault);

/// Why a file of this mode is not read as a picture ("not a regular file (a FIFO)"); empty for a
/// regular file.
QString NotRegularReason(mode_t mode);

/// True when a and b are the same file: same device and inode (a hard link, or a name that a
/// case-insensitive file system folds onto another).
inline bool SameInode(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace galvista
