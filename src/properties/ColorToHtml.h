#pragma once

#include <QString>
#include <cstdint>

namespace galvista {

/// The HTML colour string of a colour value 0x00BBGGRR: "#" and two upper-case hexadecimal digits
/// each for red, green and blue. 0x000000FF gives "#FF0000", 0x000A0B0C gives "#0C0B0A".
QString ColorToHtml(int32_t value);

}  // namespace galvista
