/*
 * Turns UTF-8 text into man(7) markup. Roff escapes it byte by byte, and ManSection builds one .SH
 * section of .TP paragraphs, passing each name and text through Roff.
 */
#include "common/ManPage.h"

#include <cstdio>

namespace galvista {

std::string Roff(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-') {
            out += "\\-";
        } else if (c >= 0xC0 && c < 0xF0 && i + 1 < text.size()) {
            // The texts are ours: two- and three-byte sequences only.
            const bool three = c >= 0xE0 && i + 2 < text.size();
            // The lead byte keeps only its payload bits, then each continuation byte adds six; "é"
            // (C3 A9) gives 0x03<<6 | 0x29 = 0xE9, written "\[u00E9]".
            unsigned code = three ? c & 0x0Fu : c & 0x1Fu;
            for (size_t k = 1; k <= (three ? 2u : 1u); ++k)
                code = code << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
            i += three ? 2 : 1;
            char name[16];
            std::snprintf(name, sizeof name, "\\[u%04X]", code);
            out += name;
        } else {
            out += char(c);
        }
    }
    // A leading . or ' would make the line a request; the zero-width \& makes it print as typed.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

std::string ManSection(const char* title,
                       std::span<const std::pair<const char*, const char*>> items, ManTag tag,
                       const char* end) {
    std::string out = std::string(".SH ") + title + "\n";
    for (const auto& [name, text] : items) {
        out += std::string(".TP\n") + (tag == ManTag::Bold ? ".B " : ".I ") + Roff(name) + "\n" +
               Roff(text) + end + "\n";
    }
    return out;
}

}  // namespace galvista
