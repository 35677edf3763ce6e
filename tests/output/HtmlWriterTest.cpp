/*
 * Tests the gallery page writer. BuildPage makes one page of thumbnails, PageName and PageNumber
 * map page numbers to file names and back, BuildIndex makes the overview page, and CreateHTML
 * writes every page into a folder while reporting progress and failures. Small helpers build
 * ImageRecords with a fixed size text, split pages into CR LF lines and count substrings. Pages
 * are compared byte for byte or by the pieces they must contain. Each test starts from a default
 * GalleryJob and sets only the fields it checks.
 */
#include "output/HtmlWriter.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <numeric>

#include "support/EngineSupport.h"

using namespace galvista;
using namespace galvista::test;

namespace {

// The defaults, 150 by 112 with "12,345 bytes", are the values the byte-for-byte page expects in
// its IMG tag and ALT text.
ImageRecord Rec(const QString& name, int w = 150, int h = 112,
                const QString& size = "12,345 bytes") {
    return ImageRecord{int16_t(w), int16_t(h), name, size};
}

// Names are one-based, so Recs(3) gives img1.jpg, img2.jpg and img3.jpg, and a test can tell by
// name which page an image landed on.
std::vector<ImageRecord> Recs(int n) {
    std::vector<ImageRecord> v;
    for (int i = 1; i <= n; ++i) v.push_back(Rec(QString("img%1.jpg").arg(i)));
    return v;
}

// Converts to std::string so that gtest prints both sides as text when they differ.
std::string S(const QByteArray& b) {
    return b.toStdString();
}

// The lines of a page without their CR LF; the page must end in CR LF.
QList<QByteArray> Lines(const QByteArray& page) {
    EXPECT_TRUE(page.endsWith("\r\n"));
    // Splitting on LF after a final CR LF leaves an empty last element, which removeLast drops.
    // Every remaining line must then end in the CR that chop removes.
    QList<QByteArray> lines = page.split('\n');
    lines.removeLast();
    for (QByteArray& l : lines) {
        EXPECT_TRUE(l.endsWith('\r'));
        l.chop(1);
    }
    return lines;
}

int Count(const QByteArray& page, const char* what) {
    return int(page.count(what));
}

}  // namespace

TEST(HtmlWriter, OnePageIsWrittenByteForByte) {
    GalleryJob job;
    const std::vector<ImageRecord> images{Rec("Photo.JPG", 150, 112, "12,345 bytes")};
    const QByteArray expected =
        "<html>\r\n"
        "  <head>\r\n"
        "    <title>Thumbnail Document</title>\r\n"
        "    <style><!-- a:{color:#0000FF} a:vlink{color:#800080} a:hover{color:#FFFF00} "
        "--></style>\r\n"
        "  </head>\r\n"
        "  <body bgcolor=#C0C0C0 text=#000000 link=#0000FF vlink=#800080>\r\n"
        "    <DIV ALIGN=\"Center\">\r\n"
        "      <TABLE BORDER=\"1\" CELLPADDING=\"3\" CELLSPACING=\"2\">\r\n"
        "        <TR>\r\n"
        "        <TD WIDTH=150 HEIGHT=150 ALIGN=\"Center\" VALIGN=\"Middle\"> <SMALL>\r\n"
        "          <A HREF=\"Photo.JPG\"><IMG SRC=\"th_Photo.jpg\" WIDTH=\"150\" HEIGHT=\"112\" "
        "ALIGN=\"Bottom\" BORDER=\"0\" HSPACE=\"0\" ALT=\"Photo.JPG 12,345 bytes\"></A>\r\n"
        "        </SMALL></TD>\r\n"
        "        </TR>\r\n"
        "        <TR>\r\n"
        "        <TD WIDTH=150 ALIGN=\"Center\" VALIGN=\"Bottom\"> <SMALL>\r\n"
        "          <A HREF=\"Photo.JPG\">Photo.JPG</A>\r\n"
        "        </SMALL></TD>\r\n"
        "        </TR>\r\n"
        "      </TABLE>\r\n"
        "    </DIV>\r\n"
        "    <BR>\r\n"
        "    <P ALIGN=\"Center\"><SMALL>Home|Previous|Next|Last</SMALL></P>\r\n"
        "    <BR><BR><BR>\r\n"
        "    <CENTER><SMALL>Thumbnail page created with <A HREF=\"https://galvista.example.org/\">"
        "Galvista 4.0</A> EMail: <A HREF=\"MAILTO:support@galvista.example.org\">"
        "support@galvista.example.org (Galvista Project)</A></SMALL></CENTER>\r\n"
        "  </body>\r\n"
        "</html>\r\n";
    // This is page 1 of 1 with the default job, so no neighbour exists and Home|Previous|Next|Last
    // is written as plain text. The thumbnail is th_ plus the name with its extension lowered:
    // Photo.JPG becomes th_Photo.jpg.
    EXPECT_EQ(S(BuildPage(job, images, 1, 1)), S(expected));
}

TEST(HtmlWriter, TwoPagesLinkEachOther) {
    GalleryJob job;
    const auto images = Recs(2);
    const QByteArray p1 = BuildPage(job, images, 1, 2);
    const QByteArray p2 = BuildPage(job, images, 2, 2);
    // The default job puts one image on a page. On page 1 of 2, only Next and Last link, both to
    // page 2. On page 2, Home and Previous link to page 1.
    EXPECT_TRUE(
        p1.contains("<SMALL>Home|Previous|<A HREF=\"Thumb002.html\">Next</A>"
                    "<A HREF=\"Thumb002.html\">|Last</A></SMALL>"));
    EXPECT_TRUE(
        p2.contains("<SMALL><A HREF=\"Thumb001.html\">Home</A>"
                    "<A HREF=\"Thumb001.html\">|Previous|</A>Next|Last</SMALL>"));
    EXPECT_TRUE(p1.contains("img1.jpg") && !p1.contains("img2.jpg"));
    EXPECT_TRUE(p2.contains("img2.jpg") && !p2.contains("img1.jpg"));
}

TEST(HtmlWriter, MiddlePagesLinkAllFour) {
    GalleryJob job;
    const QByteArray p = BuildPage(job, Recs(3), 2, 3);
    EXPECT_TRUE(
        p.contains("<A HREF=\"Thumb001.html\">Home</A><A HREF=\"Thumb001.html\">|Previous|</A>"
                   "<A HREF=\"Thumb003.html\">Next</A><A HREF=\"Thumb003.html\">|Last</A>"));
}

TEST(HtmlWriter, PageNamesArePaddedToThreeDigits) {
    const struct {
        int k;
        const char* name;
    } cases[] = {{1, "Thumb001.html"},  {9, "Thumb009.html"},   {10, "Thumb010.html"},
                 {99, "Thumb099.html"}, {100, "Thumb100.html"}, {1000, "Thumb1000.html"}};
    for (const auto& c : cases) {
        // PageName pads to three digits and grows past them, and PageNumber inverts it. Any name
        // PageName would not produce gives 0, such as extra or missing zeros, page 0, another
        // extension or case, a number too large or non-ASCII digits.
        EXPECT_EQ(PageName(c.k), c.name);
        EXPECT_EQ(PageNumber(c.name), c.k);
    }
    // Past nine digits too; and only the names PageName gives are ours.
    EXPECT_EQ(PageNumber(PageName(1234567890)), 1234567890);
    for (const char* other :
         {"Thumb0004.html", "Thumb04.html", "Thumb000.html", "Thumb001.htm", "thumb001.html",
          "Thumb99999999999.html", "Thumb\u0661\u0662\u0663.html"})
        EXPECT_EQ(PageNumber(QString::fromUtf8(other)), 0) << other;
}

TEST(HtmlWriter, FiveImagesInTwoRowsOfFour) {
    GalleryJob job;
    job.rows = 2;
    job.columns = 4;
    const QByteArray page = BuildPage(job, Recs(5), 1, 1);
    // Each of the job's rows becomes its own table, holding a row of thumbnails and a row of
    // names. With 4 to a row, 5 images put 4 in the first table and 1 in the second. The second
    // <TABLE is found by searching from one past the first.
    EXPECT_EQ(Count(page, "<TABLE"), 2);
    const qsizetype second = page.indexOf("<TABLE", page.indexOf("<TABLE") + 1);
    const QByteArray t1 = page.left(second), t2 = page.mid(second);
    EXPECT_EQ(Count(t1, "<IMG "), 4);
    EXPECT_EQ(Count(t1, "VALIGN=\"Bottom\""), 4);
    EXPECT_EQ(Count(t2, "<IMG "), 1);
    EXPECT_EQ(Count(t2, "VALIGN=\"Bottom\""), 1);
    EXPECT_TRUE(t2.contains("img5.jpg"));
}

TEST(HtmlWriter, TablesWithoutImagesAreStillWritten) {
    GalleryJob job;
    job.rows = 3;
    job.columns = 2;
    const QList<QByteArray> lines = Lines(BuildPage(job, Recs(4), 1, 1));
    // 6 head lines, two full tables of 3 + 2*3 + 2 + 2*3 + 4 lines, then an empty one.
    ASSERT_EQ(lines.size(), 6 + 2 * 21 + 9 + 5);
    const QList<QByteArray> third = lines.mid(6 + 2 * 21, 9);
    const QList<QByteArray> expected{
        "    <DIV ALIGN=\"Center\">",
        "      <TABLE BORDER=\"1\" CELLPADDING=\"3\" CELLSPACING=\"2\">",
        "        <TR>",
        "        </TR>",
        "        <TR>",
        "        </TR>",
        "      </TABLE>",
        "    </DIV>",
        "    <BR>"};
    EXPECT_EQ(third, expected);
}

TEST(HtmlWriter, TableSettingsAndColoursAreWrittenAsGiven) {
    GalleryJob job;
    job.border = 0;
    job.padding = 20;
    job.spacing = 0;
    job.maxWidth = 200;
    job.maxHeight = 90;
    job.textColor = "#112233";
    job.backgroundColor = "#FFFFFF";
    // Numbers and colours are copied in as given. maxWidth sets WIDTH on both cells, maxHeight
    // sets only the thumbnail cell's HEIGHT, and the link colours stay fixed.
    const QByteArray page = BuildPage(job, Recs(1), 1, 1);
    EXPECT_TRUE(page.contains("<TABLE BORDER=\"0\" CELLPADDING=\"20\" CELLSPACING=\"0\">"));
    EXPECT_TRUE(page.contains("<TD WIDTH=200 HEIGHT=90 ALIGN"));
    EXPECT_TRUE(page.contains("<TD WIDTH=200 ALIGN=\"Center\" VALIGN=\"Bottom\">"));
    EXPECT_TRUE(page.contains("<body bgcolor=#FFFFFF text=#112233 link=#0000FF vlink=#800080>"));
}

TEST(HtmlWriter, NamesCannotChangeThePage) {
    GalleryJob job;
    job.prefix = "t&";
    const std::vector<ImageRecord> images{Rec("a\"><script>x</script> b&c.jpg"), Rec("Été #1?.jpg"),
                                          Rec("plain-name_1.2.jpg")};
    job.columns = 3;
    // Names are written two ways. In HREF and SRC they are percent-encoded as UTF-8. In text and
    // ALT they are HTML-escaped, with non-ASCII as decimal character references. The prefix is
    // encoded along with the name, so prefix t& before Été gives SRC t%26%C3%89t%C3%A9. Letters,
    // digits, '-', '_' and '.' stay as they are.
    const QByteArray page = BuildPage(job, images, 1, 1);
    for (const char c : page) ASSERT_LT(uchar(c), 0x80) << "pages are plain ASCII";
    EXPECT_FALSE(page.contains("<script>"));
    EXPECT_TRUE(
        page.contains("<A HREF=\"a%22%3E%3Cscript%3Ex%3C%2Fscript%3E%20b%26c.jpg\">"
                      "a&quot;&gt;&lt;script&gt;x&lt;/script&gt; b&amp;c.jpg</A>"));
    EXPECT_TRUE(page.contains("<A HREF=\"%C3%89t%C3%A9%20%231%3F.jpg\">&#201;t&#233; #1?.jpg</A>"));
    EXPECT_TRUE(page.contains("SRC=\"t%26%C3%89t%C3%A9%20%231%3F.jpg\""));
    EXPECT_TRUE(page.contains("ALT=\"&#201;t&#233; #1?.jpg 12,345 bytes\""));
    EXPECT_TRUE(
        page.contains("<A HREF=\"plain-name_1.2.jpg\"><IMG SRC=\"t%26plain-name_1.2.jpg\""));
    EXPECT_TRUE(page.contains("<A HREF=\"plain-name_1.2.jpg\">plain-name_1.2.jpg</A>"));
}

TEST(CreateHTML, WritesEveryPageAndReportsProgressInOrder) {
    QTemporaryDir dir;
    GalleryJob job;
    job.folder = dir.path() + "/";
    job.rows = 2;
    job.columns = 2;
    std::vector<std::pair<int, int>> calls;
    std::vector<Failure> failures;
    // Nine images at 2 by 2 make 3 pages. The callback gets phase Pages with (page, total) once
    // per page in order, and the return value counts the files written.
    const int written = CreateHTML(
        job, Recs(9), 3,
        [&](RunPhase phase, int j, int p) {
            EXPECT_EQ(phase, RunPhase::Pages);
            calls.emplace_back(j, p);
        },
        failures);
    EXPECT_EQ(written, 3);
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
    EXPECT_EQ(FolderEntries(dir.path()),
              (QStringList{"Thumb001.html", "Thumb002.html", "Thumb003.html"}));
    // The file on disk matches BuildPage for the same page and total byte for byte.
    EXPECT_EQ(ReadAll(dir.filePath("Thumb003.html")), BuildPage(job, Recs(9), 3, 3));
}

TEST(CreateHTML, OverManyGroupsOnlyThePagesThatDifferAreWrittenAndProgressStaysInOrder) {
    QTemporaryDir dir;
    GalleryJob job;
    job.folder = dir.path() + "/";
    job.rows = 1;
    job.columns = 1;
    constexpr int kPages = 70;  // groups of pages are built on two threads: three groups here
    const std::vector<ImageRecord> images = Recs(kPages);
    std::vector<Failure> failures;
    // An empty callback is accepted.
    ASSERT_EQ(CreateHTML(job, images, kPages, {}, failures), kPages);
    // Pages in the first, second and last groups, on both halves of a group.
    const QString changed = dir.filePath("Thumb005.html"), cut = dir.filePath("Thumb050.html"),
                  gone = dir.filePath("Thumb070.html");
    // Page 50 loses its last byte and page 5 has byte 100 overwritten. Both keep their names, so
    // only a content comparison can notice the change.
    for (const QString& path : {changed, cut}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        if (path == cut) {
            ASSERT_TRUE(f.resize(f.size() - 1));
        } else {
            ASSERT_TRUE(f.seek(100));
            ASSERT_EQ(f.write("x"), 1);
        }
    }
    ASSERT_TRUE(QFile::remove(gone));
    std::vector<int> calls;
    int unchanged = 0;
    // Only the edited, truncated and deleted pages are rewritten, and the other 67 are counted
    // through the optional unchanged pointer. Progress is still reported for all 70 pages in
    // order, although the groups are built on two threads.
    EXPECT_EQ(CreateHTML(
                  job, images, kPages, [&](RunPhase, int j, int) { calls.push_back(j); }, failures,
                  &unchanged),
              3);
    EXPECT_EQ(unchanged, kPages - 3);
    EXPECT_TRUE(failures.empty());
    std::vector<int> inOrder(kPages);
    std::iota(inOrder.begin(), inOrder.end(), 1);
    EXPECT_EQ(calls, inOrder);
    for (int j = 1; j <= kPages; ++j)
        ASSERT_EQ(ReadAll(dir.filePath(PageName(j))), BuildPage(job, images, j, kPages)) << j;
}

TEST(CreateHTML, APageThatCannotBeWrittenIsReportedAndTheOthersAreWritten) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("Thumb001.html"));
    GalleryJob job;
    job.folder = dir.path() + "/";
    std::vector<Failure> failures;
    // A directory under the first page's name makes that write fail. The failure is recorded under
    // the bare file name, the return counts only the page that was written, and the directory is
    // left in place.
    EXPECT_EQ(CreateHTML(job, Recs(2), 2, {}, failures), 1);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].file, "Thumb001.html");
    EXPECT_EQ(FolderEntries(dir.path()), (QStringList{"Thumb001.html", "Thumb002.html"}));
}

TEST(RunTexts, ReadAsTheWindowShowsThem) {
    // Exact strings, including the five spaces before the counter.
    EXPECT_EQ(ProcessingText(3, 12), "Processing images...     (3 of 12)");
    EXPECT_EQ(WritingText(1, 2), "Writing HMTL Document(s)...     (1 of 2)");
}

// ---- opt-ins: none of them changes a page unless asked for (the pages above are the proof) ----

TEST(HtmlWriterOptIns, LazyLoadingStartsAfterEachPagesFirstRow) {
    GalleryJob job;
    job.rows = 2;
    job.columns = 2;
    job.lazy = true;
    const std::vector<ImageRecord> images = Recs(7);
    // Only each page's first row loads eagerly. Later thumbnails get loading and decoding
    // attributes before ALT. With 7 images at 2 by 2, page 1 loads img1 and img2 eagerly and img3
    // and img4 lazily; page 2 loads img5 and img6 eagerly and img7 lazily.
    for (int page = 1; page <= 2; ++page) {
        const QList<QByteArray> lines = Lines(BuildPage(job, images, page, 2));
        QStringList eager, lazy;
        for (const QByteArray& l : lines) {
            if (!l.contains("<IMG")) continue;
            // The SRC value runs from just past SRC=" up to the next quote.
            const QString src = QString::fromLatin1(l.mid(l.indexOf("SRC=\"") + 5).split('"')[0]);
            (l.contains(" loading=\"lazy\" decoding=\"async\" ALT=") ? lazy : eager) << src;
        }
        if (page == 1) {
            EXPECT_EQ(eager, QStringList({"th_img1.jpg", "th_img2.jpg"}));
            EXPECT_EQ(lazy, QStringList({"th_img3.jpg", "th_img4.jpg"}));
        } else {
            EXPECT_EQ(eager, QStringList({"th_img5.jpg", "th_img6.jpg"}));
            EXPECT_EQ(lazy, QStringList({"th_img7.jpg"}));
        }
    }
}

TEST(HtmlWriterOptIns, CaptionsFromThePictureAreEscapedAndFallBackToTheName) {
    GalleryJob job;
    job.columns = 2;
    job.caption = GalleryJob::Caption::Description;
    std::vector<ImageRecord> images{Rec("a.jpg"), Rec("b&c.jpg")};
    images[0].Caption = "Sea <b>\"storm\"</b> & Dünen";
    // With Caption::Description, a record's Caption replaces the name as ALT and link text,
    // escaped like names, while the HREF stays the file name. A record without a Caption falls
    // back to the name plus size in ALT and the name as text.
    const QByteArray page = BuildPage(job, images, 1, 1);
    const QByteArray escaped = "Sea &lt;b&gt;&quot;storm&quot;&lt;/b&gt; &amp; D&#252;nen";
    EXPECT_TRUE(page.contains("ALT=\"" + escaped + "\">")) << S(page);
    EXPECT_TRUE(page.contains("<A HREF=\"a.jpg\">" + escaped + "</A>")) << S(page);
    EXPECT_FALSE(page.contains("<b>"));
    // No description: the name, as without the option.
    EXPECT_TRUE(page.contains("ALT=\"b&amp;c.jpg 12,345 bytes\""));
    EXPECT_TRUE(page.contains("<A HREF=\"b%26c.jpg\">b&amp;c.jpg</A>"));
    // Without the option a description is not shown.
    job.caption = GalleryJob::Caption::Name;
    EXPECT_FALSE(BuildPage(job, images, 1, 1).contains("storm"));
}

TEST(HtmlWriterOptIns, WebCopyAndTwiceSizeThumbnailAreLinked) {
    GalleryJob job;
    std::vector<ImageRecord> images{Rec("a b.jpg", 150, 100)};
    images[0].Link = "web/a b.jpg.jpg";
    images[0].Thumb2x = "web/th_a b@2x.jpg";
    // Link redirects the thumbnail's anchor to the web copy, and Thumb2x adds a srcset entry
    // marked 2x. Both are percent-encoded like names.
    const QByteArray page = BuildPage(job, images, 1, 1);
    EXPECT_TRUE(
        page.contains("<A HREF=\"web/a%20b.jpg.jpg\"><IMG SRC=\"th_a%20b.jpg\" "
                      "srcset=\"web/th_a%20b%402x.jpg 2x\" WIDTH=\"150\" HEIGHT=\"100\" "))
        << S(page);
    // The name under the thumbnail still links the picture itself.
    EXPECT_TRUE(page.contains("<A HREF=\"a%20b.jpg\">a b.jpg</A>"));
}

TEST(HtmlWriterOptIns, IndexShowsEveryPageByItsFirstThumbnail) {
    GalleryJob job;
    job.rows = 1;
    job.columns = 2;
    const std::vector<ImageRecord> images = Recs(5);  // pages of 2: 3 pages
    // BuildIndex takes the page count and shows each page by its first thumbnail. At 2 per page,
    // the pages start with img1, img3 and img5, and three entries at two a row need two tables.
    // The index shares the page head and footer but has no page navigation.
    const QByteArray index = BuildIndex(job, images, 3);
    const QList<QByteArray> lines = Lines(index);
    QList<QByteArray> links;
    for (const QByteArray& l : lines) {
        if (l.contains("<IMG")) links << l.trimmed();
    }
    ASSERT_EQ(links.size(), 3);
    EXPECT_TRUE(links[0].startsWith("<A HREF=\"Thumb001.html\"><IMG SRC=\"th_img1.jpg\""));
    EXPECT_TRUE(links[1].startsWith("<A HREF=\"Thumb002.html\"><IMG SRC=\"th_img3.jpg\""));
    EXPECT_TRUE(links[2].startsWith("<A HREF=\"Thumb003.html\"><IMG SRC=\"th_img5.jpg\""));
    EXPECT_TRUE(index.contains("<A HREF=\"Thumb003.html\">Page 3</A>"));
    // Two pages to a row, as thumbnails are on the pages: two tables.
    EXPECT_EQ(Count(index, "<TABLE "), 2);
    EXPECT_TRUE(index.startsWith("<html>\r\n  <head>\r\n    <title>Thumbnail Document</title>"));
    EXPECT_TRUE(index.endsWith("</CENTER>\r\n  </body>\r\n</html>\r\n"));
    EXPECT_FALSE(index.contains("Home"));
}

TEST_F(InFreshFolder, IndexIsWrittenOnlyWhenAskedAndNeverOverAForeignPage) {
    GalleryJob job;
    job.folder = dir.path() + "/";
    const std::vector<ImageRecord> images = Recs(2);
    std::vector<Failure> failures;
    CreateHTML(job, images, 1, {}, failures);
    EXPECT_FALSE(QFile::exists(dir.filePath("index.html")));
    job.index = true;
    // CreateHTML returns 0 because the one page is unchanged, yet index.html is still written
    // because job.index is now set.
    EXPECT_EQ(CreateHTML(job, images, 1, {}, failures), 0);  // the page is already there
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(ReadAll(dir.filePath("index.html")), BuildIndex(job, images, 1));
    // A site's own front page stays.
    Put("index.html", "<html>my site</html>");
    // A file already at index.html that differs from the writer's own index is kept. It is
    // reported as one failure in the same failures vector, which was still empty before this call.
    CreateHTML(job, images, 1, {}, failures);
    EXPECT_EQ(ReadAll(dir.filePath("index.html")), QByteArray("<html>my site</html>"));
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].file, "index.html");
}
