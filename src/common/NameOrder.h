#pragma once

#include <QString>
#include <QStringList>

namespace galvista {

/// The order of the picture lists: the lowercased names compared character by character, so "_"
/// and other punctuation sort before letters; names that differ only in case fall back to the
/// byte order of their UTF-8 form, which keeps their order fixed.
bool NameLess(const QString& a, const QString& b);

/// Sorts names into that order.
void SortNames(QStringList& names);

}  // namespace galvista
