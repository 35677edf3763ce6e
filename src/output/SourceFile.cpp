#include "output/SourceFile.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

#include "output/AtomicFile.h"

namespace galvista {

namespace {

std::atomic<NameFolding> gFolding{nullptr};
std::atomic<ReadFault> gFault{nullptr};

// True (errno set) when a test's read fault says this read fails.
bool Faulted(const QByteArray& path) {
    const ReadFault fault = gFault.load(std::memory_order_relaxed);
    if (!fault) return false;
    const int err = fault(path);
    if (err == 0) return false;
    errno = err;
    return true;
}

}  // namespace

void SetNameFolding(NameFolding folding) {
    gFolding.store(folding);
}

void SetReadFault(ReadFault fault) {
    gFault.store(fault);
}

QByteArray SystemPath(const QString& path) {
    QByteArray bytes = QFile::encodeName(path);
    if (const NameFolding folding = gFolding.load(std::memory_order_relaxed))
        bytes = folding(bytes);
    return bytes;
}

QString NotRegularReason(mode_t mode) {
    if (S_ISREG(mode)) return {};
    const char* what = S_ISDIR(mode)    ? "a folder"
                       : S_ISFIFO(mode) ? "a FIFO"
                       : S_ISSOCK(mode) ? "a socket"
                       : S_ISCHR(mode)  ? "a character device"
                       : S_ISBLK(mode)  ? "a block device"
                                        : "a special file";
    return QStringLiteral("not a regular file (%1)").arg(QLatin1String(what));
}

SourceFile::SourceFile(SourceFile&& other) noexcept
    : m_fd(other.m_fd),
      m_refusal(other.m_refusal),
      m_status(other.m_status),
      m_path(std::move(other.m_path)) {
    other.m_fd = -1;
}

SourceFile& SourceFile::operator=(SourceFile&& other) noexcept {
    if (this != &other) {
        Close();
        m_fd = other.m_fd;
        m_refusal = other.m_refusal;
        m_status = other.m_status;
        m_path = std::move(other.m_path);
        other.m_fd = -1;
    }
    return *this;
}

SourceFile::~SourceFile() {
    Close();
}

void SourceFile::Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

void SourceFile::ReadingHeadOnly() const {
    if (m_fd >= 0) ::posix_fadvise(m_fd, 0, 0, POSIX_FADV_RANDOM);
}

SourceFile SourceFile::OpenListedHead(int dirFd, const char* name) {
    SourceFile file;
    int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOATIME;
    for (;;) {
        file.m_fd = ::openat(dirFd, name, flags);
        if (file.m_fd >= 0) break;
        if (errno == EINTR) continue;
        // Only a file's owner may leave its access time alone.
        if (errno == EPERM && (flags & O_NOATIME)) {
            flags &= ~O_NOATIME;
            continue;
        }
        break;
    }
    if (file.m_fd < 0) {
        file.m_refusal = errno == ENOENT ? Refusal::Missing : Refusal::Unreadable;
        return file;
    }
    if (::fstat(file.m_fd, &file.m_status) != 0 || !S_ISREG(file.m_status.st_mode)) {
        file.m_refusal = Refusal::NotRegular;
        file.Close();
        return file;
    }
    file.m_path = name;
    file.m_refusal = Refusal::None;
    return file;
}

SourceFile SourceFile::Open(const QString& path, Links links, QString* error) {
    return OpenAt(AT_FDCWD, SystemPath(path).constData(), links, error);
}

SourceFile SourceFile::OpenAt(int dirFd, const char* name, Links links, QString* error) {
    return OpenAt(dirFd, name, links, nullptr, error);
}

SourceFile SourceFile::OpenSeen(const QString& path, const struct stat& seen, Links links,
                                QString* error) {
    return OpenAt(AT_FDCWD, SystemPath(path).constData(), links, &seen, error);
}

SourceFile SourceFile::OpenAt(int dirFd, const char* name, Links links,
                              const struct stat* alreadySeen, QString* error) {
    auto fail = [&](Refusal refusal, const QString& reason) {
        if (error) *error = reason;
        SourceFile failed;
        failed.m_refusal = refusal;
        return failed;
    };
    auto failErrno = [&](int err) {
        if (err == ENOENT || err == ENOTDIR)
            return fail(Refusal::Missing, QStringLiteral("no such file"));
        if (err == ELOOP && links == Links::Refuse)
            return fail(Refusal::NotRegular, QStringLiteral("a link"));
        return fail(Refusal::Unreadable, SystemReason(err));
    };
    // Looked at first, so that a device is never even opened (opening one can have effects of
    // its own: a terminal allocated, a tape rewound).
    struct stat seen {};
    if (alreadySeen) {
        seen = *alreadySeen;
    } else if (::fstatat(dirFd, name, &seen, links == Links::Follow ? 0 : AT_SYMLINK_NOFOLLOW) !=
               0) {
        return failErrno(errno);
    }
    if (links == Links::Refuse && S_ISLNK(seen.st_mode))
        return fail(Refusal::NotRegular, QStringLiteral("a link"));
    if (const QString why = NotRegularReason(seen.st_mode); !why.isEmpty())
        return fail(Refusal::NotRegular, why);

    // The name may be given to a FIFO in between: opening never waits for a writer, and fstat
    // says what was really opened.
    int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    if (links == Links::Refuse) flags |= O_NOFOLLOW;
    SourceFile file;
    file.m_path = name;
    do {
        file.m_fd = ::openat(dirFd, name, flags);
    } while (file.m_fd < 0 && errno == EINTR);
    if (file.m_fd < 0) return failErrno(errno);
    if (::fstat(file.m_fd, &file.m_status) != 0) return failErrno(errno);
    if (const QString why = NotRegularReason(file.m_status.st_mode); !why.isEmpty())
        return fail(Refusal::NotRegular, why);
    // A regular file: reads block as they normally do from here on.
    const int status = ::fcntl(file.m_fd, F_GETFL);
    if (status < 0 || ::fcntl(file.m_fd, F_SETFL, status & ~O_NONBLOCK) != 0)
        return failErrno(errno);
    file.m_refusal = Refusal::None;
    return file;
}

qint64 SourceFile::ReadAt(qint64 offset, void* buffer, qint64 count) const {
    if (Faulted(m_path)) return -1;
    auto* out = static_cast<char*>(buffer);
    qint64 got = 0;
    while (got < count) {
        const ssize_t n = ::pread(m_fd, out + got, size_t(count - got), off_t(offset + got));
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        got += n;
        // A short read that reaches the length fstat gave is the end: asking again to hear
        // "nothing more" costs a call for every small file whose head is read.
        if (got < count && m_status.st_size > 0 && offset + got >= qint64(m_status.st_size)) break;
    }
    return got;
}

qint64 SourceFile::ReadHead(void* buffer, qint64 count) const {
    if (Faulted(m_path)) return -1;
    // The advice comes first: a read that only asks whether the data is in memory (RWF_NOWAIT)
    // still starts the usual read-ahead when it is not, which reads a small picture whole. The
    // advice is a flag set on the open file, next to nothing beside the read.
    // A file of two pages at most is left to the usual read-ahead, which reads it whole in one
    // request: a thumbnail's end, read next to tell that it is whole, then costs no second trip
    // to a cold disk. A file that the read takes whole has nothing to read ahead anyway.
    constexpr qint64 kReadWhole = 8 << 10;
    if (size() <= 0 || size() > std::max(count, kReadWhole)) ReadingHeadOnly();
    return ReadAt(0, buffer, count);
}

qint64 SourceFile::Read(void* buffer, qint64 count) {
    if (Faulted(m_path)) return -1;
    auto* out = static_cast<char*>(buffer);
    qint64 got = 0;
    while (got < count) {
        const ssize_t n = ::read(m_fd, out + got, size_t(count - got));
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        got += n;
    }
    return got;
}

}  // namespace galvista
