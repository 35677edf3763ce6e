#pragma once

#include <QCollator>
#include <QString>
#include <QStringList>

namespace galvista {

/// The order of the picture lists: the user's locale's order of letters (QCollator), blind to
/// case, so "Äpfel.jpg" stands with the A's and "éclair.jpg" with the E's; "_" and other
/// punctuation sort before letters. Names the locale counts as equal (differing only in case)
/// fall back to the byte order of their UTF-8 form, which keeps their order fixed. The C locale,
/// which orders no letter beyond ASCII, uses the language-neutral order instead.
bool NameLess(const QString& a, const QString& b);

/// A collator of that order, for the caller's thread alone: its sort keys, compared first and the
/// UTF-8 bytes of the names second, give NameLess.
QCollator NameCollator();

/// Sorts names into that order.
void SortNames(QStringList& names);

}  // namespace galvista
