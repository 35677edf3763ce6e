// The whole picture's coefficients live in a buffer of the thread's own: a worker reuses it from
// picture to picture, so what one picture left there must never show in the next, and nothing
// stays behind once the worker is done.

#include "jpeg/CoefficientArrays.h"

#include <gtest/gtest.h>

#include "pictures/PictureDecoder.h"
#include "support/EngineSupport.h"
#include "support/JpegFixtures.h"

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

namespace {

// Sets the coefficient limit for one test and always puts the default back.
struct LimitFor {
    explicit LimitFor(qint64 bytes) : was(CoefficientLimit()) { SetCoefficientLimit(bytes); }
    ~LimitFor() { SetCoefficientLimit(was); }
    qint64 was;
};

// The same file claiming another size in its frame header.
QByteArray WithFrameSize(QByteArray jpeg, int width, int height) {
    const qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC2", 2));
    if (sof < 0) return {};
    jpeg[sof + 5] = char(height >> 8);
    jpeg[sof + 6] = char(height & 0xFF);
    jpeg[sof + 7] = char(width >> 8);
    jpeg[sof + 8] = char(width & 0xFF);
    return jpeg;
}

constexpr const char* kCoefficientAdvice =
    "saved as a baseline (not progressive) JPEG it can be published";

}  // namespace

// A progressive panorama whose coefficients do not fit is refused from its header, with what the
// user can do about it; one that just fits is thumbnailed, at every box. The limit is lowered so
// that a small picture stands for a 144-Mpixel one.
TEST(CoefficientArrays, APanoramaBeyondTheLimitIsRefusedAndOneWithinItIsThumbnailed) {
    JpegOptions progressive;
    progressive.progressive = true;
    progressive.subsample = false;
    const QByteArray jpeg = EncodeJpeg(Sky(1200, 904), progressive);
    JpegOptions baseline = progressive;
    baseline.progressive = false;
    const QByteArray baselineTwin = EncodeJpeg(Sky(1200, 904), baseline);
    // 4:4:4: 150 x 113 blocks in each of three components, 64 coefficients of 2 bytes.
    const qint64 needed = qint64(3) * 150 * 113 * 128;
    for (const QSize box : {QSize(150, 150), QSize(600, 450), QSize()}) {
        SCOPED_TRACE(box.width());
        auto decode = [&](const QByteArray& file) {
            return DecodePictureData(file, "jpg", [box](QSize) { return box; });
        };
        {
            const LimitFor limit(needed);
            const DecodedPicture p = decode(jpeg);
            EXPECT_TRUE(p.ok()) << p.error.toStdString();
            EXPECT_EQ(p.fullSize, QSize(1200, 904));
        }
        const LimitFor limit(needed - 1);
        const DecodedPicture refused = decode(jpeg);
        EXPECT_FALSE(refused.ok());
        EXPECT_TRUE(refused.error.contains(kCoefficientAdvice)) << refused.error.toStdString();
        EXPECT_TRUE(refused.error.contains("1200 x 904")) << refused.error.toStdString();
        // A baseline file is decoded row by row and needs no such buffer.
        EXPECT_TRUE(decode(baselineTwin).ok());
    }
}

// At the real limit, from a header alone: a 16384 x 16384 progressive file at 4:4:4 (1.5 GiB of
// coefficients) is refused at once, the same at 4:2:0 (768 MiB) is not refused for its size.
TEST(CoefficientArrays, TheRealLimitIsCheckedFromTheHeader) {
    for (const bool subsample : {false, true}) {
        JpegOptions o;
        o.progressive = true;
        o.subsample = subsample;
        const QByteArray claim = WithFrameSize(EncodeJpeg(Sky(64, 64), o), 16384, 16384);
        ASSERT_FALSE(claim.isEmpty());
        const DecodedPicture p =
            DecodePictureData(claim, "jpg", [](QSize) { return QSize(150, 150); });
        EXPECT_FALSE(p.ok()) << "the file holds far fewer pixels than it claims";
        EXPECT_EQ(p.error.contains(kCoefficientAdvice), !subsample) << p.error.toStdString();
    }
}
