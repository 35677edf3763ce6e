// What the last page says of a run: the fixed text, the counts under it, and failures by kind.

#include <gtest/gtest.h>

#include "support/QtPrinters.h"
#include "wizard/RunReport.h"

namespace galvista::test {
namespace {

// Builds a result with one image per thumbnail written or up to date, so Images.size() is written
// + upToDate; Result(3, 59, 1, 5, 2) gives 62 images, and the page counts are set with no pages
// behind them.
RunResult Result(int written, int upToDate, int pages = 0, int unchanged = 0, int removed = 0) {
    RunResult r;
    for (int i = 0; i < written + upToDate; ++i)
        r.Images.push_back({10, 10, QStringLiteral("p%1.jpg").arg(i), "1 KB"});
    r.thumbnailsWritten = written;
    r.thumbnailsUpToDate = upToDate;
    r.pagesWritten = pages;
    r.pagesUnchanged = unchanged;
    r.pagesRemoved = removed;
    return r;
}

TEST(RunReport, ASuccessKeepsItsTextAndCountsUnderIt) {
    const struct {
        RunResult result;
        bool html;
        const char* summary;
    } cases[] = {
        {Result(3, 59, 1, 5, 2), true,
         "3 thumbnail(s) written, 59 already up to date; 1 page written, 5 unchanged, 2 removed"},
        // Publishing an unchanged folder again writes nothing, and is still a success.
        {Result(0, 62, 0, 6), true,
         "0 thumbnail(s) written, 62 already up to date; 0 pages "
         "written, 6 unchanged"},
        {Result(4, 0), false, "4 thumbnail(s) written, 0 already up to date"},
    };
    for (const auto& c : cases) {
        // The total given is the image count, so every picture is handled; a success keeps the
        // fixed text whatever the counts, and without html the summary stops after the thumbnail
        // part.
        const RunReport report = DescribeRun(c.result, int(c.result.Images.size()), c.html);
        EXPECT_EQ(report.information, "File(s) have been writen.");
        EXPECT_EQ(report.summary, c.summary);
        EXPECT_TRUE(report.published);
        EXPECT_FALSE(report.refused);
    }
}

TEST(RunReport, FailuresAreCountedByKind) {
    const Failure unreadable{"b.jpg", "Not a JPEG file: starts with 0x74 0x68",
                             FailureKind::Unreadable};
    // No kind is given, so this failure takes Failure's default kind, which the expected texts
    // count as a file that could not be written.
    const Failure unwritten{"c.jpg", "cannot write th_c.jpg: No space left on device"};
    const struct {
        RunResult result;
        std::vector<Failure> failures;
        const char* information;
    } cases[] = {
        {Result(2, 0),
         {unreadable},
         "1 picture(s) could not be read. The others have been written."},
        {Result(2, 0),
         {unwritten},
         "1 file(s) could not be written. The others have been written."},
        {Result(1, 0),
         {unreadable, unreadable, unwritten},
         "2 picture(s) could not be read. 1 file(s) could not be written. The others have been "
         "written."},
        {Result(0, 0), {unreadable}, "1 picture(s) could not be read. No thumbnail was written."},
    };
    // Each case is a copy, so its failures can be set on the result before it is described.
    for (auto c : cases) {
        c.result.failures = c.failures;
        const RunReport report = DescribeRun(c.result, 3, true);
        EXPECT_EQ(report.information, c.information);
        // Published follows whether any image is in the result: Result(0, 0) has none, and its
        // text says no thumbnail was written.
        EXPECT_EQ(report.published, !c.result.Images.empty());
        EXPECT_FALSE(report.refused);
    }
}

TEST(RunReport, AFolderTheRunCannotUseIsSaidOnce) {
    RunResult held;
    // A Folder failure is the whole report: one sentence made of its reason, no summary, and the
    // run counts as refused, not published.
    held.failures = {{"/p/",
                      "another run is publishing this folder; try again when it has finished",
                      FailureKind::Folder}};
    const RunReport report = DescribeRun(held, 5, true);
    EXPECT_EQ(report.information,
              "Nothing was written: another run is publishing this folder; try again when it has "
              "finished.");
    EXPECT_TRUE(report.summary.isEmpty());
    EXPECT_FALSE(report.published);
    EXPECT_TRUE(report.refused);

    // A folder the run cannot write in, named by the folder itself.
    RunResult unwritable;
    unwritable.failures = {
        {"/p/", "cannot write in this folder: Permission denied; nothing was published"}};
    // With the folder passed last, a failure named by that folder is expected to read as a refusal
    // even without the Folder kind, its reason given in plain words.
    const RunReport said = DescribeRun(unwritable, 5, true, "/p/");
    EXPECT_EQ(said.information, "Nothing was written: no permission to write in the folder.");
    EXPECT_TRUE(said.refused);
}

TEST(RunReport, AStopCountsWhatWasWrittenAndNoPages) {
    RunResult stopped = Result(2, 1);
    stopped.cancelled = true;
    // Stopped counts written plus up to date (2 + 1 = 3) of the 60 given, and the summary has no
    // page part though html is on.
    const RunReport report = DescribeRun(stopped, 60, true);
    EXPECT_EQ(report.information, "Stopped: 3 of 60 thumbnail(s) have been written.");
    EXPECT_EQ(report.summary, "2 thumbnail(s) written, 1 already up to date");
}

}  // namespace
}  // namespace galvista::test
