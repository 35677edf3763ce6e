#pragma once

#include <QByteArray>
#include <QString>

namespace galvista {

/// Text safe to print on a terminal or show in a list: control characters (C0, DEL, C1) and the
/// characters that reorder text on screen (bidirectional overrides and isolates) are written as
/// \xHH or \uHHHH; everything else stands as it is.
QString PrintableText(const QString& text);

/// A file name as the system spells it (bytes), for people: valid UTF-8 as PrintableText shows
/// it, and each byte that is not part of valid UTF-8 as \xHH.
QString PrintableName(const QByteArray& name);

/// True when the bytes are valid UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool IsValidUtf8(const QByteArray& bytes);

}  // namespace galvista
