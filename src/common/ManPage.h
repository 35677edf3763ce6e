#pragma once

// The pieces of a manual page in man(7) markup that both programs' pages are made of.

#include <span>
#include <string>
#include <utility>

namespace galvista {

/// Text as man(7) shows it as typed: a backslash and a hyphen-minus are escaped, a letter beyond
/// ASCII (UTF-8) is named by its code point, which man(1) shows whatever the page's encoding is
/// taken to be, and a line does not start with . or '.
std::string Roff(const std::string& text);

/// A section of tagged paragraphs: each item's name (bold, or italic for the names of files) over
/// its text, which `end` closes ("." for the texts a table keeps without a full stop).
enum class ManTag { Bold, Italic };
std::string ManSection(const char* title,
                       std::span<const std::pair<const char*, const char*>> items, ManTag tag,
                       const char* end = "");

}  // namespace galvista
