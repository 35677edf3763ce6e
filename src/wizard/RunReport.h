#pragma once

#include <QString>

#include "engine/GalleryRun.h"

namespace galvista {

/// What the last page says of a run that has ended.
struct RunReport {
    QString information;     ///< the page's main text
    QString summary;         ///< the run's counts, shown under it; empty when nothing was done
    bool published = false;  ///< some picture of the run has its thumbnail in the folder
    bool refused = false;    ///< the run could not work on the folder at all
};

/// Whether `failure` is one of the whole folder: FailureKind::Folder, or it names `folder` itself.
bool IsFolderFailure(const Failure& failure, const QString& folder);

/// The counts of a run as the batch tool gives them: "3 thumbnail(s) written, 59 already up to
/// date; 1 page written, 5 unchanged, 2 removed; 4 unused thumbnail(s) removed" (the pages only
/// when `html`, the removed thumbnails only when there were any).
QString RunSummary(const RunResult& result, bool html);

/// The last page's texts for `result`, a run of `total` pictures in `folder`. A failure of the
/// whole folder is one of FailureKind::Folder or one that names `folder` itself.
RunReport DescribeRun(const RunResult& result, int total, bool html,
                      const QString& folder = QString());

}  // namespace galvista
