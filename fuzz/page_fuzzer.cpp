// The page writer fed with any names and prefix: the page must keep the tags and attributes it
// has with harmless names, stay ASCII, and give every name back from its HREF, SRC, ALT and text.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "CpuBudget.h"
#include "PageCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const galvista::fuzz::CpuBudget budget;
    const galvista::fuzz::PageInput input = galvista::fuzz::PageInputFromBytes(
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (input.names.isEmpty()) return 0;
    const QString problem = galvista::fuzz::CheckPage(input);
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "page check: %s\n", problem.toUtf8().constData());
        __builtin_trap();
    }
    return 0;
}
