// How JPEGs are read: the same colours and the same verdict on damage whatever the scale, and
// bounded work and memory for large and many-scan files.

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <cmath>

#include "engine/GalleryRun.h"
#include "jpeg/JpegScanWalk.h"
#include "pictures/PictureDecoder.h"
#include "support/EngineSupport.h"
#include "support/JpegFixtures.h"

using namespace galvista;
using namespace galvista::test;

namespace {

using Jpeg = InFreshFolder;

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

// The file with the entropy-coded data of its scan number `scan` (from 0) changed throughout,
// leaving out every byte that is 0xFF, would become 0xFF or follows one: the data is corrupt but
// no marker is made or unmade.
QByteArray Corrupted(QByteArray data, const std::vector<qsizetype>& scans, size_t scan) {
    const qsizetype header = uchar(data[scans[scan] + 2]) << 8 | uchar(data[scans[scan] + 3]);
    const qsizetype from = scans[scan] + 2 + header;
    qsizetype to = from;  // the next marker: a table segment or the next scan
    while (to + 1 < data.size() &&
           !(uchar(data[to]) == 0xFF && data[to + 1] != 0 && (uchar(data[to + 1]) & 0xF8) != 0xD0))
        ++to;
    for (qsizetype i = from; i < to - 1; ++i) {
        const uchar was = uchar(data[i]);
        const uchar now = uchar(was ^ 0x5A);
        if (was == 0xFF || now == 0xFF || uchar(data[i - 1]) == 0xFF) continue;
        data[i] = char(now);
    }
    return data;
}

// 8 x 8 tiles, each a jump from the one before by 2^k - 1 eighths of a level (so many of its
// pixels one level up) with odds 2^-k: at quality 100 the DC differences take every size class
// up to 10, the large ones rarely, which gives them codes longer than a quick look at the next
// bits covers in a progressive file's own (optimised) Huffman tables.
QImage Tiles(int w, int h) {
    QImage img(w, h, QImage::Format_RGB888);
    unsigned seed = 777;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    constexpr int kTop = 255 * 8;
    int eighths[3] = {kTop / 2, kTop / 2, kTop / 2};
    for (int ty = 0; ty < (h + 7) / 8; ++ty) {
        for (int tx = 0; tx < (w + 7) / 8; ++tx) {
            for (int& e : eighths) {
                int k = 0;
                while (k < 10 && next() % 2 == 0) ++k;
                const int jump = (1 << k) - 1;
                const bool up = e + jump <= kTop && (e < jump || next() % 2);
                e = up ? e + jump : std::max(e - jump, 0);
            }
            for (int y = ty * 8; y < std::min(h, ty * 8 + 8); ++y) {
                uchar* row = img.scanLine(y);
                for (int x = tx * 8; x < std::min(w, tx * 8 + 8); ++x) {
                    const int n = (y - ty * 8) * 8 + (x - tx * 8);  // the pixel's place
                    for (int c = 0; c < 3; ++c)
                        row[3 * x + c] = uchar(eighths[c] / 8 + (n < eighths[c] % 8 * 8 ? 1 : 0));
                }
            }
        }
    }
    return img;
}

}  // namespace

TEST_F(Jpeg, ProgressiveFilesGiveTheColoursOfTheirBaselineTwins) {
    // Twins hold the same coefficients; only the order they are sent in differs. At every scale
    // they must give the same colours: at 1/8 to 4/8 a progressive file is read only until the
    // coefficients that scale uses are known but for their last bit, which must not shift them.
    const QImage sky = Sky(960, 720);
    const QSize boxes[] = {{120, 90}, {240, 180}, {360, 270}, {480, 360}, {960, 720}};
    for (bool subsample : {true, false}) {
        for (int quality : {20, 35, 50, 75, 95}) {
            JpegOptions o;
            o.quality = quality;
            o.subsample = subsample;
            const QString name = QString("%1%2.jpg").arg(quality).arg(subsample ? "s" : "f");
            const QString baseline = Put("b" + name, EncodeJpeg(sky, o));
            o.progressive = true;
            const QString progressive = Put("p" + name, EncodeJpeg(sky, o));
            for (QSize box : boxes) {
                const DecodedPicture b = DecodePicture(baseline, box);
                const DecodedPicture p = DecodePicture(progressive, box);
                ASSERT_TRUE(b.ok() && p.ok()) << quality;
                ASSERT_EQ(b.image.size(), p.image.size());
                // At 1/8 a picture is its DC alone, which the progressive file gives whole (its
                // last bit from the refinement scan): without subsampling, the same samples.
                if (!subsample && box.width() == 120) {
                    EXPECT_TRUE(b.image == p.image) << "quality " << quality;
                }
                const auto mb = MeanYCbCr(b.image), mp = MeanYCbCr(p.image);
                for (int c = 0; c < 3; ++c) {
                    EXPECT_LE(std::abs(mp[size_t(c)] - mb[size_t(c)]), 0.5)
                        << "quality " << quality << (subsample ? " 4:2:0" : " 4:4:4") << " box "
                        << box.width() << " channel " << c;
                }
            }
        }
    }
}

TEST_F(Jpeg, TheDcAloneIsReadAsLibjpegReadsIt) {
    // At 1/8 a progressive file's DC scans are decoded by the decoder itself when they come first,
    // and by libjpeg when an AC scan comes before the DC is complete. Two files with the same
    // coefficients, one of each kind, must give the same picture, sample for sample. The DC is
    // sent short of its last bit (dcAl 1), or whole (0: at quality 100 its differences need the
    // largest size classes).
    auto script = [](bool acFirst, int dcAl) {
        std::vector<jpeg_scan_info> s = {{1, {0, 0, 0, 0}, 0, 0, 0, dcAl}};
        const jpeg_scan_info acLow = {1, {0, 0, 0, 0}, 1, 5, 0, 2};
        if (acFirst) s.push_back(acLow);
        s.push_back({1, {1, 0, 0, 0}, 0, 0, 0, dcAl});
        s.push_back({1, {2, 0, 0, 0}, 0, 0, 0, dcAl});
        if (!acFirst) s.push_back(acLow);
        s.push_back({1, {2, 0, 0, 0}, 1, 63, 0, 1});
        s.push_back({1, {1, 0, 0, 0}, 1, 63, 0, 1});
        s.push_back({1, {0, 0, 0, 0}, 6, 63, 0, 2});
        s.push_back({1, {0, 0, 0, 0}, 1, 63, 2, 1});
        if (dcAl == 1) s.push_back({3, {0, 1, 2, 0}, 0, 0, 1, 0});
        for (int c : {2, 1, 0}) s.push_back({1, {c, 0, 0, 0}, 1, 63, 1, 0});
        return s;
    };
    // Sides no multiple of 8 or 16: part-filled edge blocks.
    const std::pair<const char*, QImage> pictures[] = {{"sky", Sky(803, 598)},
                                                       {"tiles", Tiles(803, 598)}};
    for (const auto& [what, picture] : pictures) {
        for (bool subsample : {true, false}) {
            for (unsigned restart : {0u, 7u}) {
                for (int quality : {20, 90, 100}) {
                    JpegOptions o;
                    o.quality = quality;
                    o.subsample = subsample;
                    o.progressive = true;
                    o.restartInterval = restart;
                    o.scans = script(false, quality == 100 ? 0 : 1);
                    const DecodedPicture own =
                        DecodePicture(Put("own.jpg", EncodeJpeg(picture, o)), QSize(90, 70));
                    o.scans = script(true, quality == 100 ? 0 : 1);
                    const DecodedPicture libjpeg =
                        DecodePicture(Put("libjpeg.jpg", EncodeJpeg(picture, o)), QSize(90, 70));
                    ASSERT_TRUE(own.ok() && libjpeg.ok()) << own.error.toStdString();
                    EXPECT_EQ(own.image.size(), QSize(101, 75));
                    EXPECT_TRUE(own.image == libjpeg.image)
                        << what << " quality " << quality << (subsample ? " 4:2:0" : " 4:4:4")
                        << " restart " << restart;
                }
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
    ASSERT_EQ(scans.size(), 10u);  // the usual script: DC, then AC bands, then refinements
    const qsizetype lastScan = scans.back();

    auto overwritten = [](QByteArray data, qsizetype at, int count) {
        for (int i = 0; i < count; ++i) data[at + i] = char(0x5A ^ (i * 37));
        return data;
    };
    // The last scan's Ah/Al byte made 2/1: a refinement of bits never sent.
    QByteArray outOfOrder = progressive;
    outOfOrder[lastScan + 9] = char(0x21);
    // A Huffman table for the luma's AC that no decoder can build (three 1-bit codes), sent
    // just before the last scan, which uses it.
    QByteArray badTable = progressive;
    {
        QByteArray dht("\xFF\xC4\x00\x16\x10", 5);
        dht += char(3);
        dht += QByteArray(15, '\0');
        dht += QByteArray("\x01\x02\x03", 3);
        badTable.insert(lastScan, dht);
    }
    // Whether garbage is noticed depends on the garbage; that the verdict is one is the point.
    enum Verdict { Accepted, Refused, Either };
    const struct {
        const char* what;
        QByteArray data;
        Verdict verdict;
    } cases[] = {
        {"whole progressive", progressive, Accepted},
        {"cut in its 4th scan", progressive.left(scans[3] + 100), Refused},
        {"cut in its last scan", progressive.left(lastScan + 100), Refused},
        {"cut just before its end marker", progressive.left(progressive.size() - 2), Refused},
        {"cut in its 2nd scan", progressive.left(scans[1] + 50), Refused},
        {"baseline cut half-way", baseline.left(baseline.size() / 2), Refused},
        {"baseline without its end marker", baseline.left(baseline.size() - 2), Either},
        {"garbage in its 4th scan", overwritten(progressive, scans[3] + 40, 100), Either},
        {"garbage in its last scan", overwritten(progressive, lastScan + 40, 100), Either},
        {"data corrupt in its 6th scan", Corrupted(progressive, scans, 5), Accepted},
        {"data corrupt in its 9th scan", Corrupted(progressive, scans, 8), Accepted},
        {"data corrupt in its DC refinement", Corrupted(progressive, scans, 6), Accepted},
        {"data corrupt in its last scan", Corrupted(progressive, scans, 9), Accepted},
        {"data corrupt in its first scan", Corrupted(progressive, scans, 0), Either},
        {"baseline data corrupt", Corrupted(baseline, ScanStarts(baseline), 0), Either},
        {"a scan out of the progression's order", outOfOrder, Refused},
        {"an unusable Huffman table before its last scan", badTable, Refused},
        {"an unknown marker in its last scan",
         progressive.left(lastScan + 300) + QByteArray("\xFF\x02", 2) +
             progressive.mid(lastScan + 300),
         Refused},
    };
    // 1/8, 1/8, 2/8, 3/8, 4/8, full, full.
    const QSize boxes[] = {{40, 30}, {100, 75}, {150, 112}, {250, 187}, {400, 300}, {800, 600}, {}};
    for (const auto& c : cases) {
        const QString path = Put("damaged.jpg", c.data);
        const DecodedPicture first = DecodePicture(path, boxes[0]);
        if (c.verdict != Either) {
            EXPECT_EQ(first.ok(), c.verdict == Accepted)
                << c.what << ": " << first.error.toStdString();
        }
        for (const QSize box : boxes) {
            const DecodedPicture p = DecodePicture(path, box);
            EXPECT_EQ(p.ok(), first.ok()) << c.what << " at " << box.width() << "x" << box.height()
                                          << ": " << p.error.toStdString();
        }
    }
}

TEST_F(Jpeg, DamageAnywhereGetsOneVerdictAtEveryScale) {
    // Random damage of every kind, anywhere after the header: bytes changed, markers made,
    // stretches lost. Whatever each file's verdict, it must be the same at every scale, the early
    // stops included.
    JpegOptions o;
    o.quality = 80;
    o.progressive = true;
    const QByteArray progressive = EncodeJpeg(Sky(320, 240), o);
    const qsizetype firstScan = ScanStarts(progressive).front();
    const QSize boxes[] = {{40, 30}, {80, 60}, {120, 90}, {160, 120}, {}};  // 1/8 .. 4/8, full
    unsigned seed = 2024;
    auto next = [&seed](unsigned range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % range;
    };
    int refused = 0;
    constexpr int kFiles = 400;
    for (int i = 0; i < kFiles; ++i) {
        QByteArray data = progressive;
        const int changes = 1 + int(next(4));
        for (int k = 0; k < changes; ++k) {
            const qsizetype at = firstScan + qsizetype(next(unsigned(data.size() - firstScan - 2)));
            switch (next(4)) {
                case 0:
                    data[at] = char(next(256));
                    break;
                case 1:
                    data.insert(at, QByteArray(1, '\xFF') + char(next(256)));
                    break;
                case 2:
                    data.remove(at, 1 + qsizetype(next(64)));
                    break;
                default:
                    data[at] = char(data[at] ^ char(1u << next(8)));
                    break;
            }
        }
        const QString path = Put("random.jpg", data);
        const DecodedPicture full = DecodePicture(path, QSize());
        refused += !full.ok();
        for (const QSize box : boxes) {
            const DecodedPicture p = DecodePicture(path, box);
            ASSERT_EQ(p.ok(), full.ok())
                << "file " << i << " at " << box.width() << "x" << box.height() << ": "
                << p.error.toStdString() << " / at full size: " << full.error.toStdString();
        }
    }
    // The damage must be of both kinds for the test to mean anything.
    EXPECT_GT(refused, kFiles / 10);
    EXPECT_LT(refused, kFiles * 9 / 10);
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

// Bytes left between a baseline file's scan data and the marker after it are what a damaged code
// leaves behind (it ended the scan early, or a stretch of data came in twice): the file is
// refused. Junk between header segments, which no decode reads, is not damage.
TEST_F(Jpeg, LeftoverBytesAfterScanDataAreDamage) {
    JpegOptions o;
    o.quality = 85;
    const QByteArray baseline = EncodeJpeg(Sky(320, 240), o);
    o.restartInterval = 4;
    const QByteArray restarts = EncodeJpeg(Sky(320, 240), o);
    const qsizetype eoi = baseline.size() - 2;
    const qsizetype firstRestart = restarts.indexOf("\xFF\xD0");
    ASSERT_GT(firstRestart, 0);
    const qsizetype dht = baseline.indexOf("\xFF\xC4");
    // More than the decoder reads ahead of the data it needs.
    QByteArray junk;
    for (int i = 0; i < 64; ++i) junk += char(0x11 + i);
    const struct {
        const char* what;
        QByteArray data;
        bool accepted;
    } cases[] = {
        {"whole", baseline, true},
        {"junk between two header segments", QByteArray(baseline).insert(dht, junk), true},
        {"junk after the scan data", QByteArray(baseline).insert(eoi, junk), false},
        {"junk before a restart marker", QByteArray(restarts).insert(firstRestart, junk), false},
    };
    for (const auto& c : cases) {
        const QString path = Put("junk.jpg", c.data);
        for (const QSize box : {QSize(40, 30), QSize()}) {
            const DecodedPicture p = DecodePicture(path, box);
            EXPECT_EQ(p.ok(), c.accepted) << c.what << ": " << p.error.toStdString();
            if (!c.accepted) {
                EXPECT_TRUE(p.error.contains("extraneous bytes")) << p.error.toStdString();
            }
        }
    }
}

// The question "does this marker end scan data" comes once for every marker that junk precedes,
// in file order; the walk goes on from the last answer instead of starting over, and must answer
// as a walk from the start does, for every marker, also when asked out of order.
TEST(MarkerEndsScanData, GoingOnFromTheLastAnswerAgreesWithAWalkFromTheStart) {
    JpegOptions o;
    o.quality = 85;
    o.restartInterval = 2;
    QByteArray file = EncodeJpeg(Sky(160, 120), o);
    // Junk before a header segment and before the end marker, as libjpeg would warn of.
    file.insert(file.indexOf("\xFF\xC4"), QByteArray("\x11\x22\x33", 3));
    file.insert(file.size() - 2, QByteArray("\x44\x55", 2));
    const auto* data = reinterpret_cast<const unsigned char*>(file.constData());
    const size_t size = size_t(file.size());
    std::vector<size_t> codes;  // every marker's code byte, stuffed zeros left out
    for (size_t i = 1; i < size; ++i)
        if (data[i - 1] == 0xFF && data[i] != 0xFF && data[i] != 0x00) codes.push_back(i);
    ASSERT_GT(codes.size(), 20u);
    std::vector<bool> fromStart;
    int endsData = 0;
    for (const size_t at : codes) {
        SegmentCursor fresh;
        fromStart.push_back(MarkerEndsScanData(data, size, at, fresh));
        endsData += fromStart.back();
    }
    EXPECT_GT(endsData, 5);  // the restart markers and the end marker after the scan
    SegmentCursor carried;
    for (size_t i = 0; i < codes.size(); ++i)
        EXPECT_EQ(MarkerEndsScanData(data, size, codes[i], carried), fromStart[i]) << codes[i];
    // Backwards, the walk starts over.
    for (size_t i = codes.size(); i-- > 0;)
        EXPECT_EQ(MarkerEndsScanData(data, size, codes[i], carried), fromStart[i]) << codes[i];
}

// Corrupt data in a progressive file's later scans: published at every box as before, but named
// as damaged wherever the decode read it, and so in the run's failures.
TEST_F(Jpeg, CorruptLaterScansAreNamedWhereTheyAreRead) {
    JpegOptions o;
    o.quality = 85;
    o.progressive = true;
    const QByteArray progressive = EncodeJpeg(Sky(800, 600), o);
    // The usual script: the DC; the luma's AC bands 1-5; each chroma's; the luma's 6-63; then the
    // refinements, the luma's AC by one bit first. At 1/8 the decode stops after the DC; at 2/8
    // once every AC band is known but for its last two bits, before any refinement; at 3/8 after
    // the luma's one-bit refinement.
    const struct {
        size_t scan;
        QSize box;
        bool read;
    } cases[] = {{9, {100, 75}, false},  {5, {100, 75}, false}, {5, {200, 150}, false},
                 {9, {200, 150}, false}, {5, {300, 225}, true}, {9, {300, 225}, false}};
    for (const auto& c : cases) {
        const QByteArray corrupt = Corrupted(progressive, ScanStarts(progressive), c.scan);
        const QString path = Put("late.jpg", corrupt);
        const DecodedPicture early = DecodePicture(path, c.box);
        const DecodedPicture whole = DecodePicture(path, QSize());
        ASSERT_TRUE(early.ok()) << early.error.toStdString();
        ASSERT_TRUE(whole.ok()) << whole.error.toStdString();
        EXPECT_EQ(early.damage.isEmpty(), !c.read)
            << "scan " << c.scan << " at " << c.box.width() << ": " << early.damage.toStdString();
        EXPECT_EQ(whole.damage, "corrupt data in a later scan; the thumbnail may show it");
    }
    EXPECT_TRUE(DecodePicture(Put("whole.jpg", progressive), QSize()).damage.isEmpty());
    const QString path =
        Put("late.jpg", Corrupted(progressive, ScanStarts(progressive), size_t(9)));

    GalleryJob job;
    job.folder = dir.path() + "/";
    job.names = {"late.jpg"};
    job.maxWidth = job.maxHeight = 800;  // a box whose decode reads every scan
    job.html = false;
    const RunResult r = RunGallery(job);
    EXPECT_EQ(r.Images.size(), 1u);
    ASSERT_EQ(r.failures.size(), 1u);
    EXPECT_EQ(r.failures[0].file, "late.jpg");
    EXPECT_TRUE(r.failures[0].reason.contains("corrupt data in a later scan"));
}

// Restart markers damaged in every way one byte can damage them: one verdict at every box.
TEST_F(Jpeg, DamagedRestartMarkersGetOneVerdictAtEveryBox) {
    JpegOptions o;
    o.quality = 80;
    o.progressive = true;
    o.restartInterval = 3;
    const QByteArray progressive = EncodeJpeg(Sky(320, 240), o);
    std::vector<qsizetype> markers;
    for (qsizetype at = progressive.indexOf("\xFF\xDA"); at + 1 < progressive.size(); ++at) {
        if (uchar(progressive[at]) == 0xFF && (uchar(progressive[at + 1]) & 0xF8) == 0xD0)
            markers.push_back(at + 1);
    }
    ASSERT_GT(markers.size(), 50u);
    const QSize boxes[] = {{40, 30}, {80, 60}, {120, 90}, {160, 120}, {}};
    int refused = 0, files = 0;
    for (size_t m = 0; m < markers.size(); m += 7) {
        for (const uchar code : {uchar(0xD0), uchar(0xD5), uchar(0x00), uchar(0xFF), uchar(0x5A)}) {
            QByteArray data = progressive;
            if (uchar(data[markers[m]]) == code) continue;
            data[markers[m]] = char(code);
            const QString path = Put("restart.jpg", data);
            const DecodedPicture full = DecodePicture(path, QSize());
            ++files;
            refused += !full.ok();
            for (const QSize box : boxes) {
                const DecodedPicture p = DecodePicture(path, box);
                ASSERT_EQ(p.ok(), full.ok())
                    << "marker " << m << " made 0x" << std::hex << int(code) << std::dec << " at "
                    << box.width() << "x" << box.height() << ": " << p.error.toStdString()
                    << " / at full size: " << full.error.toStdString();
            }
        }
    }
    EXPECT_GT(refused, 0);
    EXPECT_LT(refused, files);
}

// A neutral picture keeps its neutral grey where a progressive file stops early, however coarse
// its quantisation: the chroma of a grey area is zero, and a missing last bit must not read as
// half a step of colour.
TEST_F(Jpeg, AnEarlyStopLeavesNoColourCastOnGrey) {
    QImage grey(960, 720, QImage::Format_RGB888);
    unsigned seed = 7;
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x) {
            seed = seed * 1103515245u + 12345u;
            const int v =
                std::clamp(60 + x * 140 / 960 + y * 40 / 720 + int((seed >> 16) % 9) - 4, 0, 255);
            grey.setPixel(x, y, qRgb(v, v, v));
        }
    const QSize boxes[] = {{120, 90}, {240, 180}, {360, 270}, {480, 360}};
    for (int quality : {10, 20}) {
        JpegOptions o;
        o.quality = quality;
        const QString baseline = Put("b.jpg", EncodeJpeg(grey, o));
        o.progressive = true;
        const QString progressive = Put("p.jpg", EncodeJpeg(grey, o));
        for (QSize box : boxes) {
            const DecodedPicture b = DecodePicture(baseline, box);
            const DecodedPicture p = DecodePicture(progressive, box);
            ASSERT_TRUE(b.ok() && p.ok());
            double diff[3] = {0, 0, 0};
            for (int y = 0; y < p.image.height(); ++y)
                for (int x = 0; x < p.image.width(); ++x) {
                    const QRgb pb = b.image.pixel(x, y), pp = p.image.pixel(x, y);
                    diff[0] += qRed(pp) - qRed(pb);
                    diff[1] += qGreen(pp) - qGreen(pb);
                    diff[2] += qBlue(pp) - qBlue(pb);
                }
            for (int c = 0; c < 3; ++c) {
                EXPECT_LE(std::abs(diff[c] / (p.image.width() * p.image.height())), 1.0)
                    << "quality " << quality << " box " << box.width() << " channel " << c;
            }
        }
    }
}
