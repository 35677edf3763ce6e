#include "engine/RunPlan.h"

#include <gtest/gtest.h>
#include <QFile>

#include "engine/GalleryRun.h"
#include "engine/ThumbnailMaker.h"
#include "support/EngineSupport.h"

using namespace galvista;
using namespace galvista::test;

// Names, owners and refusals come from the list alone, whatever the folder holds.
TEST(RunPlan, NamesEachThumbnailAndTheOwnerOfASharedName) {
    struct Case {
        const char* name;
        const char* thumbName;
        bool owns;
        const char* refusedFor;  // a word of the reason, or nullptr
    };
    const Case cases[] = {
        {"a.jpg", "th_a.jpg", false, nullptr},  // a.bmp, last, owns th_a.jpg
        {"p.bmp", "th_p.jpg", false, nullptr},  // p.gif, later in the list, owns th_p.jpg
        {"p.gif", "th_p.jpg", true, nullptr},
        {"jpg", "th_jpg", false, nullptr},  // "" gives th_jpg too
        {"sub/x.jpg", "th_sub/x.jpg", true, "not a file name"},
        {"", "th_jpg", true, "not a file name"},
        {"th_b.jpg", "th_th_b.jpg", true, nullptr},  // named like a thumbnail, of no picture
        {"a.bmp", "th_a.jpg", true, nullptr},
    };
    GalleryJob job;
    job.folder = "/nowhere/";
    for (const Case& c : cases) job.names.push_back(c.name);
    const std::vector<PlannedPicture> plan = PlanNames(job);
    ASSERT_EQ(plan.size(), std::size(cases));
    for (size_t i = 0; i < plan.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(plan[i].name, c.name);
        EXPECT_EQ(plan[i].thumbName, c.thumbName);
        EXPECT_EQ(plan[i].ownsThumbName, c.owns);
        EXPECT_EQ(plan[i].refused.has_value(), c.refusedFor != nullptr);
        if (c.refusedFor) {
            EXPECT_TRUE(plan[i].refused->reason.contains(c.refusedFor));
        }
        EXPECT_FALSE(plan[i].upToDate);
    }

    // A picture whose thumbnail would be written over another listed picture is refused.
    job.names = {"a.jpg", "th_a.jpg"};
    const std::vector<PlannedPicture> clash = PlanNames(job);
    ASSERT_TRUE(clash[0].refused);
    EXPECT_TRUE(clash[0].refused->reason.contains("not written over"));
    EXPECT_FALSE(clash[1].refused);
}

// What is up to date is known before any work: after a run every thumbnail is, a changed
// picture's is not, nor is any when the job forces; a missing picture is refused.
TEST(RunPlan, KnowsWhichThumbnailsAreUpToDate) {
    QTemporaryDir dir;
    ASSERT_TRUE(WriteAll(dir.filePath("a.jpg"), JpegBytes(Quadrants(40, 30))));
    ASSERT_TRUE(WriteAll(dir.filePath("b.bmp"), BmpBytes(Quadrants(30, 40))));
    GalleryJob job;
    job.folder = dir.path() + "/";
    job.names = {"a.jpg", "b.bmp", "gone.jpg"};
    const RunResult first = RunGallery(job);
    ASSERT_EQ(first.Images.size(), 2u);

    std::vector<PlannedPicture> plan = PlanRun(job);
    ASSERT_EQ(plan.size(), 3u);
    ASSERT_TRUE(plan[0].upToDate && plan[1].upToDate);
    EXPECT_EQ(SettledByPlan(plan[0]).record, first.Images[0]);
    EXPECT_EQ(SettledByPlan(plan[1]).record, first.Images[1]);
    ASSERT_TRUE(plan[2].refused);
    EXPECT_EQ(plan[2].refused->reason, "no such file");
    EXPECT_FALSE(plan[2].needsWork());

    ASSERT_TRUE(WriteAll(dir.filePath("b.bmp"), BmpBytes(Quadrants(31, 40))));
    plan = PlanRun(job);
    EXPECT_TRUE(plan[0].upToDate);
    EXPECT_FALSE(plan[1].upToDate);
    EXPECT_TRUE(plan[1].needsWork());
    EXPECT_FALSE(plan[1].stamp.isEmpty());

    job.force = true;
    plan = PlanRun(job);
    EXPECT_FALSE(plan[0].upToDate || plan[1].upToDate);

    // A stop while planning leaves the plan short.
    std::atomic<bool> cancel{true};
    EXPECT_TRUE(PlanRun(job, &cancel).empty());
}
