// The plain GIF reader: the same pixels as the general reader, averaged by blocks when asked.

#include <gtest/gtest.h>

#include <QDir>
#include <QImageReader>
#include <QTemporaryDir>
#include <map>
#include <vector>

#include "pictures/GifReader.h"
#include "support/EngineSupport.h"

using namespace galvista;
using namespace galvista::test;

namespace {

// LZW-compresses colour indices as a GIF encoder does, the code size growing to 12 bits and the
// table started afresh (a clear code) once full.
QByteArray LzwData(const std::vector<uchar>& indices, int minCodeSize) {
    const int clear = 1 << minCodeSize, eoi = clear + 1;
    QByteArray packed;
    uint32_t buffer = 0;
    int bits = 0, size = minCodeSize + 1, next = eoi + 1;
    auto put = [&](int code) {
        buffer |= uint32_t(code) << bits;
        bits += size;
        while (bits >= 8) {
            packed += char(buffer & 0xFF);
            buffer >>= 8;
            bits -= 8;
        }
    };
    std::map<std::pair<int, int>, int> table;
    put(clear);
    int prefix = indices[0];
    for (size_t i = 1; i < indices.size(); ++i) {
        const auto key = std::make_pair(prefix, int(indices[i]));
        const auto found = table.find(key);
        if (found != table.end()) {
            prefix = found->second;
            continue;
        }
        put(prefix);
        if (next < 4096) {
            table[key] = next++;
            if (next - 1 == (1 << size) && size < 12) ++size;
        } else {
            put(clear);
            table.clear();
            size = minCodeSize + 1;
            next = eoi + 1;
        }
        prefix = indices[i];
    }
    put(prefix);
    put(eoi);
    if (bits) packed += char(buffer & 0xFF);
    QByteArray blocks;
    for (qsizetype at = 0; at < packed.size(); at += 255) {
        const QByteArray part = packed.mid(at, 255);
        blocks += char(part.size());
        blocks += part;
    }
    return blocks + char(0);
}

// A GIF of w x h indices into palette (up to 256 colours), one frame filling the screen;
// transparent >= 0 adds a graphic control block naming that index.
QByteArray Gif(int w, int h, const std::vector<QRgb>& palette, const std::vector<uchar>& indices,
               int transparent = -1) {
    auto u16 = [](int v) { return QByteArray(1, char(v & 0xFF)) + char((v >> 8) & 0xFF); };
    int bits = 1;
    while ((1 << bits) < int(palette.size())) ++bits;
    QByteArray g("GIF89a");
    g += u16(w) + u16(h);
    g += char(0x80 | (bits - 1));
    g += QByteArray(2, '\0');
    for (int i = 0; i < (1 << bits); ++i) {
        const QRgb c = i < int(palette.size()) ? palette[size_t(i)] : 0;
        g += char(qRed(c));
        g += char(qGreen(c));
        g += char(qBlue(c));
    }
    if (transparent >= 0)
        g += QByteArray("\x21\xF9\x04\x01\x00\x00", 6) + char(transparent) + char(0);
    g += char(0x2C) + u16(0) + u16(0) + u16(w) + u16(h) + char(0);
    const int minCodeSize = std::max(2, bits);
    g += char(minCodeSize);
    g += LzwData(indices, minCodeSize);
    return g + char(0x3B);
}

// A 40 x 30 GIF of four colours in runs of seven pixels, its frame filling the screen.
QByteArray BandedGif() {
    const std::vector<QRgb> palette{qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0),
                                    qRgb(0, 0, 255)};
    std::vector<uchar> indices(40 * 30);
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = uchar((i / 7) % 4);
    return Gif(40, 30, palette, indices);
}

// What the general reader makes of a GIF, transparency laid on white.
QImage ThroughQt(const QString& path) {
    return LaidOnWhite(QImageReader(path, "gif").read());
}

}  // namespace

TEST(PlainGif, DecodesAsTheGeneralReaderDoesAndAveragesBlocks) {
    // Noise in the top half fills the code table (a clear code follows); flat bands below make
    // long strings.
    const int w = 301, h = 203;
    std::vector<QRgb> palette;
    for (int i = 0; i < 256; ++i) palette.push_back(qRgb(i, (i * 7) & 255, 255 - i));
    std::vector<uchar> indices(size_t(w) * size_t(h));
    uint32_t seed = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1103515245u + 12345u;
            indices[size_t(y) * size_t(w) + size_t(x)] =
                uchar(y < h / 2 ? (seed >> 16) & 255 : (x / 40) * 17);
        }
    QTemporaryDir dir;
    const QString path = dir.filePath("p.gif");
    ASSERT_TRUE(WriteAll(path, Gif(w, h, palette, indices, 3)));
    const std::optional<DecodedPicture> full = ReadPlainGif(ReadAll(path), {});
    ASSERT_TRUE(full && full->ok());
    EXPECT_EQ(full->fullSize, QSize(w, h));
    ASSERT_EQ(full->image, ThroughQt(path));
    // The transparent colour is white.
    for (size_t i = 0; i < indices.size(); ++i) {
        if (indices[i] != 3) continue;
        EXPECT_EQ(full->image.pixel(int(i) % w, int(i) / w), qRgb(255, 255, 255));
        break;
    }

    const std::optional<DecodedPicture> small =
        ReadPlainGif(ReadAll(path), [](QSize) { return QSize(100, 50); });
    ASSERT_TRUE(small && small->ok());
    ASSERT_EQ(small->image.size(), QSize(101, 51));  // blocks of 3 x 4
    EXPECT_DOUBLE_EQ(small->area.width(), 301.0 / 3);
    EXPECT_DOUBLE_EQ(small->area.height(), 203.0 / 4);
    for (int by = 0; by < 51; by += 10)
        for (int bx = 0; bx < 101; bx += 7) {
            int sum = 0, count = 0;
            for (int y = by * 4; y < std::min(h, by * 4 + 4); ++y)
                for (int x = bx * 3; x < std::min(w, bx * 3 + 3); ++x, ++count)
                    sum += qRed(full->image.pixel(x, y));
            ASSERT_EQ(qRed(small->image.pixel(bx, by)), (sum + count / 2) / count)
                << bx << "," << by;
        }
}

TEST(PlainGif, PaintsPlacedAndInterlacedFramesAsTheGeneralReaderDoes) {
    const QByteArray good = BandedGif();
    const qsizetype descriptor = good.indexOf(char(0x2C));
    QByteArray interlaced = good;
    interlaced[descriptor + 9] = char(0x40);
    QByteArray placed = good;
    placed[descriptor + 1] = 5;  // the frame starts 5 pixels in, its right part off the screen
    placed[descriptor + 3] = 3;
    QByteArray screen = good;
    screen[6] = 50;  // a screen larger than the frame, the background showing
    QTemporaryDir dir;
    const QString path = dir.filePath("p.gif");
    for (const QByteArray& bytes : {interlaced, placed, screen}) {
        ASSERT_TRUE(WriteAll(path, bytes));
        const std::optional<DecodedPicture> plain = ReadPlainGif(bytes, {});
        ASSERT_TRUE(plain && plain->ok());
        EXPECT_EQ(plain->image, ThroughQt(path)) << bytes.toHex().left(40).toStdString();
    }
    // Interlaced rows averaged where they fall: the same blocks as the picture in order.
    const auto box = [](QSize) { return QSize(10, 10); };
    const std::optional<DecodedPicture> inOrder = ReadPlainGif(good, box);
    const std::optional<DecodedPicture> rowsApart = ReadPlainGif(interlaced, box);
    ASSERT_TRUE(inOrder && rowsApart);
    ASSERT_EQ(inOrder->image.size(), QSize(10, 10));
    EXPECT_NE(inOrder->image, rowsApart->image);  // the rows are stored in another order
    ASSERT_TRUE(WriteAll(path, interlaced));
    const QImage qt = ThroughQt(path);
    for (int by = 0; by < 10; ++by)
        for (int bx = 0; bx < 10; ++bx) {
            int sum = 0;
            for (int y = by * 3; y < by * 3 + 3; ++y)
                for (int x = bx * 4; x < bx * 4 + 4; ++x) sum += qRed(qt.pixel(x, y));
            ASSERT_EQ(qRed(rowsApart->image.pixel(bx, by)), (sum + 6) / 12) << bx << "," << by;
        }
}

TEST(PlainGif, LeavesDamageToTheGeneralReader) {
    const QByteArray good = BandedGif();
    const qsizetype descriptor = good.indexOf(char(0x2C));
    QByteArray badCode = good;
    badCode[descriptor + 12] = char(0xFF);  // codes beyond the table at once
    QByteArray noTable = good;
    noTable[10] = 0;  // neither a global nor a local colour table
    noTable.remove(13, 3 * 4);
    ASSERT_TRUE(ReadPlainGif(good, {}).has_value());
    for (const QByteArray& bytes : {good.left(good.size() - 12), badCode, noTable,
                                    TransparentGif().left(13), QByteArray("GIF89a")}) {
        EXPECT_FALSE(ReadPlainGif(bytes, {}).has_value()) << bytes.size();
    }
}

TEST(PlainGif, RealFilesDecodeAsTheGeneralReaderDoes) {
    const QDir folder(QStringLiteral(GALVISTA_TESTDATA) + "/gif");
    if (!folder.exists()) GTEST_SKIP() << "the shared test pictures are not beside the checkout";
    int taken = 0;
    for (const QString& name : folder.entryList({"*.gif"}, QDir::Files)) {
        const QString path = folder.filePath(name);
        const std::optional<DecodedPicture> plain = ReadPlainGif(ReadAll(path), {});
        if (!plain || !plain->ok()) continue;
        ++taken;
        EXPECT_EQ(plain->image, ThroughQt(path)) << name.toStdString();
    }
    EXPECT_GT(taken, 0);
}
