#pragma once

#include <QCollator>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <string_view>
#include <vector>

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

/// The list order of names given both as text and as their UTF-8 bytes (the same count of
/// each): their indices, ordered as NameLess orders the names.
std::vector<uint32_t> ListOrder(const std::vector<const QString*>& text,
                                const std::vector<std::string_view>& utf8);

/// Makes ready, for the order's present locale, a quicker way to sort names of printable ASCII
/// characters alone, which ListOrder and SortNames take from then on: a weight for each such
/// character, found with the collator and checked against it for every name of one and two of
/// them (some milliseconds, once per locale in a process). A locale whose order is not so made
/// (letters that pair up, as "ch" in Czech or "aa" in Danish) keeps the collator.
void PrepareNameOrder();

}  // namespace galvista
