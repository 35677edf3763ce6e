#include "output/UnusedThumbnails.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "output/AtomicFile.h"
#include "output/ThumbnailStamp.h"

namespace galvista {

int RemoveUnusedThumbnails(const QString& folder, const QSet<QString>& used,
                           std::vector<Failure>& failures) {
    QDir dir(folder);
    dir.setFilter(QDir::Files | QDir::System | QDir::NoDotAndDotDot);
    dir.setNameFilters({QStringLiteral("*.jpg")});
    int removed = 0;
    for (const QString& name : dir.entryList()) {
        if (used.contains(name) || name.startsWith(u'.')) continue;
        const QString path = InFolder(folder, name);
        const QByteArray native = QFile::encodeName(path);
        // Looked at without following a link: a link is the user's, whatever it points at.
        struct stat seen {};
        if (::lstat(native.constData(), &seen) != 0 || !S_ISREG(seen.st_mode)) continue;
        if (!IsOwnThumbnail(path)) continue;
        if (::unlink(native.constData()) == 0) {
            ++removed;
        } else if (errno != ENOENT) {
            failures.push_back({name, QStringLiteral("cannot remove this unused thumbnail: ") +
                                          SystemReason(errno)});
        }
    }
    return removed;
}

}  // namespace galvista
