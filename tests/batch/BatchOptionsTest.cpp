// The option table read in the process: the range that --help and the manual page give for an
// option is the one its parser keeps to, and the start value in brackets is the job's own.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "batch/BatchOptions.h"

using namespace galvista;
using namespace galvista::batch;

namespace {

// What the parser says to FOLDER and one option with its value joined; empty when it takes it.
// The options about web copies need --web-size before them.
std::string Refusal(const BatchOption& o, const std::string& value) {
    try {
        ParseBatchArguments({QStringLiteral("folder"), QStringLiteral("--web-size=1000"),
                             QString::fromStdString(o.name + ("=" + value))});
        return {};
    } catch (const UsageError& e) {
        return e.what();
    }
}

// The help of an option in --help's list of options.
std::string HelpLine(const std::string& usage, const std::string& name) {
    const size_t at = usage.find(name + ' ', usage.find("Options"));
    if (at == std::string::npos) return {};
    // Its text goes on in lines indented past the options' column.
    const size_t end = std::min(usage.find("\n  -", at), usage.find("\n      --", at));
    return usage.substr(at, end - at);
}

TEST(BatchOptions, EachRangeInTheHelpIsTheOneTheParserKeepsTo) {
    const std::string usage = BatchUsage();
    const std::string manPage = BatchManPage("0");
    int ranged = 0;
    for (const BatchOption& o : BatchOptions()) {
        if (!o.range) continue;
        ++ranged;
        SCOPED_TRACE(o.name);
        const ValueRange r = *o.range;
        const std::string shown = std::to_string(r.min) + "-" + std::to_string(r.max);
        EXPECT_NE(HelpLine(usage, o.name).find(shown), std::string::npos)
            << HelpLine(usage, o.name);
        EXPECT_NE(manPage.find(std::to_string(r.min) + "\\-" + std::to_string(r.max)),
                  std::string::npos);
        // A number, or for a text its length.
        const bool text = o.hint == ValueHint::Text;
        const auto value = [&](int n) {
            return text ? std::string(size_t(std::max(n, 0)), 'x') : std::to_string(n);
        };
        EXPECT_EQ(Refusal(o, value(r.min)), "");
        EXPECT_EQ(Refusal(o, value(r.max)), "");
        EXPECT_NE(Refusal(o, value(r.max + 1)), "");
        if (!text || r.min > 0) {
            EXPECT_NE(Refusal(o, value(r.min - 1)), "");
        }
    }
    EXPECT_GE(ranged, 13) << "every option with a range has it in the table";

    // A start value taken from the job shows as the job starts.
    const GalleryJob job;
    for (const BatchOption& o : BatchOptions()) {
        if (!o.field || o.start) continue;
        SCOPED_TRACE(o.name);
        EXPECT_NE(HelpLine(usage, o.name).find("[" + std::to_string(job.*o.field) + "]"),
                  std::string::npos)
            << HelpLine(usage, o.name);
    }
}

}  // namespace
