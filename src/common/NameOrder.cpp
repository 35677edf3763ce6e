#include "common/NameOrder.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace galvista {

namespace {

QLocale OrderLocale() {
    const QLocale locale;  // the user's, unless the program set another default
    return locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates)
                                           : locale;
}

QCollator MakeCollator(const QLocale& locale) {
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(false);
    collator.setIgnorePunctuation(false);
    return collator;
}

/// A collator per thread (a QCollator is not to be shared between threads), made again when the
/// default locale changes.
QCollator& Collator() {
    thread_local std::optional<std::pair<QLocale, QCollator>> cached;
    const QLocale locale;  // cheap: a shared copy of the default
    if (!cached || cached->first != locale) cached.emplace(locale, MakeCollator(OrderLocale()));
    return cached->second;
}

}  // namespace

QCollator NameCollator() {
    return MakeCollator(OrderLocale());
}

bool NameLess(const QString& a, const QString& b) {
    const int c = Collator().compare(a, b);
    if (c != 0) return c < 0;
    return a.toUtf8() < b.toUtf8();
}

void SortNames(QStringList& names) {
    // One sort key per name rather than a collation in every comparison: folders hold thousands
    // of names.
    QCollator& collator = Collator();
    struct Entry {
        QCollatorSortKey key;
        QByteArray bytes;
        qsizetype index;
    };
    std::vector<Entry> entries;
    entries.reserve(size_t(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i)
        entries.push_back({collator.sortKey(names[i]), names[i].toUtf8(), i});
    std::sort(entries.begin(), entries.end(), [](const Entry& x, const Entry& y) {
        const int c = x.key.compare(y.key);
        if (c != 0) return c < 0;
        return x.bytes < y.bytes;
    });
    QStringList sorted;
    sorted.reserve(names.size());
    for (const Entry& e : entries) sorted.push_back(names[e.index]);
    names = std::move(sorted);
}

}  // namespace galvista
