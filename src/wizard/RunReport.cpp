#include "wizard/RunReport.h"

#include <QCoreApplication>
#include <QStringList>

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
    // The window's own texts, in the window's words (its translation too).
    auto window = [](const char* text, int n = -1) {
        return QCoreApplication::translate("galvista::Form1", text, nullptr, n);
    };
    if (result.cancelled) {
        // A stop ends a run before its pages: once they are begun they are all written.
        report.information = window("Stopped: %1 of %n thumbnail(s) have been written.", total)
                                 .arg(result.Images.size());
        return report;
    }
    const auto unreadable =
        int(std::count_if(result.failures.begin(), result.failures.end(),
                          [](const Failure& f) { return f.kind == FailureKind::Unreadable; }));
    const int unwritten = int(result.failures.size()) - unreadable;
    if (unreadable == 0 && unwritten == 0) {
        report.information = window("File(s) have been writen.");
        return report;
    }
    QStringList parts;
    if (unreadable > 0)
        parts << QCoreApplication::translate(
            "galvista::RunReport", "%n picture(s) could not be read.", nullptr, unreadable);
    if (unwritten > 0) parts << window("%n file(s) could not be written.", unwritten);
    parts << (report.published ? window("The others have been written.")
                               : window("No thumbnail was written."));
    report.information = parts.join(u' ');
    return report;
}

}  // namespace galvista
