#include "gallery/RunTypes.h"

namespace galvista {

QString InFolder(const QString& folder, const QString& name) {
    if (folder.isEmpty() || folder.endsWith(u'/')) return folder + name;
    return folder + u'/' + name;
}

QString ProcessingText(int i, int n) {
    return QStringLiteral("Processing images...     (%1 of %2)").arg(i).arg(n);
}

QString WritingText(int j, int p) {
    return QStringLiteral("Writing HMTL Document(s)...     (%1 of %2)").arg(j).arg(p);
}

}  // namespace galvista
