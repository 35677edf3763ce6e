#pragma once

// The fixed texts of this build: the maker's website, support address and notices. The window's
// caption, the About page and every gallery page's footer read them from here.

namespace galvista {

inline constexpr const char* kAppTitle = "Galvista 4.0";
inline constexpr const char* kCaptionNotice = "Freeware - publish your pictures on the web";
inline constexpr const char* WebsiteURL = "https://galvista.example.org/";
inline constexpr const char* WebsiteName = "Galvista Project";
inline constexpr const char* SupportEMail = "support@galvista.example.org";
inline constexpr const char* kAuthorCredit = "The Galvista developers";
inline constexpr const char* kNoticeLine = "Free software, given away with no warranty";

}  // namespace galvista
