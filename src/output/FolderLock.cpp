/*
 * Holds an exclusive, non-waiting flock on an open descriptor of the folder itself. The lock lasts
 * exactly as long as that descriptor stays open, so closing it in the destructor is what releases
 * it.
 */
#include "output/FolderLock.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "output/AtomicFile.h"

namespace galvista {

FolderLock::~FolderLock() {
    if (m_fd >= 0) ::close(m_fd);
}

bool FolderLock::TryLock(const QString& folder, QString* error) {
    // A second call on a lock already held succeeds without opening the folder again.
    if (m_fd >= 0) return true;
    // An empty folder name means the current folder.
    const QByteArray path = QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder);
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = QStringLiteral("cannot open the folder: ") + SystemReason(errno);
        return false;
    }
    // flock belongs to this open file, so a second run in the same process is refused too.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // A signal that interrupts the call is not a refusal, so the lock is asked for again.
        if (errno == EINTR) continue;
        const int err = errno;
        ::close(fd);
        if (error) {
            *error = err == EWOULDBLOCK
                         ? QStringLiteral(
                               "another run is publishing this folder; try again "
                               "when it has finished")
                         : QStringLiteral("cannot lock the folder: ") + SystemReason(err);
        }
        return false;
    }
    m_fd = fd;
    return true;
}

}  // namespace galvista
