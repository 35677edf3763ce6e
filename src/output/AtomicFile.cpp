/*
 * Writes a file so readers see either the old contents or the whole new ones, never a partial
 * write. StagedFile::Write puts the data in a randomly named temporary file in the target's
 * folder, and its open descriptor and path stay owned by the StagedFile. SetAttribute can tag the
 * file while it is open, and Commit then flushes it, closes it and renames it over the target.
 * SyncFolder afterwards makes that rename durable, which is the sequence WriteFileAtomically runs.
 * Temporaries left behind by an interrupted run are found by their name shape and deleted.
 */
#include "output/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "output/SourceFile.h"

namespace galvista {

namespace {

// A temporary name is the start, 12 random letters or digits, then the end: 10 + 12 + 4 = 26
// characters. IsTemporaryName accepts only that exact shape, so a sweep deletes nothing else.
constexpr char kTemporaryStart[] = ".galvista-";
constexpr char kTemporaryEnd[] = ".tmp";
constexpr int kTemporaryRandom = 12;

// For example, "a.jpg" gives ".", "/a.jpg" gives "/", and "x/y/a.jpg" gives "x/y".
QString FolderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0) return QStringLiteral(".");
    if (slash == 0) return QStringLiteral("/");
    return path.left(slash);
}

// The temporary sits beside the target because rename cannot move a file across file systems. Each
// of the 12 characters is one of 62, so names rarely clash.
QByteArray RandomTemporaryPath(const QString& folder) {
    static const char kAlphabet[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray name(kTemporaryStart);
    for (int i = 0; i < kTemporaryRandom; ++i)
        name += kAlphabet[QRandomGenerator::global()->bounded(int(sizeof kAlphabet - 1))];
    name += kTemporaryEnd;
    QByteArray dir = QFile::encodeName(folder);
    if (!dir.endsWith('/')) dir += '/';
    return dir + name;
}

// Loops because write may take only part of the buffer. EINTR retries, and a write of 0 bytes is
// reported as ENOSPC so the loop cannot spin without progress.
bool WriteAll(int fd, const char* data, qsizetype size, int* err) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR) continue;
            *err = errno;
            return false;
        }
        if (n == 0) {
            *err = ENOSPC;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

}  // namespace

QString SystemReason(int error) {
    char buffer[256];
    // The GNU strerror_r returns the text, which may or may not be in buffer.
    return QString::fromLocal8Bit(strerror_r(error, buffer, sizeof buffer));
}

bool IsTemporaryName(const QString& name) {
    const qsizetype start = qsizetype(sizeof kTemporaryStart - 1);
    const qsizetype end = qsizetype(sizeof kTemporaryEnd - 1);
    if (name.size() != start + kTemporaryRandom + end) return false;
    if (!name.startsWith(QLatin1String(kTemporaryStart)) ||
        !name.endsWith(QLatin1String(kTemporaryEnd)))
        return false;
    for (qsizetype i = start; i < start + kTemporaryRandom; ++i) {
        const char16_t c = name[i].unicode();
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')))
            return false;
    }
    return true;
}

// The source's descriptor becomes -1, so its destructor's Discard does nothing.
StagedFile::StagedFile(StagedFile&& other) noexcept
    : m_path(std::move(other.m_path)), m_temporary(std::move(other.m_temporary)), m_fd(other.m_fd) {
    other.m_fd = -1;
}

StagedFile& StagedFile::operator=(StagedFile&& other) noexcept {
    if (this != &other) {
        // Any file this object still stages is dropped first, or its temporary would be left
        // behind.
        Discard();
        m_path = std::move(other.m_path);
        m_temporary = std::move(other.m_temporary);
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

StagedFile::~StagedFile() {
    Discard();
}

// Acts only while the descriptor is open. Commit sets it to -1, so a committed file, already
// renamed, is never unlinked here.
void StagedFile::Discard() {
    if (m_fd < 0) return;
    ::close(m_fd);
    ::unlink(m_temporary.constData());
    m_fd = -1;
}

StagedFile StagedFile::Write(const QString& path, const QByteArray& data, QString* error) {
    StagedFile file;
    const QString folder = FolderOf(path);
    int fd = -1;
    // Up to 16 names are tried. O_EXCL turns a clash into EEXIST and another name is tried, while
    // any other error stops at once. After 16 clashes, EEXIST is the error reported.
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        file.m_temporary = RandomTemporaryPath(folder);
        // Created as any new file would be (0666 less the umask), not private to the owner.
        fd = ::open(file.m_temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        if (error) *error = SystemReason(errno);
        return {};
    }
    file.m_fd = fd;
    file.m_path = path;
    int err = 0;
    if (!WriteAll(fd, data.constData(), data.size(), &err)) {
        file.Discard();
        if (error) *error = SystemReason(err);
        return {};
    }
    // Start the data on its way to the disk now; Commit then mostly finds it there.
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    return file;
}

// Needs the open descriptor, so it must come before Commit. An empty value does nothing, and a
// failure is not reported.
void StagedFile::SetAttribute(const char* name, const QByteArray& value) const {
    if (m_fd >= 0 && !value.isEmpty())
        ::fsetxattr(m_fd, name, value.constData(), size_t(value.size()), 0);
}

bool StagedFile::Commit(QString* error) {
    if (m_fd < 0) {
        if (error) *error = QStringLiteral("nothing was written");
        return false;
    }
    int err = 0;
    // The first error is the one reported: fdatasync's error wins over close's.
    if (::fdatasync(m_fd) != 0) err = errno;
    // close can report a failed write-back too (network file systems).
    if (::close(m_fd) != 0 && err == 0 && errno != EINTR) err = errno;
    // Cleared before the rename so that no later path closes the descriptor twice.
    m_fd = -1;
    // A link that bears the name is what gets replaced: rename never writes through it.
    if (err == 0 && ::rename(m_temporary.constData(), SystemPath(m_path).constData()) != 0)
        err = errno;
    if (err != 0) {
        ::unlink(m_temporary.constData());
        if (error) *error = SystemReason(err);
        return false;
    }
    return true;
}

bool SyncFolder(const QString& folder, QString* error) {
    const int fd =
        ::open(QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder).constData(),
               O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = SystemReason(errno);
        return false;
    }
    int err = 0;
    // Some file systems cannot sync a folder at all (EINVAL); their renames are as durable as
    // they get.
    if (::fsync(fd) != 0 && errno != EINVAL) err = errno;
    ::close(fd);
    if (err != 0) {
        if (error) *error = SystemReason(err);
        return false;
    }
    return true;
}

bool WriteFileAtomically(const QString& path, const QByteArray& data, QString* error) {
    StagedFile file = StagedFile::Write(path, data, error);
    // The folder is synced only after a successful Commit, since until then no rename has
    // happened.
    if (!file.staged() || !file.Commit(error)) return false;
    return SyncFolder(FolderOf(path), error);
}

// Checks that the folder allows creating, writing, closing and unlinking a file, using a 0600 file
// that is removed again. The first failing step's error is returned.
bool ProbeFolder(const QString& folder, QString* error) {
    int fd = -1;
    QByteArray path;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        path = RandomTemporaryPath(folder.isEmpty() ? QStringLiteral(".") : folder);
        fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) break;
    }
    int err = fd < 0 ? errno : 0;
    if (fd >= 0) {
        WriteAll(fd, "x", 1, &err);
        if (::close(fd) != 0 && err == 0 && errno != EINTR) err = errno;
        if (::unlink(path.constData()) != 0 && err == 0) err = errno;
    }
    if (err != 0 && error) *error = SystemReason(err);
    return err == 0;
}

void RemoveLeftTemporaries(const QString& folder) {
    // Read name by name: the folder may hold tens of thousands of files, and only a name that
    // starts as ours is looked at further.
    ForEachEntryStarting(folder, kTemporaryStart, [](int dirFd, const char* name) {
        if (IsTemporaryName(QString::fromLatin1(name))) ::unlinkat(dirFd, name, 0);
    });
}

void ForEachEntryStarting(const QString& folder, const char* start,
                          const std::function<void(int dirFd, const char* name)>& visit) {
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(
        ::opendir(QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder).constData()),
        ::closedir);
    if (!dir) return;
    const int dirFd = ::dirfd(dir.get());
    const size_t length = std::strlen(start);
    while (const dirent* entry = ::readdir(dir.get())) {
        // Entries that readdir reports as folders are skipped without a stat call.
        if (std::strncmp(entry->d_name, start, length) != 0 || entry->d_type == DT_DIR) continue;
        // A link to a folder is not a file either.
        struct stat st {};
        // Links and unknown types are checked with fstatat, which follows links. An entry whose
        // stat fails is still visited.
        if ((entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) &&
            ::fstatat(dirFd, entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode))
            continue;
        visit(dirFd, entry->d_name);
    }
}

}  // namespace galvista
