#include "properties/ColorToHtml.h"

namespace galvista {

QString ColorToHtml(int32_t value) {
    // Bytes of the value's bit pattern, so that only the three colour bytes ever reach the page.
    const auto v = static_cast<uint32_t>(value);
    const auto part = [](uint32_t byte) {
        return QStringLiteral("%1").arg(byte & 0xFFu, 2, 16, QLatin1Char('0')).toUpper();
    };
    return QLatin1Char('#') + part(v) + part(v >> 8) + part(v >> 16);
}

}  // namespace galvista
