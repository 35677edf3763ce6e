#pragma once

// The rest of a progressive JPEG after an early stop, checked the way libjpeg would read it but
// without decoding a coefficient.

#include <cstddef>
#include <cstdint>
#include <string>

#include <cstdio>
// jpeglib.h needs stdio's FILE first.
#include <jpeglib.h>

namespace galvista {

/// What a scan walked (not decoded) costs: the blocks it covers are added to blocksDecoded,
/// which may not pass budget (the decoder's bound on the work of all scans together).
struct ScanBudget {
    int64_t blocksDecoded = 0;
    int64_t budget = 0;
};

/// Walks `data` from `pos` (with `marker` already read there when not 0, as libjpeg leaves
/// `unread_marker`) to the end marker, applying every check libjpeg makes on what it reads there
/// other than of the entropy-coded data itself: every segment whole, no marker libjpeg refuses
/// (a second picture header, an unknown one), Huffman, quantisation, conditioning and
/// restart-interval segments well formed, every scan header valid, its Huffman tables usable,
/// its place in the progression legal (from `cinfo`'s coefficient record on), and the work within
/// `work`. `cinfo` is a progressive, Huffman-coded decompressor stopped after a scan. Returns an
/// empty string when the file passes, else the reason ("Premature end of JPEG file" when it is
/// cut short).
std::string WalkRestOfJpeg(const jpeg_decompress_struct& cinfo, const unsigned char* data,
                           size_t size, size_t pos, int marker, ScanBudget& work);

}  // namespace galvista
