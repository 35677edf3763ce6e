#include "output/PictureList.h"

#include <QFile>

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

#include "common/NameOrder.h"
#include "common/Printable.h"
#include "gallery/RunTypes.h"
#include "output/SourceFile.h"
#include "output/ThumbnailStamp.h"

namespace galvista {

bool IsPictureName(const QString& name) {
    if (name.size() < 5 || name.startsWith(u'.')) return false;
    const QString ext = name.right(4).toLower();
    return ext == u".jpg" || ext == u".gif" || ext == u".bmp";
}

QStringList ListPictures(const QString& folder, std::vector<Failure>* unreadable) {
    QStringList names;
    if (folder.isEmpty()) return names;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(SystemPath(folder).constData()), ::closedir);
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir.get())) {
        const QByteArray bytes(entry->d_name);
        // A name that is not valid UTF-8 opens nothing once decoded; UndecodableNames says so.
        if (!IsValidUtf8(bytes)) continue;
        const QString name = QFile::decodeName(bytes);
        if (!IsPictureName(name)) continue;
        // What the name leads to (a link followed): only a regular file is a picture. Nothing
        // is opened here but a .jpg, and that only through SourceFile.
        struct stat st {};
        if (::fstatat(::dirfd(dir.get()), entry->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (name.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive)) {
            // A thumbnail this program wrote is not a picture to publish, whatever its name; its
            // first bytes tell. One that cannot be read could be one.
            QString why;
            const FileKind kind =
                ExamineFile(InFolder(folder, name), SourceFile::Links::Follow, &why);
            if (kind == FileKind::Unreadable && unreadable) {
                unreadable->push_back(
                    {name, QStringLiteral("cannot be read, so it is not listed: ") + why});
            }
            if (kind != FileKind::Other) continue;
        }
        names.push_back(name);
    }
    SortNames(names);
    return names;
}

QStringList UndecodableNames(const QString& folder) {
    QStringList names;
    const QByteArray path = QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder);
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(path.constData()), ::closedir);
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir.get())) {
        const QByteArray name(entry->d_name);
        if (name.startsWith('.') || name.size() < 5 || IsValidUtf8(name)) continue;
        const QByteArray ext = name.right(4).toLower();
        if (ext != ".jpg" && ext != ".gif" && ext != ".bmp") continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir.get()), entry->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode))
            continue;
        names.push_back(PrintableName(name));
    }
    names.sort();
    return names;
}

}  // namespace galvista
