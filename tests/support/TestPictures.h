#pragma once

// Small pictures for tests, written in the three formats the program reads. Qt writes JPEG and BMP
// but not GIF, so GIF is written here: a grey-scale palette and LZW codes that restart with a clear
// code before the code width would grow, which every decoder reads.

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>

namespace galvista::test {

inline QByteArray GifBytes(const QImage& image) {
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    const int w = grey.width(), h = grey.height();
    QByteArray out("GIF89a");
    auto u16 = [&out](int v) { out.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    u16(w);
    u16(h);
    out.append(char(0xF7)).append('\0').append('\0');  // global table of 256 colours
    for (int i = 0; i < 256; ++i) out.append(char(i)).append(char(i)).append(char(i));
    out.append(',');
    u16(0);
    u16(0);
    u16(w);
    u16(h);
    out.append('\0');
    out.append(char(8));  // minimum code size

    QByteArray codes;
    uint32_t bits = 0;
    int nbits = 0;
    auto put = [&](int code) {
        bits |= uint32_t(code) << nbits;
        nbits += 9;
        while (nbits >= 8) {
            codes.append(char(bits & 0xFF));
            bits >>= 8;
            nbits -= 8;
        }
    };
    int sinceClear = 0;
    put(256);
    for (int y = 0; y < h; ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            if (sinceClear == 250) {
                put(256);
                sinceClear = 0;
            }
            put(row[x]);
            ++sinceClear;
        }
    }
    put(257);
    if (nbits > 0) codes.append(char(bits & 0xFF));
    for (qsizetype i = 0; i < codes.size(); i += 255) {
        const QByteArray block = codes.mid(i, 255);
        out.append(char(block.size())).append(block);
    }
    out.append('\0').append(';');
    return out;
}

/// Writes `image` to `path` as JPEG, BMP or GIF by the name's ending; true on success.
inline bool SavePicture(const QImage& image, const QString& path) {
    const QString ext = path.section('.', -1).toLower();
    if (ext == "gif") {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(GifBytes(image)) > 0;
    }
    return image.save(path, ext == "bmp" ? "BMP" : "JPEG", 90);
}

/// A plain picture of w x h with a gradient, so that scaling has something to show.
inline QImage MakeImage(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixelColor(x, y, QColor(x * 255 / w, y * 255 / h, 120));
    return img;
}

}  // namespace galvista::test
