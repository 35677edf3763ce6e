/*
 * Reads numbers typed as text and rounds doubles into 16- and 32-bit integers. ReadNumber takes
 * the longest numeric prefix after spaces and tabs, and gives 0 when there are no digits or the
 * value is not finite. ToInt16 and ToInt32 round half to even, then clamp to the type's range.
 */
#include "common/Numbers.h"

#include <cmath>
#include <limits>

namespace galvista {

int NumberOnly(int keyAscii) {
    return ((keyAscii >= 48 && keyAscii <= 58) || keyAscii == 8) ? 1 : 0;
}

double ReadNumber(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t')) ++i;

    const qsizetype start = i;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
    const qsizetype digitsStart = i;
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) ++i;
    qsizetype mantissaDigits = i - digitsStart;
    if (i < n && text[i] == u'.') {
        qsizetype j = i + 1;
        while (j < n && text[j].isDigit() && text[j].unicode() < 128) ++j;
        mantissaDigits += j - i - 1;
        if (mantissaDigits > 0) i = j;
    }
    // A lone sign or "." has no mantissa digits, so " -.x" reads as 0.
    if (mantissaDigits == 0) return 0.0;
    // An exponent counts only when digits follow it ("12e" reads as 12).
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (text[j] == u'+' || text[j] == u'-')) ++j;
        const qsizetype expStart = j;
        while (j < n && text[j].isDigit() && text[j].unicode() < 128) ++j;
        if (j > expStart) i = j;
    }
    bool ok = false;
    const double value = text.mid(start, i - start).toDouble(&ok);
    // An overflowing prefix such as "1e999" reads as 0, not as infinity.
    if (!ok || !std::isfinite(value)) return 0.0;
    return value;
}

double RoundHalfEven(double value) {
    // nearbyint follows the current rounding mode, which is round-to-nearest-even by default.
    return std::nearbyint(value);
}

int16_t ToInt16(double value) {
    const double r = RoundHalfEven(value);
    // The negated test also sends NaN to the minimum; ToInt16(2.5) is 2, and ToInt16(40000.4)
    // clamps to 32767.
    if (!(r >= std::numeric_limits<int16_t>::min())) return std::numeric_limits<int16_t>::min();
    if (r > std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
    return static_cast<int16_t>(r);
}

int32_t ToInt32(double value) {
    const double r = RoundHalfEven(value);
    if (!(r >= std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (r > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(r);
}

}  // namespace galvista
