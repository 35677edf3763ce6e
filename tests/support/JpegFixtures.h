#pragma once

// JPEG files made with libjpeg itself, for the decoder's tests: baseline and progressive twins
// of one picture (the same coefficients, sent in another order), and files with a scan script
// of the test's choosing.

#include <QByteArray>
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include <jpeglib.h>

namespace galvista::test {

struct JpegOptions {
    int quality = 75;
    bool progressive = false;
    bool subsample = true;              // 4:2:0, else 4:4:4
    std::vector<jpeg_scan_info> scans;  // a scan script of one's own when not empty
    unsigned restartInterval = 0;       // MCUs between restart markers, 0 for none
    bool arithmetic = false;            // arithmetic coding instead of Huffman's
};

/// A JPEG of width x height encoded by libjpeg from rows of `components` samples a pixel in
/// `space`, `row(y)` giving row y: libjpeg's defaults at `quality`, then `setup`'s own choices.
inline QByteArray EncodeRows(int width, int height, int components, J_COLOR_SPACE space,
                             int quality, const std::function<void(jpeg_compress_struct&)>& setup,
                             const std::function<const unsigned char*(int y)>& row) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = JDIMENSION(width);
    c.image_height = JDIMENSION(height);
    c.input_components = components;
    c.in_color_space = space;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    setup(c);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW r = const_cast<JSAMPROW>(row(int(c.next_scanline)));
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(size));
    std::free(out);
    return bytes;
}

inline QByteArray EncodeJpeg(const QImage& picture, const JpegOptions& o) {
    const QImage img = picture.convertToFormat(QImage::Format_RGB888);
    return EncodeRows(
        img.width(), img.height(), 3, JCS_RGB, o.quality,
        [&o](jpeg_compress_struct& c) {
            c.comp_info[0].h_samp_factor = c.comp_info[0].v_samp_factor = o.subsample ? 2 : 1;
            c.restart_interval = o.restartInterval;
            c.arith_code = o.arithmetic ? TRUE : FALSE;
            if (o.progressive) jpeg_simple_progression(&c);
            if (!o.scans.empty()) {
                c.scan_info = o.scans.data();
                c.num_scans = int(o.scans.size());
            }
        },
        [&img](int y) { return img.constScanLine(y); });
}

/// A four-component JPEG of CMYK samples (four bytes a pixel, width x height), stored as CMYK or
/// (ycck) as YCCK, with Adobe's APP14 segment when `adobe`, as libjpeg writes it.
inline QByteArray EncodeCmykJpeg(const std::vector<unsigned char>& cmyk, int width, int height,
                                 bool ycck, bool adobe, int quality = 95) {
    return EncodeRows(
        width, height, 4, JCS_CMYK, quality,
        [&](jpeg_compress_struct& c) {
            jpeg_set_colorspace(&c, ycck ? JCS_YCCK : JCS_CMYK);
            c.write_Adobe_marker = adobe ? TRUE : FALSE;
        },
        [&](int y) { return cmyk.data() + size_t(y) * 4 * size_t(width); });
}

/// The file with its frame header made to claim width x height.
inline QByteArray ClaimingSize(QByteArray jpeg, int width, int height) {
    for (qsizetype i = 2; i + 9 < jpeg.size(); ++i) {
        const unsigned char m = static_cast<unsigned char>(jpeg[i + 1]);
        if (static_cast<unsigned char>(jpeg[i]) == 0xFF && m >= 0xC0 && m <= 0xCF && m != 0xC4 &&
            m != 0xC8 && m != 0xCC) {
            jpeg[i + 5] = char(height >> 8);
            jpeg[i + 6] = char(height & 0xFF);
            jpeg[i + 7] = char(width >> 8);
            jpeg[i + 8] = char(width & 0xFF);
            break;
        }
    }
    return jpeg;
}

/// The offsets of the file's SOS markers, in order.
inline std::vector<qsizetype> ScanStarts(const QByteArray& jpeg) {
    std::vector<qsizetype> at;
    for (qsizetype i = jpeg.indexOf("\xFF\xDA"); i >= 0; i = jpeg.indexOf("\xFF\xDA", i + 2))
        at.push_back(i);
    return at;
}

/// A sky: a smooth vertical gradient of blue with fine noise, as a camera gives it.
inline QImage Sky(int w, int h) {
    QImage img(w, h, QImage::Format_RGB888);
    unsigned seed = 12345;
    for (int y = 0; y < h; ++y) {
        uchar* row = img.scanLine(y);
        for (int x = 0; x < w; ++x) {
            seed = seed * 1103515245u + 12345u;
            const int noise = int((seed >> 16) % 7) - 3;
            const double t = double(y) / h;
            row[3 * x] = uchar(std::clamp(int(70 + 90 * t) + noise, 0, 255));
            row[3 * x + 1] = uchar(std::clamp(int(130 + 70 * t) + noise, 0, 255));
            row[3 * x + 2] = uchar(std::clamp(int(220 + 20 * t + 10.0 * x / w) + noise, 0, 255));
        }
    }
    return img;
}

}  // namespace galvista::test
