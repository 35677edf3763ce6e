// How JPEGs are read: the same colours and the same verdict on damage whatever the scale, and
// bounded work and memory for large and many-scan files.

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include "JpegFixtures.h"
#include "Support.h"
#include "generation/PictureDecoder.h"

using namespace galvista;
using namespace galvista::test;

namespace {

class Jpeg : public ::testing::Test {
  protected:
    QString Put(const QString& name, const QByteArray& data) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(WriteAll(path, data));
        return path;
    }
    QTemporaryDir dir;
};

// The mean of Y, Cb and Cr (BT.601, as JPEG stores them) over a picture.
std::array<double, 3> MeanYCbCr(const QImage& img) {
    std::array<double, 3> sum{};
    for (int y = 0; y < img.height(); ++y) {
        const uchar* p = img.constScanLine(y);
        for (int x = 0; x < img.width(); ++x, p += 3) {
            const double r = p[0], g = p[1], b = p[2];
            sum[0] += 0.299 * r + 0.587 * g + 0.114 * b;
            sum[1] += -0.168736 * r - 0.331264 * g + 0.5 * b;
            sum[2] += 0.5 * r - 0.418688 * g - 0.081312 * b;
        }
    }
    for (double& s : sum) s /= double(img.width()) * img.height();
    return sum;
}

}  // namespace

TEST_F(Jpeg, ProgressiveFilesGiveTheColoursOfTheirBaselineTwins) {
    // Twins hold the same coefficients; only the order they are sent in differs. At every scale,
    // the smallest (the DC coefficients alone) above all, they must give the same colours.
    const QImage sky = Sky(960, 720);
    for (int quality : {20, 35, 50, 75, 95}) {
        JpegOptions o;
        o.quality = quality;
        const QString baseline = Put(QString("b%1.jpg").arg(quality), EncodeJpeg(sky, o));
        o.progressive = true;
        const QString progressive = Put(QString("p%1.jpg").arg(quality), EncodeJpeg(sky, o));
        for (QSize box : {QSize(120, 90), QSize(240, 180), QSize(960, 720)}) {
            const DecodedPicture b = DecodePicture(baseline, box);
            const DecodedPicture p = DecodePicture(progressive, box);
            ASSERT_TRUE(b.ok() && p.ok()) << quality;
            ASSERT_EQ(b.image.size(), p.image.size());
            const auto mb = MeanYCbCr(b.image), mp = MeanYCbCr(p.image);
            for (int c = 0; c < 3; ++c) {
                EXPECT_LE(std::abs(mp[size_t(c)] - mb[size_t(c)]), 0.5)
                    << "quality " << quality << " box " << box.width() << " channel " << c;
            }
        }
    }
}

TEST_F(Jpeg, DamageIsJudgedAlikeAtEveryBoxSize) {
    JpegOptions o;
    o.quality = 85;
    o.progressive = true;
    const QByteArray progressive = EncodeJpeg(Sky(800, 600), o);
    o.progressive = false;
    const QByteArray baseline = EncodeJpeg(Sky(800, 600), o);
    const std::vector<qsizetype> scans = ScanStarts(progressive);
    ASSERT_GE(scans.size(), 6u);

    auto overwritten = [](QByteArray data, qsizetype at, int count) {
        for (int i = 0; i < count; ++i) data[at + i] = char(0x5A ^ (i * 37));
        return data;
    };
    // Whether garbage is noticed depends on the garbage; that the verdict is one is the point.
    enum Verdict { Accepted, Refused, Either };
    const struct {
        const char* what;
        QByteArray data;
        Verdict verdict;
    } cases[] = {
        {"whole progressive", progressive, Accepted},
        {"cut in its 4th scan", progressive.left(scans[3] + 100), Refused},
        {"cut in its last scan", progressive.left(scans.back() + 100), Refused},
        {"cut just before its end marker", progressive.left(progressive.size() - 2), Refused},
        {"cut in its 2nd scan", progressive.left(scans[1] + 50), Refused},
        {"baseline cut half-way", baseline.left(baseline.size() / 2), Refused},
        {"baseline without its end marker", baseline.left(baseline.size() - 2), Either},
        {"garbage in its 4th scan", overwritten(progressive, scans[3] + 40, 100), Either},
        {"garbage in its last scan", overwritten(progressive, scans.back() + 40, 100), Either},
    };
    const QSize boxes[] = {{40, 30}, {100, 75}, {150, 112}, {400, 300}, {800, 600}, {}};
    for (const auto& c : cases) {
        const QString path = Put("damaged.jpg", c.data);
        const bool first = DecodePicture(path, boxes[0]).ok();
        if (c.verdict != Either) {
            EXPECT_EQ(first, c.verdict == Accepted) << c.what;
        }
        for (const QSize box : boxes) {
            const DecodedPicture p = DecodePicture(path, box);
            EXPECT_EQ(p.ok(), first) << c.what << " at " << box.width() << "x" << box.height()
                                     << ": " << p.error.toStdString();
        }
    }
}

TEST_F(Jpeg, ScansBeyondWhatTheSizeNeedsAreRefused) {
    // Legal scans, but one coefficient per scan for each component: 190 passes over the picture
    // where the usual script makes about 5.
    std::vector<jpeg_scan_info> many;
    many.push_back({3, {0, 1, 2, 0}, 0, 0, 0, 0});
    for (int c = 0; c < 3; ++c)
        for (int k = 1; k < 64; ++k) many.push_back({1, {c, 0, 0, 0}, k, k, 0, 0});
    // A longer script than libjpeg's own but within reason: successive approximation on both the
    // low and the high band of every component.
    std::vector<jpeg_scan_info> rich = {{3, {0, 1, 2, 0}, 0, 0, 0, 1}};
    for (int c = 0; c < 3; ++c) {
        rich.push_back({1, {c, 0, 0, 0}, 1, 5, 0, 2});
        rich.push_back({1, {c, 0, 0, 0}, 6, 63, 0, 2});
        rich.push_back({1, {c, 0, 0, 0}, 1, 5, 2, 1});
        rich.push_back({1, {c, 0, 0, 0}, 6, 63, 2, 1});
        rich.push_back({1, {c, 0, 0, 0}, 1, 5, 1, 0});
        rich.push_back({1, {c, 0, 0, 0}, 6, 63, 1, 0});
    }
    rich.push_back({3, {0, 1, 2, 0}, 0, 0, 1, 0});
    JpegOptions o;
    o.progressive = true;
    o.subsample = false;
    o.scans = many;
    const DecodedPicture refused =
        DecodePicture(Put("many.jpg", EncodeJpeg(Sky(320, 240), o)), QSize(150, 112));
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error.contains("scans")) << refused.error.toStdString();
    o.scans = rich;
    const DecodedPicture rich20 =
        DecodePicture(Put("rich.jpg", EncodeJpeg(Sky(320, 240), o)), QSize(150, 112));
    EXPECT_TRUE(rich20.ok()) << rich20.error.toStdString();
}

TEST_F(Jpeg, AProgressiveFileTooLargeToHoldIsRefusedFromItsHeaderWithAWayOut) {
    // 16384 x 16384 with full-size colour: 1.5 GiB of coefficients. The header alone says so.
    JpegOptions o;
    o.progressive = true;
    o.subsample = false;
    QByteArray jpeg = EncodeJpeg(Sky(64, 64), o);
    const qsizetype sof = jpeg.indexOf("\xFF\xC2");
    ASSERT_GT(sof, 0);
    for (int at : {5, 7}) {
        jpeg[sof + at] = char(0x40);
        jpeg[sof + at + 1] = char(0x00);
    }
    const DecodedPicture p = DecodePicture(Put("panorama.jpg", jpeg), QSize(150, 150));
    EXPECT_FALSE(p.ok());
    EXPECT_TRUE(p.error.contains("baseline")) << p.error.toStdString();
    EXPECT_TRUE(p.error.contains("16384 x 16384")) << p.error.toStdString();
}
