#include "output/ThumbnailTarget.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "gallery/FolderPath.h"
#include "output/AtomicFile.h"
#include "output/SourceFile.h"
#include "output/ThumbnailStamp.h"

namespace galvista {

PictureFiles::PictureFiles(const QString& folder, const QStringList& names) {
    m_files.reserve(size_t(names.size()));
    for (const QString& name : names) {
        struct stat st {};
        if (::stat(SystemPath(InFolder(folder, name)).constData(), &st) == 0)
            m_files.push_back({{st.st_dev, st.st_ino}, name});
    }
    // Two names of one file (hard links): the first listed is the one found, as before.
    std::stable_sort(m_files.begin(), m_files.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

QString PictureFiles::Find(dev_t device, ino_t inode) const {
    const std::pair<dev_t, ino_t> key{device, inode};
    const auto it =
        std::lower_bound(m_files.begin(), m_files.end(), key,
                         [](const auto& entry, const auto& k) { return entry.first < k; });
    return it == m_files.end() || it->first != key ? QString() : it->second;
}

QString WhyNotReplace(const QString& folder, const QString& thumbName, const PictureFiles& pictures,
                      QByteArray* stamp, bool prefixNames, ThumbnailHeader* header) {
    const QString path = InFolder(folder, thumbName);
    struct stat st {};
    if (::lstat(SystemPath(path).constData(), &st) != 0) {
        if (errno == ENOENT) return {};
        return QStringLiteral("%1 cannot be examined (%2), so it is not written over")
            .arg(thumbName, SystemReason(errno));
    }
    // A link is replaced by the thumbnail; what it leads to is never written.
    if (S_ISLNK(st.st_mode)) return {};
    if (const QString picture = pictures.Find(st.st_dev, st.st_ino); !picture.isEmpty()) {
        return QStringLiteral(
                   "its thumbnail %1 is the picture %2 itself, which is being "
                   "published and is not written over")
            .arg(thumbName, picture);
    }
    QString why;
    // Opened on what lstat saw: a second look before the open would tell nothing new.
    const FileKind kind =
        header ? ExamineThumbnail(SourceFile::OpenSeen(path, st, SourceFile::Links::Refuse, &why),
                                  &why, header)
               : ExamineFile(path, SourceFile::Links::Refuse, &why, stamp);
    if (header && stamp) *stamp = header->stamp;
    switch (kind) {
        case FileKind::OwnThumbnail:
            return {};
        case FileKind::Unreadable:
            return QStringLiteral(
                       "%1 already exists and cannot be read (%2), so it is not "
                       "written over")
                .arg(thumbName, why);
        case FileKind::Other:
        case FileKind::NotAFile:
            break;
    }
    if (!prefixNames) {
        return QStringLiteral(
                   "%1 already exists and is not a file made by Galvista; rename or move it")
            .arg(thumbName);
    }
    return QStringLiteral(
               "%1 already exists and is not a thumbnail made by Galvista; rename it "
               "or choose another prefix")
        .arg(thumbName);
}

}  // namespace galvista
