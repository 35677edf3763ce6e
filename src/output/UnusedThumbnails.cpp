#include "output/UnusedThumbnails.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "common/Printable.h"
#include "gallery/FolderPath.h"
#include "output/AtomicFile.h"
#include "output/SourceFile.h"
#include "output/ThumbnailStamp.h"

namespace galvista {

namespace {

bool EndsWithJpg(const char* name, size_t length) {
    if (length < 4 || name[length - 4] != '.') return false;
    const char* ext = name + length - 3;
    return (ext[0] == 'j' || ext[0] == 'J') && (ext[1] == 'p' || ext[1] == 'P') &&
           (ext[2] == 'g' || ext[2] == 'G');
}

}  // namespace

int RemoveUnusedThumbnails(const QString& folder, const QSet<QString>& used,
                           std::vector<Failure>& failures) {
    // Read name by name, nothing kept: the folder may hold tens of thousands of files, and only
    // the names outside `used` are ever looked at on disk.
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(
        ::opendir(QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder).constData()),
        ::closedir);
    if (!dir) return 0;
    const int dirFd = ::dirfd(dir.get());
    int removed = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        const size_t length = std::strlen(entry->d_name);
        if (entry->d_name[0] == '.' || !EndsWithJpg(entry->d_name, length)) continue;
        // A link is the user's, whatever it points at; so is anything but a regular file.
        if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN) continue;
        const QByteArray bytes = QByteArray::fromRawData(entry->d_name, qsizetype(length));
        // A name that is not valid UTF-8 is no name a gallery can show or this run publish.
        if (!IsValidUtf8(bytes)) continue;
        const QString name = QString::fromUtf8(bytes);
        if (used.contains(name)) continue;
        // Looked at without following a link.
        struct stat seen {};
        if (::fstatat(dirFd, entry->d_name, &seen, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(seen.st_mode))
            continue;
        if (!IsOwnListedThumbnail(dirFd, entry->d_name)) continue;
        if (::unlinkat(dirFd, entry->d_name, 0) == 0) {
            ++removed;
        } else if (errno != ENOENT) {
            failures.push_back({name, QStringLiteral("cannot remove this unused thumbnail: ") +
                                          SystemReason(errno)});
        }
    }
    return removed;
}

}  // namespace galvista
