/*
 * Joins a folder and a file name, adding a slash only when the folder is non-empty and lacks one.
 * It also builds the two progress lines, translated under the galvista::RunTypes context, with the
 * item filled in before the count.
 */
#include "gallery/RunTypes.h"

#include <QCoreApplication>

namespace galvista {

QString InFolder(const QString& folder, const QString& name) {
    if (folder.isEmpty() || folder.endsWith(u'/')) return folder + name;
    return folder + u'/' + name;
}

QString ProcessingText(int i, int n) {
    return QCoreApplication::translate("galvista::RunTypes", "Processing images...     (%1 of %2)")
        .arg(i)
        .arg(n);
}

QString WritingText(int j, int p) {
    return QCoreApplication::translate("galvista::RunTypes",
                                       "Writing HMTL Document(s)...     (%1 of %2)")
        .arg(j)
        .arg(p);
}

}  // namespace galvista
