#pragma once

// Reading a progressive JPEG only as far as a scaled decode needs: its DC scans decoded without
// libjpeg's whole-picture coefficient buffer, and the rest of the file after an early stop checked
// the way libjpeg would read it, without decoding a coefficient.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

/// The last bit of each DC coefficient, as a DC refinement scan later in the file sends it: per
/// component, one byte a block (width_in_blocks x height_in_blocks, row by row), 1 where the bit
/// is set; empty for a component no such scan completed. An early stop leaves that bit unknown,
/// and no guess at it is right for every picture (grey areas sit at zero exactly, faint colours
/// just beside it), while the scan costs one bit a block.
struct DcRefinement {
    std::vector<std::vector<uint8_t>> bits;
};

/// Walks `data` from `pos` (with `marker` already read there when not 0, as libjpeg leaves
/// `unread_marker`) to the end marker, applying every check libjpeg makes on what it reads there
/// other than of the entropy-coded data itself: every segment whole, no marker libjpeg refuses
/// (a second picture header, an unknown one), Huffman, quantisation, conditioning and
/// restart-interval segments well formed, every scan header valid, its Huffman tables usable,
/// its place in the progression legal (from `cinfo`'s coefficient record on), and the work within
/// `work`. `cinfo` is a progressive, Huffman-coded decompressor stopped after a scan. Returns an
/// empty string when the file passes, else the reason ("Premature end of JPEG file" when it is
/// cut short). When `refine` is given, a DC refinement scan that takes a component's DC from
/// one unknown bit to none is decoded into it on the way; one whose data is damaged is left out
/// (the verdict is the walk's alone).
std::string WalkRestOfJpeg(const jpeg_decompress_struct& cinfo, const unsigned char* data,
                           size_t size, size_t pos, int marker, ScanBudget& work,
                           DcRefinement* refine = nullptr);

/// The blocks that all the scans of the file cover together, as libjpeg's decode of every scan
/// would count them: from the first scan, whose header `cinfo` has just read (jpeg_read_header),
/// to the end marker, each scan header found by passing over the entropy-coded data between. A
/// quick look, before any picture memory is taken, at what decoding the file would cost.
struct ScansAhead {
    int64_t blocks = 0;
    int scans = 0;
};
ScansAhead ScanBlocksAhead(const jpeg_decompress_struct& cinfo, const unsigned char* data,
                           size_t size);

/// How far a walk of the file's segments has come: where the next marker is looked for, and
/// whether what lies there is a scan's entropy-coded data.
struct SegmentCursor {
    size_t pos = 2;
    bool inScanData = false;
};

/// Whether the marker whose code byte is at `codeAt` is the one that ends a scan's entropy-coded
/// data (or a restart marker inside it), walking the file's segments; false for a marker that
/// follows a header segment. The walk goes on from `cursor` when `codeAt` lies ahead of it (a
/// decoder asks in file order, so a file with many markers is walked once, not once per marker)
/// and from the start otherwise, and leaves `cursor` at the marker asked about.
bool MarkerEndsScanData(const unsigned char* data, size_t size, size_t codeAt,
                        SegmentCursor& cursor);

/// The DC coefficients of a progressive JPEG, read without libjpeg's whole-picture coefficient
/// buffer (64 coefficients a block, where a decode at 1/8 needs one).
struct ProgressiveDc {
    /// Per component, its blocks' DC coefficients (as libjpeg holds them: the value shifted up by
    /// the bits still unknown), width_in_blocks x height_in_blocks, row by row.
    std::vector<std::vector<int16_t>> planes;
    /// Per component, the low bits of its DC still unknown (0 or 1).
    std::vector<int> unknownBits;
    /// The file is not of the usual kind this reads (e.g. an AC scan before the DC is known):
    /// decode it with libjpeg instead. Nothing is refused then.
    bool unsupported = false;
};

/// Reads a progressive, Huffman-coded JPEG whose header `cinfo` has read (jpeg_read_header) up
/// to the scan that makes every DC coefficient known but for its last bit, decoding the DC
/// scans, then walks the rest as WalkRestOfJpeg does, taking that last bit from a DC refinement
/// scan there (unknownBits then 0). The same verdict as libjpeg's own decode
/// of those scans: their data is checked as libjpeg checks it (codes, data ending early, restart
/// markers). Returns an empty string when the file passes (or is unsupported), else the reason.
std::string ReadProgressiveDc(const jpeg_decompress_struct& cinfo, const unsigned char* data,
                              size_t size, ScanBudget& work, ProgressiveDc& dc);

}  // namespace galvista
