// The failure list's words: the causes' own texts put plainly, by kind.

#include <gtest/gtest.h>

#include "gallery/FailureText.h"
#include "support/QtPrinters.h"

using namespace galvista;

namespace {

struct Case {
    const char* reason;  // as the cause gave it
    const char* plain;   // as the user reads it
};

TEST(FailureText, CausesInPlainWords) {
    const Case cases[] = {
        // libjpeg
        {"Unsupported JPEG data precision 12", "12-bit JPEG pictures are not supported"},
        {"Not a JPEG file: starts with 0x74 0x68", "not a JPEG picture"},
        {"Unsupported JPEG process: SOF type 0xcb", "this kind of JPEG picture is not supported"},
        {"Sorry, arithmetic coding is not implemented",
         "this kind of JPEG picture is not supported"},
        {"Premature end of JPEG file", "the file is damaged or cut short"},
        {"Corrupt JPEG data: bad Huffman code", "the picture is damaged"},
        {"Bogus marker length", "the picture is damaged"},
        {"Huffman table 0x01 was not defined", "the picture is damaged"},
        // the program's own readers and the file layer
        {"not a GIF file", "not a GIF picture"},
        {"not a JPG file", "not a JPEG picture"},
        {"truncated", "the file is damaged or cut short"},
        {"damaged: too little data for its size", "the file is damaged or cut short"},
        {"no such file", "the file is no longer in the folder"},
        {"not a regular file (a FIFO)", "not a picture file (a FIFO)"},
        {"out of memory", "not enough memory"},
        // the system, through a write
        {"cannot write th_a.jpg: No space left on device", "the disk is full"},
        {"cannot write the page: Read-only file system",
         "the folder is on a disk that cannot be written to"},
        {"cannot write th_a.jpg: Permission denied", "no permission to write in the folder"},
        // plain already: kept as it stands
        {"picture too large (70000 x 20)", "picture too large (70000 x 20)"},
        {"another run is publishing this folder; try again when it has finished",
         "another run is publishing this folder; try again when it has finished"},
        // plain already, and matched for their translation: the English comes back whole, the
        // numbers and names in their places, even a name that holds a placeholder
        {"th_%2 100%1.jpg already exists and is not a thumbnail made by Galvista; rename it or "
         "choose another prefix",
         "th_%2 100%1.jpg already exists and is not a thumbnail made by Galvista; rename it or "
         "choose another prefix"},
        {"needs about 1200 MiB of memory, more than the 1024 MiB allowed for one picture; raise "
         "the memory budget or publish a smaller copy of it",
         "needs about 1200 MiB of memory, more than the 1024 MiB allowed for one picture; raise "
         "the memory budget or publish a smaller copy of it"},
        {"a multi-scan JPEG of 16000 x 16000 needs 770 MiB to decode, more than the 512 MiB "
         "allowed; saved as a baseline (not progressive) JPEG it can be published",
         "a multi-scan JPEG of 16000 x 16000 needs 770 MiB to decode, more than the 512 MiB "
         "allowed; saved as a baseline (not progressive) JPEG it can be published"},
        {"picture too narrow for a thumbnail (9000 x 3)",
         "picture too narrow for a thumbnail (9000 x 3)"},
        {"corrupt data in a later scan; the thumbnail may show it",
         "corrupt data in a later scan; the thumbnail may show it"},
    };
    for (const Case& c : cases) EXPECT_EQ(PlainReason(c.reason), c.plain) << c.reason;
}

TEST(FailureText, OneLineSaysTheFileTheKindAndWhy) {
    EXPECT_EQ(
        FailureLine({"a.jpg", "Not a JPEG file: starts with 0x74 0x68", FailureKind::Unreadable}),
        "a.jpg: could not be read: not a JPEG picture");
    EXPECT_EQ(FailureLine({"b.jpg", "cannot write th_b.jpg: No space left on device",
                           FailureKind::Unwritten}),
              "b.jpg: could not be written: the disk is full");
    // A failure of the whole folder has no file kind to name.
    EXPECT_EQ(
        FailureLine({"/p/", "cannot open the folder: Permission denied", FailureKind::Folder}),
        "/p/: no permission to open the folder");
}

}  // namespace
