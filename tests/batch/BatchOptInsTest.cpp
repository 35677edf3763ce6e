// The opt-ins of galvista-batch, run as users run them: each changes the pages only when asked.

#include <gtest/gtest.h>
#include <QBuffer>
#include <QDateTime>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

#include "gallery/Formats.h"
#include "output/ThumbnailStamp.h"
#include "pictures/PictureMetadata.h"
#include "support/EngineSupport.h"
#include "support/MetadataFixtures.h"

using namespace galvista;
using namespace galvista::test;

namespace {

// Outcome of one run of the tool; exitCode keeps -1 when the run timed out or ended abnormally,
// and err then holds that reason instead of the tool's own output.
struct BatchRun {
    int exitCode = -1;
    QString out, err;
};

// Starts the built tool GALVISTA_BATCH with args exactly as given and waits up to 120 s; standard
// output and error are read only after a normal finish and decoded in the local 8-bit encoding.
BatchRun Batch(const QStringList& args) {
    QProcess p;
    p.start(GALVISTA_BATCH, args);
    BatchRun r;
    // On a timeout or a crash the process is killed and reaped, so no tool outlives the test; the
    // caller sees exitCode -1 and can print err.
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

// Encodes image in memory with Qt's writer for format; the result is empty when no writer for that
// format is present, and callers test for that.
QByteArray Encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    return image.save(&b, format) ? bytes : QByteArray();
}

// The picture names of a page's IMG lines, in order ("th_a.jpg" ...), and its captions.
QStringList Thumbs(const QByteArray& page) {
    // Only the first IMG tag on each line is read, and lines without one are passed over, so the
    // result keeps the page's order.
    QStringList out;
    for (const QByteArray& line : page.split('\n')) {
        const qsizetype at = line.indexOf("<IMG SRC=\"");
        // The offset 10 is the length of `<IMG SRC="`; the name runs to the next quote, e.g. `<A
        // HREF="b.jpg"><IMG SRC="th_b.jpg" ALT=...` gives "th_b.jpg".
        if (at >= 0) out << QString::fromLatin1(line.mid(at + 10).split('"')[0]);
    }
    return out;
}

// Each test works in the base fixture's dir; these helpers only build paths in it.
class BatchOptIns : public InFreshFolder {
  protected:
    QString Folder() const { return dir.path(); }
    // Reads one generated page; with no name it reads the first one, Thumb001.html.
    QByteArray Page(const char* name = "Thumb001.html") { return ReadAll(dir.filePath(name)); }
    // Sets a file's modification time from an ISO text; the file must be opened to call
    // setFileTime, and a failed ASSERT here leaves only this helper, not the test.
    void SetTime(const QString& name, const char* iso) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::fromString(iso, Qt::ISODate),
                                  QFileDevice::FileModificationTime));
    }
};

}  // namespace

// Dates put b (1 January) before c (file time 1 February) before a (1 March), against name order
// a, b, c; rows 2 by columns 1 gives two pictures a page, so page 1 holds b and c and page 2 holds
// a.
TEST_F(BatchOptIns, DateOrderCaptionsLazyAndIndexTogether) {
    const QByteArray jpeg = JpegBytes(Quadrants(320, 240));
    Put("a.jpg", WithMetadata(jpeg, {{"Exif.Photo.DateTimeOriginal", "2024:03:01 10:00:00"},
                                     {"Exif.Photo.OffsetTimeOriginal", "+00:00"},
                                     {"Exif.Image.ImageDescription", "Spring <tide> & sun"}}));
    Put("b.jpg", WithMetadata(jpeg, {{"Exif.Photo.DateTimeOriginal", "2024:01:01 10:00:00"},
                                     {"Exif.Photo.OffsetTimeOriginal", "+00:00"},
                                     {"Iptc.Application2.Caption", "New year"}}));
    Put("c.jpg", jpeg);  // no EXIF: placed by its file's time
    // With no EXIF date, c is placed by this time, which falls between the dates of b and a.
    SetTime("c.jpg", "2024-02-01T00:00:00Z");

    const BatchRun r = Batch({"--order", "date", "--caption", "description", "--lazy", "--index",
                              "--rows", "2", "--columns", "1", Folder()});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QByteArray page1 = Page();
    // Date order, not name order: b, then c on the first page.
    EXPECT_EQ(Thumbs(page1), QStringList({"th_b.jpg", "th_c.jpg"}));
    EXPECT_EQ(Thumbs(Page("Thumb002.html")), QStringList({"th_a.jpg"}));
    // b's caption comes from its IPTC caption, used both as ALT text and as the link text.
    EXPECT_TRUE(page1.contains("ALT=\"New year\""));
    EXPECT_TRUE(page1.contains("<A HREF=\"b.jpg\">New year</A>"));
    EXPECT_TRUE(page1.contains("ALT=\"c.jpg "));  // no description: the name
    // The description's <, > and & must reach the page as entities, not as markup.
    EXPECT_TRUE(Page("Thumb002.html").contains(">Spring &lt;tide&gt; &amp; sun</A>"));
    EXPECT_EQ(page1.count("loading=\"lazy\""), 1);  // the second row only
    const QByteArray index = ReadAll(dir.filePath("index.html"));
    // The index links page 2 through th_a.jpg, the only picture on that page.
    EXPECT_TRUE(index.contains("<A HREF=\"Thumb002.html\"><IMG SRC=\"th_a.jpg\""));

    // The same folder without the opt-ins: name order, names, no lazy loading; the index stays.
    const BatchRun plain = Batch({"--rows", "2", "--columns", "1", Folder()});
    // Rows 2 by columns 1 again, so in name order the first page now holds a and b.
    ASSERT_EQ(plain.exitCode, 0) << plain.err.toStdString();
    EXPECT_EQ(Thumbs(Page()), QStringList({"th_a.jpg", "th_b.jpg"}));
    // No loading attribute at all, not even on a second row.
    EXPECT_FALSE(Page().contains("loading="));
    // a is on the first page now, yet its description must not appear: without --caption the name
    // is shown.
    EXPECT_FALSE(Page().contains("Spring"));
}

// Each option value that is wrong for an opt-in must end the run with status 2 and a message on
// standard error that says what the option takes.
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
        // The folder goes after the options; the folder itself is never read because the options
        // are refused first.
        const BatchRun r = Batch(c.args + QStringList{Folder()});
        EXPECT_EQ(r.exitCode, 2) << c.says;
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
    }
}

// Extra formats are read only when --formats names them; each thumbnail keeps the picture's aspect
// and its colours.
TEST_F(BatchOptIns, MoreFormatsGoThroughTheirReaders) {
    const QImage picture = Quadrants(300, 200);
    Put("IMG_1.jpeg", JpegBytes(picture));
    // An upper-case extension that is not one of the given formats' own spellings, yet the file is
    // expected to be published under jpeg.
    Put("b.JPE", JpegBytes(picture));
    Put("c.png", Encoded(picture, "PNG"));
    const QByteArray webp = Encoded(picture, "WEBP");
    // The WEBP file is made only when this Qt build has a WEBP writer; its checks below are
    // skipped otherwise.
    if (!webp.isEmpty()) Put("d.webp", webp);
    Put("e.jpg", JpegBytes(picture));

    // By default only the first three formats are pictures.
    BatchRun r = Batch({"--no-html", Folder()});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath("th_e.jpg")));
    // A thumbnail always ends in .jpg, so IMG_1.jpeg would give th_IMG_1.jpg.
    EXPECT_FALSE(QFile::exists(dir.filePath("th_IMG_1.jpg")));

    // Ten columns hold all five pictures on one page.
    r = Batch({"--formats", "jpg,jpeg,png,webp", "--columns", "10", Folder()});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    for (const char* thumb : {"th_IMG_1.jpg", "th_b.jpg", "th_c.jpg", "th_e.jpg"}) {
        const QImage t(dir.filePath(thumb));
        // 300 x 200 scaled to fit the 150-wide box gives 150 x 100.
        EXPECT_EQ(t.size(), QSize(150, 100)) << thumb;
        // The top left is expected red, within a tolerance of 40 for the loss that JPEG brings.
        EXPECT_TRUE(Near(t.pixel(10, 10), qRgb(255, 0, 0), 40)) << thumb;
    }
    if (!webp.isEmpty()) {
        EXPECT_EQ(QImage(dir.filePath("th_d.jpg")).size(), QSize(150, 100));
    }
    // The link keeps the picture's own name and extension while the thumbnail's ends in .jpg.
    EXPECT_TRUE(Page().contains("<A HREF=\"IMG_1.jpeg\"><IMG SRC=\"th_IMG_1.jpg\""));

    // IMG_1.jpg and IMG_1.jpeg share a thumbnail name: one is published, the clash reported.
    Put("IMG_1.jpg", JpegBytes(picture));
    // Status 1, not 2: the arguments are fine, but one picture cannot be published.
    r = Batch({"--formats", "jpg,jpeg", Folder()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("its thumbnail name th_IMG_1.jpg is also that of"))
        << r.err.toStdString();
}

// Skipped unless the build reads HEIC and heif-enc is on the PATH to make a HEIC file from a PNG.
TEST_F(BatchOptIns, AHeicPictureIsReadThroughLibheif) {
    if (!CanReadHeic()) GTEST_SKIP() << "this build reads no HEIC (built without libheif)";
    const QString encoder = QStandardPaths::findExecutable("heif-enc");
    if (encoder.isEmpty()) GTEST_SKIP() << "no heif-enc (libheif-examples) to make a HEIC file";
    Put("source.png", Encoded(Quadrants(320, 240), "PNG"));
    QProcess enc;
    // heif-enc with quality 90 writes photo.heic from source.png.
    enc.start(encoder, {"-q", "90", "-o", dir.filePath("photo.heic"), dir.filePath("source.png")});
    ASSERT_TRUE(enc.waitForFinished(60000));
    if (enc.exitCode() != 0)
        GTEST_SKIP() << "heif-enc cannot encode here: " << enc.readAllStandardError().toStdString();
    // Afterwards the folder holds only the HEIC file.
    ASSERT_TRUE(QFile::remove(dir.filePath("source.png")));

    // Published only with web copies; a HEIC name given without them is refused by the engine.
    const BatchRun r = Batch({"--formats", "heic", "--web-size", "100", "--no-html", Folder()});
    // The HEIC picture is published through a JPEG web copy.
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QImage thumb(dir.filePath("th_photo.jpg"));
    // 320 x 240 into the 150-wide box: 240 * 150 / 320 = 112.5, kept as 112.
    ASSERT_EQ(thumb.size(), QSize(150, 112));
    EXPECT_TRUE(Near(thumb.pixel(10, 10), qRgb(255, 0, 0), 40));
    // Bottom right white, so the whole picture was decoded and not only its first part.
    EXPECT_TRUE(Near(thumb.pixel(140, 100), qRgb(255, 255, 255), 40));
}

// Web copies follow the EXIF orientation, drop metadata unless asked, are reused when current, and
// are removed along with their folder when no longer wanted.
TEST_F(BatchOptIns, WebCopiesAreLinkedKeptUpToDateAndCleaned) {
    // 1600 x 1200 stored, turned a quarter by its EXIF: upright 1200 x 1600.
    Put("big.jpg", WithMetadata(WithExifOrientation(JpegBytes(Quadrants(1600, 1200)), 6),
                                {{"Exif.Image.ImageDescription", "Harbour"},
                                 {"Exif.GPSInfo.GPSLatitudeRef", "N"},
                                 {"Exif.Photo.DateTimeOriginal", "2024:01:01 10:00:00"}}));
    Put("small.jpg", JpegBytes(Quadrants(300, 200)));
    ASSERT_TRUE(QDir(Folder()).mkdir("web"));
    Put("web/notes.txt", "");  // not ours: left alone
    // Long side at most 800 pixels; two columns put both pictures on one page.
    BatchRun r = Batch({"--web-size", "800", "--columns", "2", Folder()});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // A web copy is the picture's full name plus .jpg, inside web.
    const QString copy = dir.filePath("web/big.jpg.jpg");
    const QImage web(copy);
    // Upright 1200 x 1600 with its long side brought down to 800 gives 600 x 800.
    ASSERT_EQ(web.size(), QSize(600, 800));
    // Upright: the quadrants turned a quarter clockwise put blue at the top left.
    EXPECT_TRUE(Near(web.pixel(20, 20), qRgb(0, 0, 255), 40));
    // Red at the top right, so the turn went clockwise and not the other way.
    EXPECT_TRUE(Near(web.pixel(580, 20), qRgb(255, 0, 0), 40));
    EXPECT_TRUE(ReadPictureMetadata(copy).description.isEmpty());  // stripped
    // The date taken is gone too.
    EXPECT_FALSE(ReadPictureMetadata(copy).taken);
    // small.jpg, 300 x 200, already fits within 800, so it gets no copy and its page links the
    // picture.
    EXPECT_FALSE(QFile::exists(dir.filePath("web/small.jpg.jpg")));
    QByteArray page = Page();
    // The thumbnail of big.jpg links its web copy, not the original.
    EXPECT_TRUE(page.contains("<A HREF=\"web/big.jpg.jpg\"><IMG SRC=\"th_big.jpg\""));
    EXPECT_TRUE(page.contains("<A HREF=\"small.jpg\"><IMG SRC=\"th_small.jpg\""));
    EXPECT_TRUE(page.contains("<A HREF=\"big.jpg\">big.jpg</A>"));  // the name: the original

    // Again: kept as it is.
    const QDateTime made = QFileInfo(copy).lastModified();
    QThread::msleep(20);
    r = Batch({"--web-size", "800", "--columns", "2", Folder()});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QFileInfo(copy).lastModified(), made);
    // Nothing was rewritten, and the summary counts both pictures as current.
    EXPECT_TRUE(r.out.contains("2 already up to date")) << r.out.toStdString();

    // With --keep-exif: the EXIF less orientation and position.
    r = Batch({"--web-size", "800", "--keep-exif", "--columns", "2", Folder()});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const PictureMetadata kept = ReadPictureMetadata(copy);
    EXPECT_EQ(kept.description, "Harbour");
    EXPECT_TRUE(kept.taken);
    // Only the first 2000 bytes are searched, where the metadata is written, so that picture data
    // cannot match by chance.
    const QByteArray head = ReadAll(copy).left(2000);
    EXPECT_FALSE(head.contains("GPS"));
    EXPECT_EQ(QImage(copy).size(), QSize(600, 800));  // no reader turns it again

    // Without --web-size the copies go, and the pages link the pictures.
    r = Batch({"--columns", "2", Folder()});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_TRUE(QFile::exists(dir.filePath("web/notes.txt")));
    EXPECT_TRUE(Page().contains("<A HREF=\"big.jpg\"><IMG SRC=\"th_big.jpg\""));
    // The folder goes with the last copy once nothing of the user's is in it.
    ASSERT_TRUE(QFile::remove(dir.filePath("web/notes.txt")));
    // A copy is made again; web is empty of anything else now.
    ASSERT_EQ(Batch({"--web-size", "800", "--columns", "2", Folder()}).exitCode, 0);
    ASSERT_TRUE(QFile::exists(copy));
    r = Batch({"--columns", "2", Folder()});
    // Dropping --web-size removes the one unused copy, and with it the empty folder.
    EXPECT_TRUE(r.out.contains("1 unused cop(ies) in web removed")) << r.out.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("web")));
}

// The copies keep the thumbnails' rules: never over a file of the user's, kept by --keep-unused.
TEST_F(BatchOptIns, CopiesNeverReplaceAUsersFileAndAreKeptWhenAsked) {
    // 1000 x 800 exceeds 500, so a web copy would be made.
    Put("big.jpg", JpegBytes(Quadrants(1000, 800)));
    ASSERT_TRUE(QDir(Folder()).mkdir("web"));
    const QByteArray users = JpegBytes(Quadrants(30, 20));
    // A small JPEG of the user's already sits at the copy's name.
    Put("web/big.jpg.jpg", users);
    BatchRun r = Batch({"--web-size", "500", "--hidpi", Folder()});
    // Status 1 reports the clash; the run still publishes the rest.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err,
              "galvista-batch: big.jpg: web/big.jpg.jpg already exists and is not a file made by "
              "Galvista; rename or move it\n");
    // The user's bytes are left exactly as they were.
    EXPECT_EQ(ReadAll(dir.filePath("web/big.jpg.jpg")), users);
    // Published all the same, linking the picture itself; its twice-size thumbnail is made.
    QByteArray page = Page();
    // The page links big.jpg itself, but the twice-size thumbnail in web is offered through
    // srcset.
    EXPECT_TRUE(
        page.contains("<A HREF=\"big.jpg\"><IMG SRC=\"th_big.jpg\" "
                      "srcset=\"web/big.jpg.2x.jpg 2x\""))
        << page.toStdString();

    ASSERT_TRUE(QFile::remove(dir.filePath("web/big.jpg.jpg")));
    ASSERT_EQ(Batch({"--web-size", "500", "--hidpi", Folder()}).exitCode, 0);
    // Once the user's file is gone, the copy made is one the tool recognises as its own.
    ASSERT_TRUE(IsOwnThumbnail(dir.filePath("web/big.jpg.jpg")));
    // Without --web-size and --hidpi, --keep-unused leaves both copies in place.
    r = Batch({"--keep-unused", Folder()});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath("web/big.jpg.jpg")));
    EXPECT_TRUE(QFile::exists(dir.filePath("web/big.jpg.2x.jpg")));
    // The page no longer uses them: the link is the picture and WIDTH follows the source with no
    // srcset.
    EXPECT_TRUE(Page().contains("<A HREF=\"big.jpg\"><IMG SRC=\"th_big.jpg\" WIDTH="));
}

// Twice-size thumbnails are twice the thumbnail, but never bigger than the picture, and none is
// made when the picture holds no more pixels.
TEST_F(BatchOptIns, TwiceSizeThumbnailsStayWithinThePicturesPixels) {
    Put("big.jpg", JpegBytes(Quadrants(800, 600)));
    Put("mid.jpg", JpegBytes(Quadrants(200, 100)));
    Put("tiny.jpg", JpegBytes(Quadrants(100, 80)));
    const BatchRun r = Batch({"--hidpi", "--columns", "3", Folder()});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // 800 x 600 gives a 150 x 112 thumbnail; twice that from the picture's own ratio is 300 x 225.
    EXPECT_EQ(QImage(dir.filePath("web/big.jpg.2x.jpg")).size(), QSize(300, 225));
    // 200 x 100 gives 150 x 75; twice would be 300 x 150, past the picture, so the picture's own
    // 200 x 100 is used.
    EXPECT_EQ(QImage(dir.filePath("web/mid.jpg.2x.jpg")).size(), QSize(200, 100));
    // tiny.jpg, 100 x 80, has no pixels to spare, so no twice-size file is made.
    EXPECT_FALSE(QFile::exists(dir.filePath("web/tiny.jpg.2x.jpg")));
    const QByteArray page = Page();
    EXPECT_TRUE(
        page.contains("<IMG SRC=\"th_big.jpg\" srcset=\"web/big.jpg.2x.jpg 2x\" "
                      "WIDTH=\"150\" HEIGHT=\"112\""))
        << page.toStdString();
    EXPECT_TRUE(page.contains("srcset=\"web/mid.jpg.2x.jpg 2x\" WIDTH=\"150\" HEIGHT=\"75\""));
    // The tiny thumbnail has no srcset: WIDTH follows its SRC directly.
    EXPECT_TRUE(page.contains("<IMG SRC=\"th_tiny.jpg\" WIDTH="));
}

// Skipped without a chromium on the PATH; it loads a real page at device pixel ratio 2 and reports
// what the images did.
TEST_F(BatchOptIns, ABrowserLoadsEveryImageAndTakesTheTwiceSizeOnesAtDensityTwo) {
    const QString chromium = QStandardPaths::findExecutable("chromium");
    if (chromium.isEmpty()) GTEST_SKIP() << "no chromium to load the pages with";
    // Five pictures 940 to 1100 wide and 700 high, all past 640, so each gets a web copy; the
    // captions hold < to test escaping in a browser.
    for (int i = 1; i <= 5; ++i) {
        Put(QString("p%1.jpg").arg(i),
            WithMetadata(JpegBytes(Quadrants(900 + 40 * i, 700)),
                         {{"Exif.Image.ImageDescription", "Photo <" + std::to_string(i) + ">"}}));
    }
    // Rows 2 by columns 3 gives six places, so the five pictures fit on one page and the second
    // row is lazy.
    const BatchRun r = Batch({"--web-size", "640", "--hidpi", "--lazy", "--caption", "description",
                              "--rows", "2", "--columns", "3", Folder()});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The page as written, with a script that reports what the browser made of its images.
    QByteArray page = Page();
    ASSERT_TRUE(page.contains("loading=\"lazy\""));
    // The script runs 500 ms after load and writes counts of images, loaded images, images showing
    // a .2x.jpg source, and thumbnails whose link goes into web.
    page.replace("  </body>",
                 "<pre id=\"result\"></pre><script>\n"
                 "function check() {\n"
                 "  const imgs = Array.from(document.images);\n"
                 "  const loaded = imgs.filter(i => i.complete && i.naturalWidth > 0).length;\n"
                 "  const twice = imgs.filter(i => i.currentSrc.endsWith('.2x.jpg')).length;\n"
                 "  const links = Array.from(document.querySelectorAll('a > img'))\n"
                 "      .filter(i => i.parentNode.href.includes('/web/')).length;\n"
                 "  document.getElementById('result').textContent = 'RESULT images=' +\n"
                 "      imgs.length + ' loaded=' + loaded + ' twice=' + twice + ' links=' +\n"
                 "      links + ' dpr=' + window.devicePixelRatio + ' END';\n"
                 "}\n"
                 "window.addEventListener('load', () => setTimeout(check, 500));\n"
                 "</script>\n  </body>");
    // Written into the gallery folder, so the page's relative links resolve as on the real page.
    Put("check.html", page);
    // A fresh profile keeps each run apart from any browser state.
    QTemporaryDir profile;
    QProcess browser;
    // Scale factor 2 should make the browser choose the 2x sources; the virtual time budget lets
    // lazy images and the timeout finish before --dump-dom prints the page.
    browser.start(chromium, {"--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                             "--no-first-run", "--disable-background-networking",
                             "--disable-component-update", "--disable-sync",
                             "--user-data-dir=" + profile.path(), "--force-device-scale-factor=2",
                             "--window-size=1000,1400", "--virtual-time-budget=10000", "--dump-dom",
                             QUrl::fromLocalFile(dir.filePath("check.html")).toString()});
    ASSERT_TRUE(browser.waitForFinished(120000)) << "chromium did not finish";
    const QString dom = QString::fromUtf8(browser.readAllStandardOutput());
    ASSERT_TRUE(dom.contains("RESULT")) << browser.readAllStandardError().toStdString();
    // The report is cut from RESULT up to END out of the dumped DOM.
    const QString result =
        dom.mid(dom.indexOf("RESULT"), dom.indexOf("END") - dom.indexOf("RESULT"));
    // All five images loaded, all from their 2x source, all linking web copies.
    EXPECT_EQ(result.trimmed(), "RESULT images=5 loaded=5 twice=5 links=5 dpr=2");
}
