/*
 * Checks the JPEG segment reader and the frame-marker predicates against small hand-built byte
 * strings. The helper wraps a QByteArray in a JpegSegmentReader, calls Start before pulling
 * segments with Next until it yields nothing, and reads cut only afterwards. Each case then
 * compares the marker list and the cut flag together.
 */
#include "jpeg/JpegMarkers.h"

#include <gtest/gtest.h>
#include <QByteArray>

#include <vector>

using namespace galvista;

namespace {

// What one walk yields: each segment's marker byte in the order Next returned them, and whether
// the reader reported the data ending inside a segment.
struct Read {
    std::vector<int> markers;
    bool cut = false;
};

Read Segments(const QByteArray& bytes) {
    JpegSegmentReader reader(reinterpret_cast<const unsigned char*>(bytes.constData()),
                             size_t(bytes.size()));
    Read r;
    // When Start fails, the empty Read is returned, so cut stays false without asking the reader.
    if (!reader.Start()) return r;
    while (const std::optional<JpegSegment> s = reader.Next()) r.markers.push_back(s->marker);
    // cut is read after the loop, because it describes how the walk ended.
    r.cut = reader.cut();
    return r;
}

}  // namespace

// Every walker of a file's head reads through the one reader: fill bytes before a marker,
// markers without a length, a length below 2 and a segment cut short by the end of the data.
TEST(JpegSegmentReader, ReadsTheSegmentsAsEveryWalkerNeedsThem) {
    struct Case {
        const char* what;
        QByteArray bytes;
        std::vector<int> markers;
        bool cut;
    };
    const QByteArray soi = QByteArray::fromHex("FFD8");
    const Case cases[] = {
        {"two segments",
         soi + QByteArray::fromHex("FFE00004AAAA"
                                   "FFC0000401FF"),
         {0xE0, 0xC0},
         true},
        {"fill bytes", soi + QByteArray::fromHex("FFFFFFE1000201"), {0xE1}, false},
        {"restart without a length", soi + QByteArray::fromHex("FFD0FFD9"), {0xD0, 0xD9}, true},
        {"a length below 2", soi + QByteArray::fromHex("FFE20001"), {}, false},
        {"cut inside a payload", soi + QByteArray::fromHex("FFE20010AA"), {}, true},
        {"no marker where one belongs", soi + QByteArray::fromHex("00FFE0"), {}, false},
    };
    for (const Case& c : cases) {
        const Read r = Segments(c.bytes);
        EXPECT_EQ(r.markers, c.markers) << c.what;
        EXPECT_EQ(r.cut, c.cut) << c.what;
    }
    // Data that does not open with the soi bytes used above yields no markers, even when soi
    // follows right after.
    EXPECT_TRUE(Segments(QByteArray::fromHex("FFD9FFD8")).markers.empty());
}

TEST(JpegMarkers, FrameHeadersAreTheSofsButDhtJpgAndDac) {
    std::vector<int> frames, progressive;
    // All 256 byte values are tried, so the lists also show that no other value is taken for a
    // frame marker. The progressive markers are a subset of the frame markers.
    for (int m = 0; m < 256; ++m) {
        if (IsFrameMarker(uchar(m))) frames.push_back(m);
        if (IsProgressiveFrame(uchar(m))) progressive.push_back(m);
    }
    EXPECT_EQ(frames, (std::vector<int>{0xC0, 0xC1, 0xC2, 0xC3, 0xC5, 0xC6, 0xC7, 0xC9, 0xCA, 0xCB,
                                        0xCD, 0xCE, 0xCF}));
    EXPECT_EQ(progressive, (std::vector<int>{0xC2, 0xC6, 0xCA, 0xCE}));
}
