// Writes the manual page and the bash completion of galvista-batch from its option table, at
// build time, so that they say what --help says.

#include <cstdio>
#include <cstring>
#include <string>

#include "batch/BatchOptions.h"

int main(int argc, char** argv) {
    if (argc != 4 ||
        (std::strcmp(argv[1], "man") != 0 && std::strcmp(argv[1], "completion") != 0)) {
        std::fprintf(stderr, "usage: galvista-batch-docs man|completion VERSION OUTPUT\n");
        return 2;
    }
    const std::string text = std::strcmp(argv[1], "man") == 0
                                 ? galvista::batch::BatchManPage(argv[2])
                                 : galvista::batch::BatchCompletion();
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
