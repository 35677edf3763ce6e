#include "output/PictureList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

#include "common/NameOrder.h"
#include "common/Printable.h"
#include "gallery/Formats.h"
#include "gallery/RunTypes.h"
#include "output/ThumbnailStamp.h"

namespace galvista {

bool IsPictureName(const QString& name) {
    if (name.size() < 5 || name.startsWith(u'.')) return false;
    const QString ext = name.right(4).toLower();
    return ext == u".jpg" || ext == u".gif" || ext == u".bmp";
}

QStringList ListPictures(const QString& folder) {
    return ListPictures(folder, DefaultPictureFormats());
}

QStringList ListPictures(const QString& folder, const QStringList& formats) {
    QDir dir(folder);
    if (folder.isEmpty() || !dir.exists() || !dir.isReadable()) return {};
    dir.setNameFilters(PictureNameFilters(formats));
    // No QDir::Hidden and no QDir::System: dot files, devices, sockets and broken links stay out.
    dir.setFilter(QDir::Files | QDir::NoDotAndDotDot);
    QStringList names;
    for (const QString& name : dir.entryList()) {
        // A name that is not valid UTF-8 comes back with U+FFFD in it and opens nothing.
        if (name.contains(QChar::ReplacementCharacter) && !QFileInfo::exists(dir.filePath(name)))
            continue;
        if (!HasPictureExtension(name, formats) || name.size() < 5) continue;
        // A thumbnail this program wrote is not a picture to publish, whatever its name; only a
        // JPEG can be one, and its first bytes tell.
        if (name.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive) &&
            IsOwnThumbnail(InFolder(folder, name)))
            continue;
        names.push_back(name);
    }
    SortNames(names);
    return names;
}

QStringList UndecodableNames(const QString& folder) {
    return UndecodableNames(folder, DefaultPictureFormats());
}

QStringList UndecodableNames(const QString& folder, const QStringList& formats) {
    QStringList names;
    const QByteArray path = QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder);
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(path.constData()), ::closedir);
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir.get())) {
        const QByteArray name(entry->d_name);
        if (name.startsWith('.') || name.size() < 5 || IsValidUtf8(name)) continue;
        if (!HasPictureExtension(QString::fromLatin1(name), formats)) continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir.get()), entry->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode))
            continue;
        names.push_back(PrintableName(name));
    }
    names.sort();
    return names;
}

}  // namespace galvista
