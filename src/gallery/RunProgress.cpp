/*
 * Builds the two progress lines, looked up under the galvista::RunProgress translation context;
 * each .arg fills the lowest remaining placeholder, first the item and then the count.
 */
#include "gallery/RunProgress.h"

#include <QCoreApplication>

namespace galvista {

QString ProcessingText(int i, int n) {
    return QCoreApplication::translate("galvista::RunProgress",
                                       "Processing images...     (%1 of %2)")
        .arg(i)
        .arg(n);
}

QString WritingText(int j, int p) {
    return QCoreApplication::translate("galvista::RunProgress",
                                       "Writing HMTL Document(s)...     (%1 of %2)")
        .arg(j)
        .arg(p);
}

}  // namespace galvista
