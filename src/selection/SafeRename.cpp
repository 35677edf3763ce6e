#include "selection/SafeRename.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>

namespace galvista {

namespace {

bool IsPlainName(const QString& name) {
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') &&
           !name.contains(QChar(0));
}

/// Closes a descriptor on every way out.
class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

#ifndef RENAME_NOREPLACE
constexpr unsigned kRenameNoReplace = 1;
#else
constexpr unsigned kRenameNoReplace = RENAME_NOREPLACE;
#endif

int RenameAt2NoReplace(int dirFd, const char* from, const char* to) {
#ifdef SYS_renameat2
    return static_cast<int>(::syscall(SYS_renameat2, dirFd, from, dirFd, to, kRenameNoReplace));
#else
    errno = ENOSYS;
    return -1;
#endif
}

bool LinkThenUnlink(int dirFd, const QByteArray& from, const QByteArray& to) {
    // The file must end up under exactly one of its names: link refuses an existing target, and
    // the old name goes only once the new one is in place.
    struct stat st {};
    if (::fstatat(dirFd, from.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return false;
    if (::linkat(dirFd, from.constData(), dirFd, to.constData(), 0) != 0) return false;
    if (::unlinkat(dirFd, from.constData(), 0) != 0) {
        // Take the new link away again so the file stays as it was.
        ::unlinkat(dirFd, to.constData(), 0);
        return false;
    }
    return true;
}

/// The folder's descriptor, or -1 when either name is not a plain name or the folder cannot be
/// opened.
int OpenForRename(const QString& folder, const QString& oldName, const QString& newName) {
    if (!IsPlainName(oldName) || !IsPlainName(newName) || oldName == newName) return -1;
    const QByteArray dirPath = QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder);
    return ::open(dirPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace

bool RenameNoReplace(const QString& folder, const QString& oldName, const QString& newName) {
    const Fd dir(OpenForRename(folder, oldName, newName));
    if (dir.get() < 0) return false;
    const QByteArray from = QFile::encodeName(oldName);
    const QByteArray to = QFile::encodeName(newName);
    if (RenameAt2NoReplace(dir.get(), from.constData(), to.constData()) == 0) return true;
    // Only a file system (or kernel) that cannot rename without replacing falls through to the
    // link-then-unlink way; every other refusal, "exists" above all, ends here.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
    return LinkThenUnlink(dir.get(), from, to);
}

bool RenameByLink(const QString& folder, const QString& oldName, const QString& newName) {
    const Fd dir(OpenForRename(folder, oldName, newName));
    if (dir.get() < 0) return false;
    return LinkThenUnlink(dir.get(), QFile::encodeName(oldName), QFile::encodeName(newName));
}

}  // namespace galvista
