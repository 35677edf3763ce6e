#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

#include "gallery/Failure.h"
#include "gallery/GalleryJob.h"
#include "gallery/ImageRecord.h"
#include "gallery/RunProgress.h"

namespace galvista {

/// The writers of one gallery page. The page is built in memory (iFile) and written as a whole;
/// every line ends in CR LF. Names of pictures are written as HtmlText in text and as UrlPath in
/// link targets; a name of ASCII letters, digits, "-", "_" and "." comes out unchanged either way.
/// Images is indexed from 1 here as on the pages: iEle 1 is Images[0].
void PrintHead(QByteArray& iFile, const GalleryJob& job);
void PrintRowBegin(QByteArray& iFile, const GalleryJob& job);
void PrintRowEnd(QByteArray& iFile);
void PrintColumn(QByteArray& iFile, const GalleryJob& job, const std::vector<ImageRecord>& Images,
                 int iEle);
void PrintFileName(QByteArray& iFile, const GalleryJob& job, const std::vector<ImageRecord>& Images,
                   int iNum);
/// The navigation line and the footer; an empty target leaves its label as plain text.
void PrintClose(QByteArray& iFile, const QString& sHome, const QString& sPrevious,
                const QString& sNext, const QString& sLast);

/// "Thumb001.html" .. "Thumb099.html", "Thumb100.html", "Thumb1000.html".
QString PageName(int k);

/// The k (1 or more) whose PageName is exactly name; 0 for any other name ("Thumb0004.html",
/// "Thumb4.html", "Thumb001.htm"), however many digits it has. The one test of "is this one of
/// our page names", for removing stale pages and for counting a folder's other files.
int PageNumber(const QString& name);

/// The whole of page j (1-based) of pageCount pages.
QByteArray BuildPage(const GalleryJob& job, const std::vector<ImageRecord>& Images, int j,
                     int pageCount);

/// index.html: the pages 1..pageCount as a table of job.columns to a row, each shown by the
/// thumbnail of its first picture and its number, in the pages' own head, colours and footer.
QByteArray BuildIndex(const GalleryJob& job, const std::vector<ImageRecord>& Images, int pageCount);

/// Writes pages 1..pageCount into job.folder, each through a temporary file renamed over its
/// target. A page file that already holds exactly the page's bytes is left as it is (unless
/// job.force) and counted in unchanged. A page that cannot be written is added to failures and
/// the next page is tried. progress(RunPhase::Pages, j, pageCount) is called before page j is
/// written, on the calling thread, in order. There is no stopping half-way: pages link each other,
/// so a gallery whose first pages are new and whose last are missing or old would send readers to
/// pictures that are not there. With job.index, index.html is written after them the same way,
/// unless a file of that name is there that is not such a page (a site's own front page is never
/// written over). Returns the number of numbered pages written.
int CreateHTML(const GalleryJob& job, const std::vector<ImageRecord>& Images, int pageCount,
               const ProgressCallback& progress, std::vector<Failure>& failures,
               int* unchanged = nullptr);

/// True when the file at path is a gallery page as this program writes them (its head and its
/// footer), whatever the gallery's settings.
bool IsOwnPage(const QString& path);

/// Removes the pages of an earlier, larger gallery: every file of the folder named as a page
/// beyond pageCount ("Thumb004.html" and on for 3 pages) that IsOwnPage recognises. Links and
/// files of other content are left alone. A page that cannot be removed is added to failures
/// with the system's reason. Returns the number removed.
int RemoveStalePages(const QString& folder, int pageCount, std::vector<Failure>& failures);

/// Text for HTML: "&", "<", ">", '"', "'" and every character outside printable ASCII become
/// character references, so the page stays plain ASCII and a name cannot change its markup.
QByteArray HtmlText(const QString& text);

/// A link target inside the folder ("web/a b.jpg"): each part between "/" as UrlPath writes it.
QByteArray RelativeUrl(const QString& path);

/// A link target: the UTF-8 bytes of text, every byte other than ASCII letters, digits, "-", "_",
/// "." and "~" percent-encoded.
QByteArray UrlPath(const QString& text);

}  // namespace galvista
