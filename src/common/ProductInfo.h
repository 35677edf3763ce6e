#pragma once

// The fixed texts of this build: the maker's website, support address and notices. The window's
// caption, the About page and every gallery page's footer read them from here.

#include <QtGlobal>

#include <string>

namespace galvista {

inline constexpr const char* kAppTitle = "Galvista 4.0";
// The two notices show in the window in the user's language (the context below); the gallery
// pages keep them in English.
inline constexpr const char* kCaptionNotice =
    QT_TRANSLATE_NOOP("galvista::ProductInfo", "Freeware - publish your pictures on the web");
inline constexpr const char* WebsiteURL = "https://galvista.example.org/";
inline constexpr const char* WebsiteName = "Galvista Project";
inline constexpr const char* SupportEMail = "support@galvista.example.org";
inline constexpr const char* kAuthorCredit = "The Galvista developers";
inline constexpr const char* kNoticeLine =
    QT_TRANSLATE_NOOP("galvista::ProductInfo", "Free software, given away with no warranty");
/// What --version says of the licence, as GNU programs say it (in the user's language).
inline constexpr const char* kLicenceLines = QT_TRANSLATE_NOOP(
    "galvista::ProductInfo",
    "License GPL-3.0-or-later: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n");

/// What `program --version` prints: its name and version, the copyright and the licence lines.
std::string VersionText(const char* program, const std::string& version);

}  // namespace galvista
