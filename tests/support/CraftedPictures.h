#pragma once

// GIF and BMP files written byte by byte, for the tests and the benchmark of what crafted files
// cost: a one-colour GIF coded as compactly as LZW allows (a few kilobytes for a screen of 16384
// x 16384) and run-length BMPs, each a file a real encoder could write.

#include <QByteArray>

#include <cstdint>

namespace galvista::test {

/// Appends v as the two bytes of a little-endian field.
inline void Put16(QByteArray& b, uint32_t v) {
    b += char(v & 0xFF);
    b += char((v >> 8) & 0xFF);
}

/// Appends v as the four bytes of a little-endian field.
inline void Put32(QByteArray& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

/// Packs LZW codes into GIF data sub-blocks, the code width growing as a decoder's table does.
struct LzwWriter {
    QByteArray out;
    uint64_t bits = 0;
    int count = 0;
    int width = 9, next = 258;
    bool first = true;

    void Code(int code) {
        bits |= uint64_t(code) << count;
        for (count += width; count >= 8; count -= 8, bits >>= 8) out += char(bits & 0xFF);
        // The first code after the start adds no entry to the table.
        if (first) {
            first = false;
        } else if (next < 4096 && ++next == (1 << width) && width < 12) {
            ++width;
        }
    }
    QByteArray Blocks() {
        if (count > 0) out += char(bits & 0xFF);
        QByteArray b;
        for (qsizetype at = 0; at < out.size(); at += 255) {
            const QByteArray part = out.mid(at, 255);
            b += char(part.size());
            b += part;
        }
        b += char(0);
        return b;
    }
};

/// A GIF whose screen is side x side in one grey `colour`, its frame placed at (left, 0),
/// interlaced or not, and coded as compactly as LZW allows (each code one pixel longer than the
/// last, then the longest again); `table` false leaves out every colour table.
inline QByteArray OneColourGif(int side, int left, bool interlaced, int colour, bool table = true) {
    QByteArray b("GIF89a");
    Put16(b, uint32_t(side));
    Put16(b, uint32_t(side));
    b += char(table ? 0xF7 : 0x07);  // a global table of 256 colours, or none
    b += char(0);
    b += char(0);
    if (table)
        for (int i = 0; i < 256; ++i) b += QByteArray(3, char(i));
    b += char(0x2C);
    Put16(b, uint32_t(left));
    Put16(b, 0);
    Put16(b, uint32_t(side - left));
    Put16(b, uint32_t(side));
    b += char(interlaced ? 0x40 : 0);
    b += char(8);
    LzwWriter lzw;
    int64_t pixels = int64_t(side - left) * side;
    lzw.Code(colour);
    --pixels;
    for (int code = 258; code < 4096 && pixels > code - 256; ++code) {
        lzw.Code(code);
        pixels -= code - 256;
    }
    for (; pixels >= 4095 - 256; pixels -= 4095 - 256) lzw.Code(4095);
    if (pixels >= 2) lzw.Code(int(256 + pixels));
    if (pixels == 1) lzw.Code(colour);
    lzw.Code(257);
    b += lzw.Blocks();
    b += char(0x3B);
    return b;
}

/// The head of a BMP of w x h (h < 0: top-down) at `bits` a pixel with `compression`, its info
/// header infoSize bytes long and `colours` palette entries of greys; pixelBytes of pixel data are
/// to follow it.
inline QByteArray BmpHead(int32_t w, int32_t h, int bits, uint32_t compression, int infoSize,
                          int colours, int64_t pixelBytes) {
    const uint32_t offset = uint32_t(14 + infoSize + 4 * colours);
    QByteArray b("BM");
    Put32(b, uint32_t(offset + pixelBytes));
    Put32(b, 0);
    Put32(b, offset);
    Put32(b, uint32_t(infoSize));
    Put32(b, uint32_t(w));
    Put32(b, uint32_t(h));
    Put16(b, 1);
    Put16(b, uint32_t(bits));
    Put32(b, compression);
    Put32(b, uint32_t(pixelBytes));
    Put32(b, 2835);  // 72 dots an inch
    Put32(b, 2835);
    Put32(b, uint32_t(colours));
    Put32(b, 0);
    b += QByteArray(infoSize - 40, 0);
    for (int i = 0; i < colours; ++i) Put32(b, uint32_t(i * 0x010101));
    return b;
}

/// An 8-bit run-length BMP of side x side: every row runsPerRow runs of 255 pixels, the rest of
/// the row left to its end code.
inline QByteArray RunLengthBmp(int side, int runsPerRow) {
    QByteArray rows;
    for (int y = 0; y < side; ++y) {
        for (int r = 0; r < runsPerRow; ++r) {
            rows += char(255);
            rows += char(r * 17);
        }
        rows += QByteArray("\0\0", 2);
    }
    rows += QByteArray("\0\1", 2);
    return BmpHead(side, side, 8, 1, 40, 256, rows.size()) + rows;
}

}  // namespace galvista::test
