#include "selection/PathText.h"

#include <QFontMetrics>

namespace galvista {

QString ElidePath(const QString& path, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(path) <= width) return path;
    // "/photos/2024/" names the folder "2024": a trailing separator is not the name.
    qsizetype end = path.size();
    while (end > 1 && path[end - 1] == u'/') --end;
    const qsizetype slash = path.lastIndexOf(u'/', end - 1);
    const QString name = path.mid(slash + 1, end - slash - 1);
    const QString tail = path.mid(slash);  // "/name", with any trailing separator
    const QString ellipsis(QChar(0x2026));
    if (slash < 0 || metrics.horizontalAdvance(ellipsis + tail) > width)
        return metrics.elidedText(name.isEmpty() ? path : name, Qt::ElideMiddle, width);
    const QString head = metrics.elidedText(path.left(slash), Qt::ElideRight,
                                            width - metrics.horizontalAdvance(tail));
    // Too narrow for a single character of the start: the ellipsis alone stands for it.
    return (head.isEmpty() ? ellipsis : head) + tail;
}

}  // namespace galvista
