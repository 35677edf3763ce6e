// The whole picture's coefficients live in a buffer of the thread's own: a worker reuses it from
// picture to picture, so what one picture left there must never show in the next, and nothing
// stays behind once the worker is done.

#include "generation/CoefficientArrays.h"

#include <gtest/gtest.h>

#include "JpegFixtures.h"
#include "Support.h"
#include "generation/PictureDecoder.h"

using namespace galvista;
using namespace galvista::test;

namespace {

QImage Decode(const QByteArray& jpeg) {
    const DecodedPicture p = DecodePictureData(jpeg, "jpg", [](QSize) { return QSize(); });
    EXPECT_TRUE(p.ok()) << p.error.toStdString();
    return p.image;
}

// Components in three scans of their own: not progressive, but held whole like a progressive file.
std::vector<jpeg_scan_info> ComponentByComponent() {
    std::vector<jpeg_scan_info> scans(3);
    for (int c = 0; c < 3; ++c) scans[size_t(c)] = {1, {c, 0, 0, 0}, 0, 63, 0, 0};
    return scans;
}

}  // namespace

TEST(CoefficientArrays, AReusedBufferGivesWhatAFreshOneGives) {
    // A large, busy picture first fills the buffer; every later, smaller one must decode exactly as
    // it does alone, whatever the earlier one left in the buffer.
    JpegOptions progressive;
    progressive.progressive = true;
    JpegOptions separate;
    separate.scans = ComponentByComponent();
    const QByteArray big = EncodeJpeg(Sky(1200, 900), progressive);
    const struct {
        const char* what;
        QByteArray jpeg;
    } later[] = {
        {"progressive", EncodeJpeg(Quadrants(400, 300), progressive)},
        {"components in separate scans", EncodeJpeg(Quadrants(500, 200), separate)},
        {"progressive, same size", EncodeJpeg(Quadrants(1200, 900), progressive)},
    };
    for (const auto& c : later) {
        SCOPED_TRACE(c.what);
        const QImage alone = Decode(c.jpeg);
        ASSERT_EQ(KeptCoefficientBytes(), 0u) << "no buffer is kept outside a run's worker";
        {
            const CoefficientReuse reuse;
            Decode(big);
            const size_t kept = KeptCoefficientBytes();
            EXPECT_GE(kept, size_t(1200 * 900) * 2 * 3 / 2) << "one picture's coefficients";
            EXPECT_EQ(Decode(c.jpeg), alone);
            EXPECT_EQ(KeptCoefficientBytes(), kept) << "the same buffer, not a second one";
        }
        EXPECT_EQ(KeptCoefficientBytes(), 0u);
    }
}

TEST(CoefficientArrays, AFailedDecodeGivesTheBufferBack) {
    JpegOptions progressive;
    progressive.progressive = true;
    const QByteArray jpeg = EncodeJpeg(Sky(640, 480), progressive);
    const QImage whole = Decode(jpeg);
    const CoefficientReuse reuse;
    const DecodedPicture cut =
        DecodePictureData(jpeg.left(jpeg.size() / 2), "jpg", [](QSize) { return QSize(); });
    EXPECT_FALSE(cut.ok());
    const size_t kept = KeptCoefficientBytes();
    EXPECT_GT(kept, 0u) << "the buffer of the failed picture is back for the next";
    EXPECT_EQ(Decode(jpeg), whole);
    EXPECT_EQ(KeptCoefficientBytes(), kept);
}
