#include "wizard/RunReport.h"

#include <algorithm>

#include "gallery/FailureText.h"

namespace galvista {

namespace {

QString Pages(int n) {
    return n == 1 ? QStringLiteral("1 page") : QStringLiteral("%1 pages").arg(n);
}

}  // namespace

QString RunSummary(const RunResult& result, bool html) {
    QString text = QStringLiteral("%1 thumbnail(s) written, %2 already up to date")
                       .arg(result.thumbnailsWritten)
                       .arg(result.thumbnailsUpToDate);
    if (html && !result.cancelled && !result.Images.empty()) {
        text += QStringLiteral("; %1 written, %2 unchanged")
                    .arg(Pages(result.pagesWritten))
                    .arg(result.pagesUnchanged);
        if (result.pagesRemoved > 0)
            text += QStringLiteral(", %1 removed").arg(result.pagesRemoved);
        if (result.thumbnailsRemoved > 0)
            text +=
                QStringLiteral("; %1 unused thumbnail(s) removed").arg(result.thumbnailsRemoved);
    }
    return text;
}

bool IsFolderFailure(const Failure& failure, const QString& folder) {
    return failure.kind == FailureKind::Folder || (!folder.isEmpty() && failure.file == folder);
}

RunReport DescribeRun(const RunResult& result, int total, bool html, const QString& folderPath) {
    RunReport report;
    report.published = !result.Images.empty();
    const auto folder =
        std::find_if(result.failures.begin(), result.failures.end(),
                     [&](const Failure& f) { return IsFolderFailure(f, folderPath); });
    if (folder != result.failures.end() && !report.published) {
        // One message: the run did not start on any picture.
        report.refused = true;
        QString why = PlainReason(folder->reason);
        if (!why.endsWith(u'.')) why += u'.';
        report.information = QStringLiteral("Nothing was written: ") + why;
        return report;
    }
    report.summary = RunSummary(result, html);
    if (result.cancelled) {
        // A stop ends a run before its pages: once they are begun they are all written.
        report.information = QStringLiteral("Stopped: %1 of %2 thumbnail(s) have been written.")
                                 .arg(result.Images.size())
                                 .arg(total);
        return report;
    }
    const auto unreadable =
        std::count_if(result.failures.begin(), result.failures.end(),
                      [](const Failure& f) { return f.kind == FailureKind::Unreadable; });
    const auto unwritten = qsizetype(result.failures.size()) - unreadable;
    if (unreadable == 0 && unwritten == 0) {
        report.information = QStringLiteral("File(s) have been writen.");
        return report;
    }
    QString text;
    if (unreadable > 0) text = QStringLiteral("%1 picture(s) could not be read").arg(unreadable);
    if (unwritten > 0) {
        if (!text.isEmpty()) text += QStringLiteral(" and ");
        text += QStringLiteral("%1 file(s) could not be written").arg(unwritten);
    }
    text += report.published ? QStringLiteral(". The others have been written.")
                             : QStringLiteral(". No thumbnail was written.");
    report.information = text;
    return report;
}

}  // namespace galvista
