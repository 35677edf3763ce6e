/*
 * Turns an ended run's result into the last page's texts. DescribeRun picks one main message by
 * checking, in order, for a folder failure with no thumbnail published, a stopped run, a run
 * without failures, and failure counts. It attaches RunSummary's counts in every case but the
 * first. The page uses IsFolderFailure too, to leave folder failures out of its list once the
 * refusal has been said.
 */
#include "wizard/RunReport.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>

#include "gallery/FailureText.h"

namespace galvista {

namespace {

// The last page's texts in the user's language; the English ones are the program's own.
QString Tr(const char* text, int n = -1) {
    // n selects the plural form of %n texts; -1 is passed for texts without one.
    return QCoreApplication::translate("galvista::RunReport", text, nullptr, n);
}

}  // namespace

QString RunSummary(const RunResult& result, bool html) {
    QString text = Tr(QT_TRANSLATE_NOOP("galvista::RunReport",
                                        "%1 thumbnail(s) written, %2 already up to date"))
                       .arg(result.thumbnailsWritten)
                       .arg(result.thumbnailsUpToDate);
    // Page counts are added only for HTML runs that were not stopped and have at least one image;
    // otherwise the summary ends after the thumbnail counts.
    if (html && !result.cancelled && !result.Images.empty()) {
        // The English counts say "1 page" and "2 pages", not "page(s)".
        text += result.pagesWritten == 1
                    ? Tr(QT_TRANSLATE_NOOP("galvista::RunReport", "; 1 page written"))
                    : Tr(QT_TRANSLATE_NOOP("galvista::RunReport", "; %1 pages written"))
                          .arg(result.pagesWritten);
        text += Tr(QT_TRANSLATE_NOOP("galvista::RunReport", ", %1 unchanged"))
                    .arg(result.pagesUnchanged);
        if (result.pagesRemoved > 0)
            text += Tr(QT_TRANSLATE_NOOP("galvista::RunReport", ", %1 removed"))
                        .arg(result.pagesRemoved);
        if (result.thumbnailsRemoved > 0)
            text += Tr(QT_TRANSLATE_NOOP("galvista::RunReport", "; %1 unused thumbnail(s) removed"))
                        .arg(result.thumbnailsRemoved);
    }
    return text;
}

bool IsFolderFailure(const Failure& failure, const QString& folder) {
    // With an empty folder no failure matches by name, so only FailureKind::Folder counts.
    return failure.kind == FailureKind::Folder || (!folder.isEmpty() && failure.file == folder);
}

RunReport DescribeRun(const RunResult& result, int total, bool html, const QString& folderPath) {
    RunReport report;
    report.published = !result.Images.empty();
    const auto folder =
        std::find_if(result.failures.begin(), result.failures.end(),
                     [&](const Failure& f) { return IsFolderFailure(f, folderPath); });
    // A folder failure after some thumbnail was published is not a refusal. It falls through to
    // the texts below and is counted among the unwritten files.
    if (folder != result.failures.end() && !report.published) {
        // One message: the run did not start on any picture.
        report.refused = true;
        QString why = PlainReason(folder->reason);
        if (!why.endsWith(u'.')) why += u'.';
        report.information =
            Tr(QT_TRANSLATE_NOOP("galvista::RunReport", "Nothing was written: %1")).arg(why);
        return report;
    }
    report.summary = RunSummary(result, html);
    // The count is the result's images out of total, and total picks the plural form.
    if (result.cancelled) {
        // A stop ends a run before its pages: once they are begun they are all written.
        report.information =
            Tr(QT_TRANSLATE_N_NOOP("galvista::RunReport",
                                   "Stopped: %1 of %n thumbnail(s) have been written."),
               total)
                .arg(result.Images.size());
        return report;
    }
    const auto unreadable =
        int(std::count_if(result.failures.begin(), result.failures.end(),
                          [](const Failure& f) { return f.kind == FailureKind::Unreadable; }));
    // Every failure that is not Unreadable counts as unwritten, Folder failures included; e.g. 5
    // failures with 2 unreadable give 3 unwritten.
    const int unwritten = int(result.failures.size()) - unreadable;
    if (unreadable == 0 && unwritten == 0) {
        report.information =
            Tr(QT_TRANSLATE_NOOP("galvista::RunReport", "File(s) have been writen."));
        return report;
    }
    QStringList parts;
    if (unreadable > 0)
        parts << Tr(QT_TRANSLATE_N_NOOP("galvista::RunReport", "%n picture(s) could not be read."),
                    unreadable);
    if (unwritten > 0)
        parts << Tr(QT_TRANSLATE_N_NOOP("galvista::RunReport", "%n file(s) could not be written."),
                    unwritten);
    // The closing sentence depends on whether any image was published, e.g. "2 picture(s) could
    // not be read. The others have been written."
    parts << (report.published
                  ? Tr(QT_TRANSLATE_NOOP("galvista::RunReport", "The others have been written."))
                  : Tr(QT_TRANSLATE_NOOP("galvista::RunReport", "No thumbnail was written.")));
    report.information = parts.join(u' ');
    return report;
}

}  // namespace galvista
