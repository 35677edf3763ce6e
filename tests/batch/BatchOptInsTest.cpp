// The opt-ins of galvista-batch, run as users run them: each changes the pages only when asked.

#include <gtest/gtest.h>
#include <QBuffer>
#include <QDateTime>
#include <QProcess>
#include <QStandardPaths>

#include "gallery/Formats.h"
#include "support/EngineSupport.h"
#include "support/MetadataFixtures.h"

using namespace galvista;
using namespace galvista::test;

namespace {

struct BatchRun {
    int exitCode = -1;
    QString out, err;
};

BatchRun Batch(const QStringList& args) {
    QProcess p;
    p.start(GALVISTA_BATCH, args);
    BatchRun r;
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit) {
        p.kill();
        p.waitForFinished();
        r.err = "timed out or crashed";
        return r;
    }
    r.exitCode = p.exitCode();
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

QByteArray Encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    return image.save(&b, format) ? bytes : QByteArray();
}

// The picture names of a page's IMG lines, in order ("th_a.jpg" ...), and its captions.
QStringList Thumbs(const QByteArray& page) {
    QStringList out;
    for (const QByteArray& line : page.split('\n')) {
        const qsizetype at = line.indexOf("<IMG SRC=\"");
        if (at >= 0) out << QString::fromLatin1(line.mid(at + 10).split('"')[0]);
    }
    return out;
}

class BatchOptIns : public InFreshFolder {
  protected:
    QString Folder() const { return dir.path(); }
    QByteArray Page(const char* name = "Thumb001.html") { return ReadAll(dir.filePath(name)); }
    void SetTime(const QString& name, const char* iso) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::fromString(iso, Qt::ISODate),
                                  QFileDevice::FileModificationTime));
    }
};

}  // namespace

TEST_F(BatchOptIns, DateOrderCaptionsLazyAndIndexTogether) {
    const QByteArray jpeg = JpegBytes(Quadrants(320, 240));
    Put("a.jpg", WithMetadata(jpeg, {{"Exif.Photo.DateTimeOriginal", "2024:03:01 10:00:00"},
                                     {"Exif.Photo.OffsetTimeOriginal", "+00:00"},
                                     {"Exif.Image.ImageDescription", "Spring <tide> & sun"}}));
    Put("b.jpg", WithMetadata(jpeg, {{"Exif.Photo.DateTimeOriginal", "2024:01:01 10:00:00"},
                                     {"Exif.Photo.OffsetTimeOriginal", "+00:00"},
                                     {"Iptc.Application2.Caption", "New year"}}));
    Put("c.jpg", jpeg);  // no EXIF: placed by its file's time
    SetTime("c.jpg", "2024-02-01T00:00:00Z");

    const BatchRun r = Batch({"--order", "date", "--caption", "description", "--lazy", "--index",
                              "--rows", "2", "--columns", "1", Folder()});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QByteArray page1 = Page();
    EXPECT_EQ(Thumbs(page1), QStringList({"th_b.jpg", "th_c.jpg"}));
    EXPECT_EQ(Thumbs(Page("Thumb002.html")), QStringList({"th_a.jpg"}));
    EXPECT_TRUE(page1.contains("ALT=\"New year\""));
    EXPECT_TRUE(page1.contains("<A HREF=\"b.jpg\">New year</A>"));
    EXPECT_TRUE(page1.contains("ALT=\"c.jpg "));  // no description: the name
    EXPECT_TRUE(Page("Thumb002.html").contains(">Spring &lt;tide&gt; &amp; sun</A>"));
    EXPECT_EQ(page1.count("loading=\"lazy\""), 1);  // the second row only
    const QByteArray index = ReadAll(dir.filePath("index.html"));
    EXPECT_TRUE(index.contains("<A HREF=\"Thumb002.html\"><IMG SRC=\"th_a.jpg\""));

    // The same folder without the opt-ins: name order, names, no lazy loading; the index stays.
    const BatchRun plain = Batch({"--rows", "2", "--columns", "1", Folder()});
    ASSERT_EQ(plain.exitCode, 0) << plain.err.toStdString();
    EXPECT_EQ(Thumbs(Page()), QStringList({"th_a.jpg", "th_b.jpg"}));
    EXPECT_FALSE(Page().contains("loading="));
    EXPECT_FALSE(Page().contains("Spring"));
}

TEST_F(BatchOptIns, UsageErrorsSayWhatIsWrong) {
    const struct {
        QStringList args;
        const char* says;
    } cases[] = {
        {{"--order", "size"}, "--order takes name or date"},
        {{"--caption", "title"}, "--caption takes name or description"},
        {{"--formats", "jpg,tif"}, "--formats takes formats from jpg,jpeg,gif,bmp,png,webp,heic"},
        {{"--formats", "jpg,heic"}, "most browsers cannot show a HEIC picture"},
        {{"--web-quality", "90"}, "--web-quality is about the web copies: give --web-size too"},
        {{"--keep-exif"}, "--keep-exif is about the web copies: give --web-size too"},
        {{"--web-size", "10"}, "--web-size takes a whole number from 64 to 16384"},
        {{"--lazy=yes"}, "--lazy takes no value"},
    };
    for (const auto& c : cases) {
        const BatchRun r = Batch(c.args + QStringList{Folder()});
        EXPECT_EQ(r.exitCode, 2) << c.says;
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
    }
}

TEST_F(BatchOptIns, MoreFormatsGoThroughTheirReaders) {
    const QImage picture = Quadrants(300, 200);
    Put("IMG_1.jpeg", JpegBytes(picture));
    Put("b.JPE", JpegBytes(picture));
    Put("c.png", Encoded(picture, "PNG"));
    const QByteArray webp = Encoded(picture, "WEBP");
    if (!webp.isEmpty()) Put("d.webp", webp);
    Put("e.jpg", JpegBytes(picture));

    // By default only the first three formats are pictures.
    BatchRun r = Batch({"--no-html", Folder()});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath("th_e.jpg")));
    EXPECT_FALSE(QFile::exists(dir.filePath("th_IMG_1.jpg")));

    r = Batch({"--formats", "jpg,jpeg,png,webp", "--columns", "10", Folder()});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    for (const char* thumb : {"th_IMG_1.jpg", "th_b.jpg", "th_c.jpg", "th_e.jpg"}) {
        const QImage t(dir.filePath(thumb));
        EXPECT_EQ(t.size(), QSize(150, 100)) << thumb;
        EXPECT_TRUE(Near(t.pixel(10, 10), qRgb(255, 0, 0), 40)) << thumb;
    }
    if (!webp.isEmpty()) {
        EXPECT_EQ(QImage(dir.filePath("th_d.jpg")).size(), QSize(150, 100));
    }
    EXPECT_TRUE(Page().contains("<A HREF=\"IMG_1.jpeg\"><IMG SRC=\"th_IMG_1.jpg\""));

    // IMG_1.jpg and IMG_1.jpeg share a thumbnail name: one is published, the clash reported.
    Put("IMG_1.jpg", JpegBytes(picture));
    r = Batch({"--formats", "jpg,jpeg", Folder()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("its thumbnail name th_IMG_1.jpg is also that of"))
        << r.err.toStdString();
}

TEST_F(BatchOptIns, AHeicPictureIsReadThroughLibheif) {
    if (!CanReadHeic()) GTEST_SKIP() << "this build reads no HEIC (built without libheif)";
    const QString encoder = QStandardPaths::findExecutable("heif-enc");
    if (encoder.isEmpty()) GTEST_SKIP() << "no heif-enc (libheif-examples) to make a HEIC file";
    Put("source.png", Encoded(Quadrants(320, 240), "PNG"));
    QProcess enc;
    enc.start(encoder, {"-q", "90", "-o", dir.filePath("photo.heic"), dir.filePath("source.png")});
    ASSERT_TRUE(enc.waitForFinished(60000));
    if (enc.exitCode() != 0)
        GTEST_SKIP() << "heif-enc cannot encode here: " << enc.readAllStandardError().toStdString();
    ASSERT_TRUE(QFile::remove(dir.filePath("source.png")));

    // Published only with web copies; a HEIC name given without them is refused by the engine.
    const BatchRun r = Batch({"--formats", "heic", "--web-size", "100", "--no-html", Folder()});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QImage thumb(dir.filePath("th_photo.jpg"));
    ASSERT_EQ(thumb.size(), QSize(150, 112));
    EXPECT_TRUE(Near(thumb.pixel(10, 10), qRgb(255, 0, 0), 40));
    EXPECT_TRUE(Near(thumb.pixel(140, 100), qRgb(255, 255, 255), 40));
}
