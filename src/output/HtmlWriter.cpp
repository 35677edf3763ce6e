/*
 * Builds the gallery's HTML as bytes: the numbered pages of thumbnails, the index of pages and the
 * navigation between them, in lines ending in CRLF, with text escaped by HtmlText and links by
 * UrlPath. CreateHTML builds every page and compares it with the file on disk. Only pages that
 * differ are staged through StagedFile, committed in batches, and then the folder is synced once.
 * IsOwnPage recognises this program's pages by their exact head and footer, so index.html and
 * stale numbered pages are only replaced or removed when they are ones it wrote. RemoveStalePages
 * deletes such pages numbered beyond the current count.
 */
#include "output/HtmlWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "common/ProductInfo.h"
#include "gallery/FolderPath.h"
#include "gallery/Thumbnails.h"
#include "output/AtomicFile.h"
#include "output/SourceFile.h"

namespace galvista {

namespace {

void Line(QByteArray& f, const QByteArray& text) {
    f += text;
    f += "\r\n";
}

QByteArray Num(int v) {
    return QByteArray::number(v);
}

// An empty target yields the bare label, so navigation that has nowhere to go shows unlinked
// words. The label is inserted as given, not escaped.
QByteArray Link(const QString& target, const char* label) {
    if (target.isEmpty()) return QByteArray(label);
    return "<A HREF=\"" + UrlPath(target) + "\">" + label + "</A>";
}

// index1 counts from 1 and must lie in 1..size: index1 1 reads Images[0].
const ImageRecord& At(const std::vector<ImageRecord>& Images, int index1) {
    return Images[size_t(index1 - 1)];
}

// What a picture's caption says: its description where the job asks for it and it has one.
QString CaptionText(const GalleryJob& job, const ImageRecord& r) {
    return job.caption == GalleryJob::Caption::Description && !r.Caption.isEmpty() ? r.Caption
                                                                                   : r.FileName;
}

// Without a description to show, the alt text is the file name and its size text, each escaped and
// joined by a space.
QByteArray AltText(const GalleryJob& job, const ImageRecord& r) {
    if (job.caption == GalleryJob::Caption::Description && !r.Caption.isEmpty())
        return HtmlText(r.Caption);
    return HtmlText(r.FileName) + " " + HtmlText(r.SizeText);
}

// Must stay byte for byte the first three lines PrintHead writes, because IsOwnPage compares a
// file's opening bytes with it.
constexpr char kPageHead[] = "<html>\r\n  <head>\r\n    <title>Thumbnail Document</title>\r\n";

// The footer's opening, the same from build to build whatever the maker's address.
constexpr char kPageFooter[] = "    <CENTER><SMALL>Thumbnail page created with <A HREF=\"";

/// True when path is a regular file (not a link) holding exactly data.
bool HoldsExactly(const QString& path, const QByteArray& data) {
    // Links are refused, so a link named like the page never counts as holding it, and the page is
    // then written in its place.
    const SourceFile file = SourceFile::Open(path, SourceFile::Links::Refuse);
    if (!file.isOpen() || file.size() != data.size()) return false;
    // The size check comes first, so a page of another length is never read.
    QByteArray held(data.size(), Qt::Uninitialized);
    return file.ReadAt(0, held.data(), held.size()) == held.size() && held == data;
}

}  // namespace

// Escapes the five markup characters and writes every control character and every non-ASCII code
// point as a decimal reference, so the result is plain ASCII. Going through UCS-4 makes a
// character beyond 16 bits one reference, not two surrogates: "é" becomes "&#233;", U+1F600
// becomes "&#128512;".
QByteArray HtmlText(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        switch (c) {
            case U'&':
                out += "&amp;";
                break;
            case U'<':
                out += "&lt;";
                break;
            case U'>':
                out += "&gt;";
                break;
            case U'"':
                out += "&quot;";
                break;
            case U'\'':
                out += "&#39;";
                break;
            default:
                if (c < 0x20 || c >= 0x7F) {
                    out += "&#" + QByteArray::number(uint(c)) + ';';
                } else {
                    out += char(c);
                }
        }
    }
    return out;
}

// Percent-encodes each UTF-8 byte except letters, digits and "-_.~". "/" is encoded too, so the
// result is one path segment: "a b/é" becomes "a%20b%2F%C3%A9".
QByteArray UrlPath(const QString& text) {
    static const char kHex[] = "0123456789ABCDEF";
    QByteArray out;
    for (const char b : text.toUtf8()) {
        const uchar u = uchar(b);
        const bool plain = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
                           (u >= '0' && u <= '9') || u == '-' || u == '_' || u == '.' || u == '~';
        if (plain) {
            out += char(u);
        } else {
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 15];
        }
    }
    return out;
}

// Encodes each '/'-separated part with UrlPath and keeps the separators: "x y/z.jpg" becomes
// "x%20y/z.jpg". A leading "/" gives no separator, because out is still empty when the next part
// comes.
QByteArray RelativeUrl(const QString& path) {
    QByteArray out;
    for (const QString& part : path.split(u'/')) {
        if (!out.isEmpty()) out += '/';
        out += UrlPath(part);
    }
    return out;
}

// Pads to at least three digits: 7 gives "Thumb007.html", 42 gives "Thumb042.html", 1234 gives
// "Thumb1234.html". PageNumber accepts only names in exactly this spelling.
QString PageName(int k) {
    const QString padding =
        k < 10 ? QStringLiteral("00") : (k < 100 ? QStringLiteral("0") : QString());
    return QStringLiteral("Thumb") + padding + QString::number(k) + QStringLiteral(".html");
}

// The colours come from the job and are escaped, since they are placed inside markup.
void PrintHead(QByteArray& f, const GalleryJob& job) {
    const QByteArray link = HtmlText(job.linkColor);
    const QByteArray vlink = HtmlText(job.vlinkColor);
    Line(f, "<html>");
    Line(f, "  <head>");
    Line(f, "    <title>Thumbnail Document</title>");
    Line(f, "    <style><!-- a:{color:" + link + "} a:vlink{color:" + vlink +
                "} a:hover{color:" + HtmlText(job.hoverColor) + "} --></style>");
    Line(f, "  </head>");
    Line(f, "  <body bgcolor=" + HtmlText(job.backgroundColor) +
                " text=" + HtmlText(job.textColor) + " link=" + link + " vlink=" + vlink + ">");
}

void PrintRowBegin(QByteArray& f, const GalleryJob& job) {
    Line(f, "    <DIV ALIGN=\"Center\">");
    Line(f, "      <TABLE BORDER=\"" + Num(job.border) + "\" CELLPADDING=\"" + Num(job.padding) +
                "\" CELLSPACING=\"" + Num(job.spacing) + "\">");
    Line(f, "        <TR>");
}

// Closes the second of the row's two TR rows (the names), then the table that PrintRowBegin
// opened.
void PrintRowEnd(QByteArray& f) {
    Line(f, "        </TR>");
    Line(f, "      </TABLE>");
    Line(f, "    </DIV>");
    Line(f, "    <BR>");
}

// iEle is the image's 1-based position in the whole gallery. The link goes to r.Link when there is
// one, else to the picture file.
void PrintColumn(QByteArray& f, const GalleryJob& job, const std::vector<ImageRecord>& Images,
                 int iEle) {
    // Appended piece by piece: a gallery of a thousand pages builds each of them on every run,
    // to compare it with the page on disk.
    const ImageRecord& r = At(Images, iEle);
    f += "        <TD WIDTH=";
    f += Num(job.maxWidth);
    f += " HEIGHT=";
    f += Num(job.maxHeight);
    f += " ALIGN=\"Center\" VALIGN=\"Middle\"> <SMALL>\r\n";
    f += "          <A HREF=\"";
    f += r.Link.isEmpty() ? UrlPath(r.FileName) : RelativeUrl(r.Link);
    f += "\"><IMG SRC=\"";
    f += UrlPath(ThumbnailName(job.prefix, r.FileName));
    f += '"';
    if (!r.Thumb2x.isEmpty()) {
        f += " srcset=\"";
        f += RelativeUrl(r.Thumb2x);
        f += " 2x\"";
    }
    f += " WIDTH=\"";
    f += Num(r.ThumbWidth);
    f += "\" HEIGHT=\"";
    f += Num(r.ThumbHeight);
    f += "\" ALIGN=\"Bottom\" BORDER=\"0\" HSPACE=\"0\"";
    // The first row is on screen at once; the rest loads as it is scrolled to.
    const int perPage = std::max(1, job.rows * job.columns);
    // (iEle - 1) % perPage is the position on its page, and the first `columns` positions form the
    // first row. With 3 rows of 4: image 13 gives 0 and loads at once, image 17 gives 4 and is
    // lazy. max(1, ...) keeps zero rows or columns from dividing by zero.
    if (job.lazy && (iEle - 1) % perPage >= job.columns)
        f += " loading=\"lazy\" decoding=\"async\"";
    f += " ALT=\"";
    f += AltText(job, r);
    f += "\"></A>\r\n";
    f += "        </SMALL></TD>\r\n";
}

// Unlike the thumbnail cell, the name always links to the picture file itself, never to r.Link.
void PrintFileName(QByteArray& f, const GalleryJob& job, const std::vector<ImageRecord>& Images,
                   int iNum) {
    const ImageRecord& r = At(Images, iNum);
    f += "        <TD WIDTH=";
    f += Num(job.maxWidth);
    f += " ALIGN=\"Center\" VALIGN=\"Bottom\"> <SMALL>\r\n";
    f += "          <A HREF=\"";
    f += UrlPath(r.FileName);
    f += "\">";
    f += HtmlText(CaptionText(job, r));
    f += "</A>\r\n";
    f += "        </SMALL></TD>\r\n";
}

namespace {

// Its opening line begins with kPageFooter, and its last three lines end the way IsOwnPage checks.
// Changing either text stops pages already written from being recognised as this program's own.
void PrintFooter(QByteArray& f) {
    Line(f, "    <BR><BR><BR>");
    Line(f, QByteArray("    <CENTER><SMALL>Thumbnail page created with <A HREF=\"") + WebsiteURL +
                "\">Galvista 4.0</A> EMail: <A HREF=\"MAILTO:" + SupportEMail + "\">" +
                SupportEMail + " (" + WebsiteName + ")</A></SMALL></CENTER>");
    Line(f, "  </body>");
    Line(f, "</html>");
}

}  // namespace

// An empty name leaves that label unlinked. On page 1 of 3, Home and |Previous| are plain, Next
// goes to Thumb002.html and |Last to Thumb003.html.
void PrintClose(QByteArray& f, const QString& sHome, const QString& sPrevious, const QString& sNext,
                const QString& sLast) {
    Line(f, "    <P ALIGN=\"Center\"><SMALL>" + Link(sHome, "Home") +
                Link(sPrevious, "|Previous|") + Link(sNext, "Next") + Link(sLast, "|Last") +
                "</SMALL></P>");
    PrintFooter(f);
}

// One cell per page, `columns` cells to a row, each showing the first picture of its page: (k - 1)
// * perPage + 1, so with 12 to a page, page 3 shows image 25. A page whose first image lies past
// the end gets an empty cell.
QByteArray BuildIndex(const GalleryJob& job, const std::vector<ImageRecord>& Images,
                      int pageCount) {
    const int perPage = std::max(1, job.rows * job.columns);
    const int columns = std::max(1, job.columns);
    QByteArray f;
    PrintHead(f, job);
    for (int first = 1; first <= pageCount; first += columns) {
        const int last = std::min(pageCount, first + columns - 1);
        PrintRowBegin(f, job);
        for (int k = first; k <= last; ++k) {
            const QByteArray label = "Page " + Num(k);
            const int image = (k - 1) * perPage + 1;
            Line(f, "        <TD WIDTH=" + Num(job.maxWidth) + " HEIGHT=" + Num(job.maxHeight) +
                        " ALIGN=\"Center\" VALIGN=\"Middle\"> <SMALL>");
            if (image <= int(Images.size())) {
                const ImageRecord& r = At(Images, image);
                QByteArray img =
                    "<IMG SRC=\"" + UrlPath(ThumbnailName(job.prefix, r.FileName)) + "\"";
                if (!r.Thumb2x.isEmpty()) img += " srcset=\"" + RelativeUrl(r.Thumb2x) + " 2x\"";
                img += " WIDTH=\"" + Num(r.ThumbWidth) + "\" HEIGHT=\"" + Num(r.ThumbHeight) +
                       "\" ALIGN=\"Bottom\" BORDER=\"0\" HSPACE=\"0\"";
                // Only index cells after the first row load lazily.
                if (job.lazy && k > columns) img += " loading=\"lazy\" decoding=\"async\"";
                img += " ALT=\"" + label + "\">";
                Line(f, "          <A HREF=\"" + UrlPath(PageName(k)) + "\">" + img + "</A>");
            }
            Line(f, "        </SMALL></TD>");
        }
        Line(f, "        </TR>");
        Line(f, "        <TR>");
        for (int k = first; k <= last; ++k) {
            Line(f, "        <TD WIDTH=" + Num(job.maxWidth) +
                        " ALIGN=\"Center\" VALIGN=\"Bottom\"> <SMALL>");
            Line(f, "          <A HREF=\"" + UrlPath(PageName(k)) + "\">Page " + Num(k) + "</A>");
            Line(f, "        </SMALL></TD>");
        }
        PrintRowEnd(f);
    }
    PrintFooter(f);
    return f;
}

// Each row is written in two passes, thumbnails and then names. The two counters advance in step,
// and both stop once they pass imageCount, so the last page's final row may be short or empty.
QByteArray BuildPage(const GalleryJob& job, const std::vector<ImageRecord>& Images, int j,
                     int pageCount) {
    const int imageCount = int(Images.size());
    const int perPage = job.rows * job.columns;
    // Both counters run over the whole gallery; on page j they start at its first image.
    int thumbCounter = (j - 1) * perPage + 1;
    int nameCounter = thumbCounter;
    QByteArray f;
    // A size guess so that building rarely has to grow the buffer.
    f.reserve(2048 + qsizetype(std::max(0, perPage)) * 640);
    PrintHead(f, job);
    for (int r = 1; r <= job.rows; ++r) {
        PrintRowBegin(f, job);
        for (int c = 1; c <= job.columns; ++c) {
            if (thumbCounter <= imageCount) PrintColumn(f, job, Images, thumbCounter++);
        }
        Line(f, "        </TR>");
        Line(f, "        <TR>");
        for (int c = 1; c <= job.columns; ++c) {
            if (nameCounter <= imageCount) PrintFileName(f, job, Images, nameCounter++);
        }
        PrintRowEnd(f);
    }
    // Home and |Last are left unlinked on the page they would point to.
    const QString home = j != 1 ? PageName(1) : QString();
    const QString last = j != pageCount ? PageName(pageCount) : QString();
    const QString previous = j - 1 >= 1 ? PageName(j - 1) : QString();
    const QString next = j + 1 <= pageCount ? PageName(j + 1) : QString();
    PrintClose(f, home, previous, next, last);
    return f;
}

// Returns how many numbered pages were committed, not counting index.html. *unchanged counts the
// pages whose files already held them. A page that fails is recorded in failures and the run goes
// on.
int CreateHTML(const GalleryJob& job, const std::vector<ImageRecord>& Images, int pageCount,
               const ProgressCallback& progress, std::vector<Failure>& failures, int* unchanged) {
    if (unchanged) *unchanged = 0;
    // Pages are written in groups: each is complete under a temporary name before any of the
    // group waits for the disk, so the syncs overlap instead of coming one page at a time.
    constexpr int kGroup = 32;
    int written = 0;
    std::vector<StagedFile> group;
    // Each Commit waits for its own file's data to reach the disk. A failed commit is recorded,
    // and the earlier file stays as it was.
    auto commitGroup = [&] {
        for (StagedFile& file : group) {
            QString error;
            if (file.Commit(&error)) {
                if (QFileInfo(file.path()).fileName() != u"index.html") ++written;
            } else {
                failures.push_back({QFileInfo(file.path()).fileName(),
                                    QStringLiteral("cannot write the page: ") + error});
            }
        }
        group.clear();
    };
    bool any = false;
    // Each group's pages are built, and compared with what their files hold, on two threads: a
    // gallery of thousands published again is mostly that, and every page is built on its own.
    // Nothing of a page a group has not reached is held.
    std::vector<std::optional<QByteArray>> built;  // empty: the file already holds the page
    // Leaves a slot empty when the file already holds the page, unless force asks for every page
    // to be written.
    auto build = [&](int first, int from, int to) {
        for (int j = from; j <= to; ++j) {
            QByteArray page = BuildPage(job, Images, j, pageCount);
            if (job.force || !HoldsExactly(InFolder(job.folder, PageName(j)), page))
                built[size_t(j - first)] = std::move(page);
        }
    };
    for (int first = 1; first <= pageCount; first += kGroup) {
        const int last = std::min(pageCount, first + kGroup - 1);
        // The helper builds the second half. For pages 1 to 32, half is 17, so the helper builds
        // 17 to 32 and this thread builds 1 to 16. For a group of one page, the helper builds it
        // alone.
        const int half = first + (last - first + 1) / 2;
        built.assign(size_t(last - first + 1), std::nullopt);
        std::thread helper;
        std::exception_ptr helperFailed;  // what the helper threw, thrown here as if built here
        if (half <= last) {
            try {
                helper = std::thread([&, first, half, last] {
                    try {
                        build(first, half, last);
                    } catch (...) {
                        helperFailed = std::current_exception();
                    }
                });
            } catch (const std::system_error&) {
                // The system gives no more threads: this one builds them all.
            }
        }
        try {
            build(first, first, helper.joinable() ? half - 1 : last);
        } catch (...) {
            // Joins before rethrowing: destroying a joinable std::thread ends the program, and the
            // helper still uses this frame's locals.
            if (helper.joinable()) helper.join();
            throw;
        }
        if (helper.joinable()) helper.join();
        if (helperFailed) std::rethrow_exception(helperFailed);
        for (int j = first; j <= last; ++j) {
            // Progress is reported for every page in order, including pages left unchanged.
            if (progress) progress(RunPhase::Pages, j, pageCount);
            std::optional<QByteArray>& page = built[size_t(j - first)];
            if (!page) {
                if (unchanged) ++*unchanged;
                continue;
            }
            const QString name = PageName(j);
            QString error;
            StagedFile file = StagedFile::Write(InFolder(job.folder, name), *page, &error);
            // The page's bytes are dropped once staged, so only the current group's built pages
            // are held.
            page.reset();
            if (!file.staged()) {
                failures.push_back({name, QStringLiteral("cannot write the page: ") + error});
                continue;
            }
            any = true;
            group.push_back(std::move(file));
            // Staged files collect across build groups and are committed in batches of kGroup.
            if (int(group.size()) == kGroup) commitGroup();
        }
    }
    if (job.index) {
        const QString path = InFolder(job.folder, QStringLiteral("index.html"));
        const QByteArray index = BuildIndex(job, Images, pageCount);
        const QFileInfo info(path);
        // An existing index.html that is not a link and not this program's page is left alone. A
        // link of that name is replaced by the file. The index is built even when it is not
        // written.
        if (info.exists() && !info.isSymLink() && !IsOwnPage(path)) {
            // Often a site's own front page: never written over.
            failures.push_back({QStringLiteral("index.html"),
                                QStringLiteral("is not a page this program wrote; it is left as "
                                               "it is and no index is written")});
        } else if (job.force || !HoldsExactly(path, index)) {
            QString error;
            StagedFile file = StagedFile::Write(path, index, &error);
            if (!file.staged()) {
                failures.push_back(
                    {QStringLiteral("index.html"), QStringLiteral("cannot write it: ") + error});
            } else {
                any = true;
                group.push_back(std::move(file));
            }
        }
    }
    // Commits whatever is still staged, the index included.
    commitGroup();
    QString error;
    // One folder sync covers all the renames, and only when something was staged.
    if (any && !SyncFolder(job.folder, &error))
        failures.push_back({job.folder, QStringLiteral("cannot sync the folder: ") + error});
    return written;
}

// Recognises a page by its exact opening bytes and by its last 1024 bytes, which must end the page
// exactly and contain the footer's opening. Links are refused.
bool IsOwnPage(const QString& path) {
    const SourceFile file = SourceFile::Open(path, SourceFile::Links::Refuse);
    if (!file.isOpen()) return false;
    QFile f;
    // DontCloseHandle leaves the descriptor to SourceFile, which opened it.
    if (!f.open(file.fd(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) return false;
    const qint64 headSize = qint64(sizeof(kPageHead)) - 1;
    if (f.read(headSize) != QByteArray(kPageHead, headSize)) return false;
    // The footer and the page's end, which follow the last table.
    const QByteArray end = QByteArrayLiteral("</CENTER>\r\n  </body>\r\n</html>\r\n");
    const qint64 tailSize = 1024;
    // For a file shorter than head plus tail, the tail starts just after the head instead of
    // overlapping it.
    if (!f.seek(std::max<qint64>(headSize, f.size() - tailSize))) return false;
    const QByteArray tail = f.read(tailSize);
    return tail.endsWith(end) && tail.contains(kPageFooter);
}

int PageNumber(const QString& name) {
    // Takes 3 to 10 digits, then requires PageName to give the name back, which rejects other
    // padding: "Thumb0004.html" reads as 4, PageName(4) is "Thumb004.html", so the result is 0.
    // Ten digits can exceed INT_MAX and are rejected too.
    static const QRegularExpression pageName(QStringLiteral("^Thumb([0-9]{3,10})\\.html$"));
    const QRegularExpressionMatch m = pageName.match(name);
    if (!m.hasMatch()) return 0;
    bool ok = false;
    const qint64 k = m.captured(1).toLongLong(&ok);
    if (!ok || k < 1 || k > INT_MAX) return 0;
    return PageName(int(k)) == name ? int(k) : 0;
}

int RemoveStalePages(const QString& folder, int pageCount, std::vector<Failure>& failures) {
    int removed = 0;
    ForEachEntryStarting(folder, "Thumb", [&](int dirFd, const char* entry) {
        // Only the names this program gives its pages: "Thumb0004.html" is someone else's.
        const QString name = QString::fromLatin1(entry);
        const int k = PageNumber(name);
        // Names that are not pages give 0 and are kept, as are pages still within the gallery.
        if (k <= pageCount) return;
        if (!IsOwnPage(InFolder(folder, name))) return;
        if (::unlinkat(dirFd, entry, 0) == 0) {
            ++removed;
        } else if (errno != ENOENT) {
            failures.push_back({name, QStringLiteral("cannot remove this page of the earlier, "
                                                     "larger gallery: ") +
                                          SystemReason(errno)});
        }
    });
    return removed;
}

}  // namespace galvista
