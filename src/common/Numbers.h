#pragma once

#include <QString>
#include <cstdint>

namespace galvista {

/// Key filter of the numeric text boxes: 1 for the codes 48 to 58 (the digits and the colon)
/// and for 8 (backspace), 0 for every other code. The caller drops a key that gets 0.
int NumberOnly(int keyAscii);

/// The number that a text begins with: leading blanks skipped, read as far as the characters
/// form a number (digits, one decimal point, an exponent); 0 when the text begins with no number.
/// "12:5" -> 12, "  7x" -> 7, ":5" -> 0, "" -> 0, "0150" -> 150, "12.5" -> 12.5.
double ReadNumber(const QString& text);

/// Rounds to the nearest integer, a half going to the even neighbour (72.5 -> 72, 73.5 -> 74).
double RoundHalfEven(double value);

/// RoundHalfEven, then clamped into the 16-bit signed range.
int16_t ToInt16(double value);

/// RoundHalfEven, then clamped into the 32-bit signed range.
int32_t ToInt32(double value);

}  // namespace galvista
