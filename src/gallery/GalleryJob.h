#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "gallery/Failure.h"

namespace galvista {

/// The values a setting of the job may take, from min to max.
struct ValueRange {
    int min;
    int max;
};

/// The ranges of the job's settings: the wizard's controls, the batch tool's options (and the
/// numbers its --help and manual page show) and the job's own checks all take them from here.
inline constexpr ValueRange kBoxSideRange{1, 1500};     ///< maxWidth, maxHeight
inline constexpr ValueRange kQualityRange{45, 100};     ///< quality, webQuality
inline constexpr ValueRange kTableCellsRange{1, 100};   ///< rows, columns
inline constexpr ValueRange kTableSpacingRange{0, 20};  ///< border, padding, spacing
inline constexpr ValueRange kPrefixLengthRange{1, 10};  ///< prefix, in characters
/// webSize when it is on; a copy smaller than a large thumbnail would serve nobody.
inline constexpr ValueRange kWebSizeRange{64, 16384};
inline constexpr ValueRange kWorkersRange{1, 256};  ///< workers, when set
/// memoryBudget, when set, in MiB.
inline constexpr ValueRange kMemoryBudgetMiBRange{64, 1 << 20};

/// Everything one run needs, as plain values. The wizard fills it from its controls at Finish;
/// galvista-batch fills it from its options. Start values are the wizard's.
struct GalleryJob {
    QString folder;          ///< the image folder, ending in "/"
    QStringList names;       ///< the selected file names (no folder), in list order
    int maxWidth = 150;      ///< largest thumbnail width, 1..1500
    int maxHeight = 150;     ///< largest thumbnail height, 1..1500
    int quality = 65;        ///< JPEG quality, 45..100
    QString prefix = "th_";  ///< thumbnail file-name prefix, 1..10 characters
    int rows = 1;            ///< table rows per page, 1..100
    int columns = 1;         ///< thumbnails per row, 1..100
    int border = 1;          ///< table BORDER, 0..20
    int padding = 3;         ///< CELLPADDING, 0..20
    int spacing = 2;         ///< CELLSPACING, 0..20
    int pageCount = 1;       ///< number of HTML pages (the wizard's page count)
    QString textColor = "#000000";
    QString backgroundColor = "#C0C0C0";
    QString linkColor = "#0000FF";
    QString vlinkColor = "#800080";
    QString hoverColor = "#FFFF00";
    bool html = true;  ///< write the HTML pages as well as the thumbnails
    int workers = 0;   ///< worker threads; 0 means one per core
    /// The most memory the run's pictures may take at once, in bytes, as estimated from their
    /// headers; 0 means kDefaultMemoryBudget. A picture that alone needs more is refused before
    /// any work, with what the user can do about it.
    qint64 memoryBudget = 0;
    /// The names are the folder's whole listing: pictures whose names cannot be listed (not
    /// valid UTF-8) are reported as failures.
    bool wholeFolder = true;
    /// Make every thumbnail and page again, even those already up to date.
    bool force = false;
    /// Keep the thumbnails this program made that the new gallery does not show (their picture
    /// is gone or left out, or the prefix changed); a run that writes pages removes them
    /// otherwise.
    bool keepUnused = false;
    /// Files of the folder that the listing could not tell apart from the program's own files
    /// (a .jpg whose first bytes cannot be read): not published, reported with the run's failures.
    std::vector<Failure> unlisted;

    // Opt-ins of galvista-batch (the wizard offers none of them yet). Off, a run writes exactly
    // what it writes without them.

    /// The order of the pictures on the pages: as listed (names), or by the time each was taken.
    enum class Order { Names, Date };
    Order order = Order::Names;
    /// What the ALT text and the caption under a thumbnail say: the file name (and, in ALT, its
    /// size), or the picture's own description where it has one.
    enum class Caption { Name, Description };
    Caption caption = Caption::Name;
    /// loading="lazy" and decoding="async" on every thumbnail after a page's first row.
    bool lazy = false;
    /// An index.html that lists the pages, each with its first thumbnail.
    bool index = false;
    /// The file extensions taken as pictures, lower case, without the dot: "jpg", "gif", "bmp"
    /// and any of "jpeg" (with "jpe"), "png", "webp", "heic" (with "heif").
    QStringList formats = {QStringLiteral("jpg"), QStringLiteral("gif"), QStringLiteral("bmp")};
    /// When above 0, a JPEG copy at most this many pixels on its longer side for every picture
    /// larger than that, linked by its thumbnail instead of the picture.
    int webSize = 0;
    int webQuality = 85;    ///< JPEG quality of the web copies, 45..100
    bool keepExif = false;  ///< web copies keep the picture's EXIF, less orientation and GPS
    /// A second thumbnail at twice the size (within the picture's pixels), offered to screens of
    /// two device pixels per pixel.
    bool hidpi = false;
};

/// The run's memory budget unless the job sets one.
inline constexpr qint64 kDefaultMemoryBudget = qint64(1) << 30;

}  // namespace galvista
