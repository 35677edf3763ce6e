/*
 * Adds a slash between folder and name only when the folder is non-empty and does not already end
 * in one.
 */
#include "gallery/FolderPath.h"

namespace galvista {

QString InFolder(const QString& folder, const QString& name) {
    if (folder.isEmpty() || folder.endsWith(u'/')) return folder + name;
    return folder + u'/' + name;
}

}  // namespace galvista
