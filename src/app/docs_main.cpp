// Writes the manual pages and the bash completion from the programs' own option texts, at build
// time, so that they say what --help says.

#include <cstdio>
#include <string>

#include "app/AppOptions.h"
#include "batch/BatchOptions.h"

int main(int argc, char** argv) {
    const std::string what = argc == 4 ? argv[1] : "";
    std::string text;
    if (what == "galvista.1") {
        text = galvista::app::AppManPage(argv[2]);
    } else if (what == "galvista-batch.1") {
        text = galvista::batch::BatchManPage(argv[2]);
    } else if (what == "completion") {
        text = galvista::batch::BatchCompletion();
    } else {
        std::fprintf(
            stderr, "usage: galvista-docs galvista.1|galvista-batch.1|completion VERSION OUTPUT\n");
        return 2;
    }
    std::FILE* f = std::fopen(argv[3], "wb");
    if (!f) {
        std::perror(argv[3]);
        return 1;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (std::fclose(f) != 0 || !written) {
        std::perror(argv[3]);
        return 1;
    }
    return 0;
}
