#include "common/NameOrder.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace galvista {

bool NameLess(const QString& a, const QString& b) {
    const int c = QString::compare(a.toLower(), b.toLower(), Qt::CaseSensitive);
    if (c != 0) return c < 0;
    return a.toUtf8() < b.toUtf8();
}

void SortNames(QStringList& names) {
    // Lowercase each name once rather than in every comparison: folders hold thousands of names.
    std::vector<std::pair<QString, qsizetype>> keys;
    keys.reserve(names.size());
    for (qsizetype i = 0; i < names.size(); ++i) keys.emplace_back(names[i].toLower(), i);
    std::sort(keys.begin(), keys.end(), [&](const auto& x, const auto& y) {
        const int c = QString::compare(x.first, y.first, Qt::CaseSensitive);
        if (c != 0) return c < 0;
        return names[x.second].toUtf8() < names[y.second].toUtf8();
    });
    QStringList sorted;
    sorted.reserve(names.size());
    for (const auto& k : keys) sorted.push_back(names[k.second]);
    names = std::move(sorted);
}

}  // namespace galvista
