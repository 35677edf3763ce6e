#pragma once

// The program's pictures compiled in as pixels (the build makes their source from assets/*.png
// with galvista-embed-pictures), so that showing them decodes nothing: reading a PNG at start
// also made Qt ask every image plugin installed what it reads.

namespace galvista::picture_data {

/// A picture's pixels as Qt holds them (a QImage's format, lines and colour table).
struct Picture {
    int width;
    int height;
    int bytesPerLine;
    int format;  ///< a QImage::Format
    const unsigned char* bits;
    const unsigned int* colours;  ///< the colour table of an indexed picture
    int colourCount;
};

extern const Picture kIcon32;   ///< assets/galvista.png, the window icon
extern const Picture kIcon128;  ///< assets/galvista-128.png, the same for large views
extern const Picture kBanner;   ///< assets/banner.png, the side banner

}  // namespace galvista::picture_data
