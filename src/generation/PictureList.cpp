#include "generation/PictureList.h"

#include <QDir>

#include "common/NameOrder.h"
#include "generation/RunTypes.h"
#include "generation/ThumbnailStamp.h"

namespace galvista {

bool IsPictureName(const QString& name) {
    if (name.size() < 5 || name.startsWith(u'.')) return false;
    const QString ext = name.right(4).toLower();
    return ext == u".jpg" || ext == u".gif" || ext == u".bmp";
}

QStringList ListPictures(const QString& folder) {
    QDir dir(folder);
    if (folder.isEmpty() || !dir.exists() || !dir.isReadable()) return {};
    dir.setNameFilters({QStringLiteral("*.jpg"), QStringLiteral("*.gif"), QStringLiteral("*.bmp")});
    // No QDir::Hidden and no QDir::System: dot files, devices, sockets and broken links stay out.
    dir.setFilter(QDir::Files | QDir::NoDotAndDotDot);
    QStringList names;
    for (const QString& name : dir.entryList()) {
        if (!IsPictureName(name)) continue;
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

}  // namespace galvista
