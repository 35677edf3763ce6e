#pragma once

#include <QString>
#include <cstdint>

namespace galvista {

/// One published picture as the page writer needs it.
struct ImageRecord {
    int16_t ThumbWidth = 0;   ///< thumbnail width in pixels
    int16_t ThumbHeight = 0;  ///< thumbnail height in pixels
    QString FileName;         ///< the source file name as listed, without folder
    QString SizeText;         ///< the source file's length, as FormatFileSize writes it
    QString Caption{};  ///< the picture's own description (shown when the job asks); empty: none
    QString Link{};     ///< what the thumbnail links instead of FileName (a web copy); empty: none
    QString Thumb2x{};  ///< the thumbnail at twice the size, for HiDPI screens; empty: none

    bool operator==(const ImageRecord&) const = default;
};

}  // namespace galvista
