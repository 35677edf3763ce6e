#include "pictures/PictureDecoder.h"

#include "imaging/AlphaOnWhite.h"
#include "imaging/ColourProfile.h"
#include "jpeg/JpegScanWalk.h"
#include "pictures/BmpReader.h"
#include "pictures/GifReader.h"

// Qt
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

// C
#include <jpeglib.h>
#include <csetjmp>
#include <cstdio>
#include <cstring>
// jpeglib.h must come first.
#include <jerror.h>
// The inverse DCT's table of methods, which the early stop's completion of coefficients wraps
// (CompleteInOutputPass).
#include <jpegint.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <vector>

#include "gallery/Formats.h"
#include "heif/HeicReader.h"
#include "imaging/Orientation.h"
#include "jpeg/CoefficientArrays.h"
#include "jpeg/DctScale.h"
#include "pictures/HeaderLimits.h"
#include "pictures/MemoryBudget.h"
#include "pictures/PictureBytes.h"

namespace galvista {

namespace {

// Qt's own cap on one image it allocates, in MiB.
constexpr int kQtAllocationLimitMiB = 1024;
// The most a picture decoded by Qt's readers (at full size) may take.
constexpr qint64 kQtReaderBudget = qint64(192) << 20;
// libjpeg's working memory besides a progressive file's coefficients: rows, tables, the
// scaled output's buffers.
constexpr qint64 kJpegWorkingMemory = qint64(256) << 20;
// What a decode takes besides the file, the coefficients and the pixels: tables, rows, the
// thumbnail itself.
constexpr qint64 kJpegSlack = qint64(4) << 20;
// The largest DCT scale (in eighths) at which a progressive file stops before its refinement
// scans; above it the last bit of every coefficient is read.
constexpr int kEarlyStopScale = 4;

// ---- EXIF orientation ----------------------------------------------------------------------

uint32_t Read16(const uchar* p, bool little) {
    return little ? uint32_t(p[0] | (p[1] << 8)) : uint32_t((p[0] << 8) | p[1]);
}

uint32_t Read32(const uchar* p, bool little) {
    return little
               ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24
               : uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// ---- libjpeg with errors as values -----------------------------------------------------------

struct JpegErrors {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    // Once every row is decoded, a file that merely lacks its end marker is complete.
    bool allRowsRead = false;
};

[[noreturn]] void JpegErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegErrors*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Warnings that mean the data is damaged: the picture would come out partly grey or garbled, so
// it is refused rather than published. Other warnings (junk between markers, odd JFIF versions)
// leave the picture intact.
bool IsDamageWarning(int code) {
    switch (code) {
        case JWRN_JPEG_EOF:
        case JWRN_HIT_MARKER:
        case JWRN_HUFF_BAD_CODE:
        case JWRN_ARITH_BAD_CODE:
        case JWRN_BOGUS_PROGRESSION:
        case JWRN_MUST_RESYNC:
        case JWRN_NOT_SEQUENTIAL:
        case JWRN_TOO_MUCH_DATA:
            return true;
        default:
            return false;
    }
}

// Warnings about the entropy-coded data itself: a code that means nothing, a scan's data ending
// before its blocks do, restart markers out of turn.
bool IsCorruptDataWarning(int code) {
    return code == JWRN_HUFF_BAD_CODE || code == JWRN_ARITH_BAD_CODE || code == JWRN_HIT_MARKER ||
           code == JWRN_MUST_RESYNC;
}

bool InLateScan(j_common_ptr cinfo);

bool JunkAfterScanData(j_common_ptr cinfo);
void NoteLateDamage(j_common_ptr cinfo);

void JpegEmitMessage(j_common_ptr cinfo, int level) {
    if (level >= 0) return;  // trace messages
    const auto* err = reinterpret_cast<const JpegErrors*>(cinfo->err);
    const int code = cinfo->err->msg_code;
    // Corrupt data in a progressive file's later scans does not refuse the picture (see the
    // header): a decode that stops early never reads it, so a refusal would depend on the
    // scale. Where it is read, the picture is published and named as damaged.
    if (IsCorruptDataWarning(code) && InLateScan(cinfo)) {
        NoteLateDamage(cinfo);
    } else if ((IsDamageWarning(code) && !(code == JWRN_JPEG_EOF && err->allRowsRead)) ||
               (code == JWRN_EXTRANEOUS_DATA && JunkAfterScanData(cinfo))) {
        JpegErrorExit(cinfo);
    }
    cinfo->err->num_warnings++;
}

void JpegOutputMessage(j_common_ptr) {}

// Decoding a scan costs in proportion to the blocks it covers, however little data it holds. A
// progressive file sends each component in a handful of scans (the usual script: the luma in 6,
// each chroma component in 4, so about 5 passes over the picture's blocks); a crafted one with
// hundreds of scans over a large picture would take minutes. The scans' blocks together may come
// to this many times the picture's own blocks; beyond that the file is refused as damaged.
constexpr qint64 kScanPassesAllowed = 16;

struct ScanWork {
    int scanSeen = 0;
    qint64 blocksDecoded = 0;
    qint64 budget = 0;
    // For a progressive file: how many bits of each component's DC are still unknown before the
    // scan being decoded (-1: none sent yet), and whether every DC was known but for its last bit
    // when that scan began.
    std::array<int, MAX_COMPONENTS> dcUnknown;
    bool lateScan = false;
    ScanWork() { dcUnknown.fill(-1); }
};

void JpegProgress(j_common_ptr cinfo);

// After an early stop, what each block's coefficients still need before its inverse DCT, done
// block by block as the output pass reaches it (a pass of its own over every block would read the
// whole coefficient buffer, tens of times the cache, once more):
// - each DC's last bit, from the refinement scan the walk of the rest decoded (see DcRefinement);
// - an AC coefficient short of its last bits (u of them) has them 0, which takes its magnitude
//   (a scan sends magnitude and sign apart) (2^u - 1) / 2 low on average: the picture's detail a
//   little flat. Each non-zero one is taken half a step further out, alternately rounded down and
//   up across blocks and bands so that the mean is right. A zero stays zero: the true value is as
//   likely either side. Only the coefficients the scaled inverse DCT reads are touched.
struct CoefficientCompletion {
    struct Component {
        inverse_DCT_method_ptr idct = nullptr;  // libjpeg's own, called on the completed block
        const uint8_t* dcBits = nullptr;        // a byte a block, or none
        bool ac = false;
        // By the block's parity and the position in the block: the half step added, the whole
        // part and, alternately, the odd part (the DC is not touched here).
        int add[2][64] = {};
        // The row of blocks the output pass is in, and where its blocks lie.
        JDIMENSION row = 0;
        uintptr_t rowStart = 0, rowEnd = 0;
        jvirt_barray_ptr array = nullptr;
    };
    std::array<Component, MAX_COMPONENTS> components;
};

// Everything the decode needs that must outlive a longjmp lives here, in the caller's frame.
struct JpegWork {
    const uchar* data = nullptr;
    size_t size = 0;
    const SizeRequest* request = nullptr;
    qint64 budget = kDefaultMemoryBudget;  // the most one picture may take
    QImage image;                          // stored orientation, RGB888
    QSize fullSize;                        // upright
    QSizeF real;  // the decoded pixels the picture covers, stored orientation
    int orientation = 1;
    std::vector<uchar> row;  // CMYK staging row
    std::vector<JSAMPROW> rows;
    jpeg_progress_mgr progress{JpegProgress, 0, 0, 0, 0};
    ScanWork scans;
    bool sawExif = false;
    // Set once the header is read: markers between scans describe nothing a decode at any scale
    // would agree on (one that stops early never reads them), so they are passed over.
    bool headerRead = false;
    bool cmyk = false;
    // A CMYK picture's conversion through its own profile, when it carries a usable one.
    std::optional<CmykToSRGB> cmykProfile;
    ProgressiveDc dc;  // a progressive file read at 1/8 without libjpeg's coefficient buffer
    DcRefinement dcRefinement;         // after an early stop: the DC's last bit, from a later scan
    CoefficientCompletion completion;  // after an early stop: what the output pass completes
    // The ICC profile's chunks by sequence number (1..count), as APP2 markers carry it.
    std::vector<std::optional<QByteArray>> iccChunks;
    bool iccBroken = false;
    // Corrupt data found in a scan read after every DC was known (see JpegEmitMessage).
    bool lateDamage = false;
    // How far the search for the scan data that junk follows has come (JunkAfterScanData).
    SegmentCursor junkCursor;
};

// libjpeg calls this between rows of blocks; a new scan's blocks are counted when it starts.
void JpegProgress(j_common_ptr cinfo) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    auto* work = static_cast<JpegWork*>(d->client_data);
    ScanWork& scans = work->scans;
    if (d->input_scan_number == scans.scanSeen || d->comps_in_scan <= 0) return;
    scans.scanSeen = d->input_scan_number;
    if (d->progressive_mode) {
        scans.lateScan = true;
        for (int c = 0; c < d->num_components && c < MAX_COMPONENTS; ++c) {
            const int unknown = scans.dcUnknown[size_t(c)];
            if (unknown < 0 || unknown > 1) scans.lateScan = false;
        }
        if (d->Ss == 0) {
            for (int i = 0; i < d->comps_in_scan; ++i) {
                const int c = d->cur_comp_info[i]->component_index;
                if (c >= 0 && c < MAX_COMPONENTS) scans.dcUnknown[size_t(c)] = d->Al;
            }
        }
    }
    qint64 blocks = 0;
    if (d->comps_in_scan == 1) {
        const jpeg_component_info* c = d->cur_comp_info[0];
        blocks = qint64(c->width_in_blocks) * c->height_in_blocks;
    } else {
        blocks = qint64(d->MCUs_per_row) * d->MCU_rows_in_scan * d->blocks_in_MCU;
    }
    scans.blocksDecoded += blocks;
    if (scans.blocksDecoded > scans.budget) {
        auto* err = reinterpret_cast<JpegErrors*>(cinfo->err);
        std::snprintf(err->message, sizeof err->message,
                      "damaged: its %d scans are more work than a picture of this size needs",
                      d->input_scan_number);
        std::longjmp(err->jump, 1);
    }
}

bool InLateScan(j_common_ptr cinfo) {
    if (cinfo->is_decompressor == FALSE) return false;
    const auto* work = static_cast<const JpegWork*>(cinfo->client_data);
    return work && work->scans.lateScan;
}

void NoteLateDamage(j_common_ptr cinfo) {
    if (auto* work = static_cast<JpegWork*>(cinfo->client_data)) work->lateDamage = true;
}

// Bytes between a sequential file's scan data and the marker after it are the data's own,
// left over where a damaged code ended the scan early (a bit flip): damage, unlike junk between
// header segments, which no decode reads. A progressive file's scans are judged by what each
// scale reads of them instead (see the header).
bool JunkAfterScanData(j_common_ptr cinfo) {
    if (cinfo->is_decompressor == FALSE) return false;
    const auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    auto* work = static_cast<JpegWork*>(cinfo->client_data);
    if (!work || !work->headerRead || d->progressive_mode || !d->src) return false;
    // libjpeg warns having passed over the junk, before it takes in the marker: the source is
    // at the marker's 0xFF (fill bytes may repeat it), its code after.
    size_t codeAt = size_t(d->src->next_input_byte - work->data);
    while (codeAt < work->size && work->data[codeAt] == 0xFF) ++codeAt;
    return codeAt < work->size &&
           MarkerEndsScanData(work->data, work->size, codeAt, work->junkCursor);
}

// The length of the payload of the marker at the source, its two length bytes consumed; 0 when
// the source ends before them.
struct MarkerPayload {
    bool suspended = false;
    long length = 0;
};
MarkerPayload ReadMarkerLength(j_decompress_ptr cinfo) {
    jpeg_source_mgr* src = cinfo->src;
    if (src->bytes_in_buffer < 2 && !(*src->fill_input_buffer)(cinfo)) return {true, 0};
    if (src->bytes_in_buffer < 2) return {};
    const long length = (long(src->next_input_byte[0]) << 8) | src->next_input_byte[1];
    src->next_input_byte += 2;
    src->bytes_in_buffer -= 2;
    return {false, length - 2};
}

// Reads an application marker straight from the source: look(work, bytes, available, payload)
// sees what of the payload is in memory (available may be less than payload), then the payload is
// skipped. libjpeg's own marker saving appends to a list by walking it, which turns a file of
// 100000 junk markers into seconds of work; this keeps only what look takes.
template <typename Look>
boolean ReadAppMarker(j_decompress_ptr cinfo, Look look) {
    jpeg_source_mgr* src = cinfo->src;
    const MarkerPayload marker = ReadMarkerLength(cinfo);
    if (marker.suspended) return FALSE;
    if (marker.length <= 0) return TRUE;
    const size_t payload = size_t(marker.length);
    look(*static_cast<JpegWork*>(cinfo->client_data), src->next_input_byte,
         std::min(payload, src->bytes_in_buffer), payload);
    (*src->skip_input_data)(cinfo, marker.length);
    return TRUE;
}

// The EXIF orientation, from the APP1 marker in memory.
boolean ReadApp1(j_decompress_ptr cinfo) {
    return ReadAppMarker(cinfo, [](JpegWork& work, const uchar* p, size_t available, size_t) {
        if (!work.sawExif && !work.headerRead && available >= 6 &&
            std::memcmp(p, "Exif\0\0", 6) == 0) {
            work.sawExif = true;
            work.orientation = ExifOrientation(p, available);
        }
    });
}

// An embedded ICC profile comes in APP2 markers of "ICC_PROFILE\0", sequence number, count,
// data.
boolean ReadApp2(j_decompress_ptr cinfo) {
    return ReadAppMarker(cinfo, [](JpegWork& work, const uchar* p, size_t available,
                                   size_t payload) {
        constexpr size_t kHead = 14;
        if (work.headerRead || available < kHead || std::memcmp(p, "ICC_PROFILE\0", 12) != 0)
            return;
        const int seq = p[12], count = p[13];
        if (seq < 1 || count < 1 || seq > count ||
            (!work.iccChunks.empty() && int(work.iccChunks.size()) != count) ||
            (!work.iccChunks.empty() && work.iccChunks[size_t(seq - 1)]) || available < payload) {
            work.iccBroken = true;
        } else {
            if (work.iccChunks.empty()) work.iccChunks.resize(size_t(count));
            work.iccChunks[size_t(seq - 1)] =
                QByteArray(reinterpret_cast<const char*>(p + kHead), qsizetype(available - kHead));
        }
    });
}

// The whole profile, or nothing when a chunk is missing, repeated or inconsistent.
QByteArray IccProfile(const JpegWork& work) {
    if (work.iccBroken || work.iccChunks.empty()) return {};
    QByteArray profile;
    for (const std::optional<QByteArray>& chunk : work.iccChunks) {
        if (!chunk) return {};
        profile += *chunk;
    }
    return profile;
}

// The position in zigzag order (the order scans give their coefficient bands in) of each
// coefficient of a block, by row and column.
constexpr int kZigzagOf[8][8] = {
    {0, 1, 5, 6, 14, 15, 27, 28},     {2, 4, 7, 13, 16, 26, 29, 42},
    {3, 8, 12, 17, 25, 30, 41, 43},   {9, 11, 18, 24, 31, 40, 44, 53},
    {10, 19, 23, 32, 39, 45, 52, 54}, {20, 22, 33, 38, 46, 51, 55, 60},
    {21, 34, 37, 47, 50, 56, 59, 61}, {35, 36, 48, 49, 57, 58, 62, 63}};

// The last zigzag position (at most) whose coefficient a component's scaled inverse DCT reads:
// the 1x1 IDCT takes the DC alone and the 3x3 one the 3 x 3 corner of the block (zigzag positions
// up to 12 cover it); the 2x2 and 4x4 ones combine odd rows and columns up to the 8th, so they
// take (near enough) the whole block.
int LastCoefficientUsed(int scaledSize) {
    if (scaledSize == 1) return 0;
    if (scaledSize == 3) return kZigzagOf[2][2];
    return 63;
}

// The low bits an AC coefficient may still lack when a decode at 2/8 stops early (see
// CoefficientsKnown); at 3/8 and 4/8 one.
constexpr int kAcBitsLeftOutAt2 = 2;

// Whether every coefficient that the scaled inverse DCT of each component reads is known well
// enough (buffered-image mode keeps that record per component and band): the DC but for its last
// bit at most, an AC coefficient but for its last bit, at 2/8 its last two. The usual script
// sends the luma's AC bands to all but their last two bits, then refines them by one bit in a
// scan that takes about a quarter of the decoding at 2/8. The 2x2 inverse DCT makes a sample of
// 16 pixels, and the picture is then reduced to two thirds of its size or less: that bit's
// detail is averaged away (thumbnails of the benchmark's photos read at 2/8 come out as close to a
// full-size downscale with the scan left out as with it). At 3/8 and 4/8 it shows: the same
// photos' thumbnails in a box twice the size are measurably further from it without the scan.
// At 1/8 every component takes its DC alone: a subsampled chroma component is scaled by a 2x2
// inverse DCT there, whose AC terms would only add chroma detail finer than the picture's own
// pixels, at the cost of most of the file.
bool CoefficientsKnown(const jpeg_decompress_struct& cinfo) {
    if (!cinfo.coef_bits) return false;
    for (int c = 0; c < cinfo.num_components; ++c) {
        const int last =
            cinfo.scale_num == 1 ? 0 : LastCoefficientUsed(cinfo.comp_info[c].DCT_scaled_size);
        for (int k = 0; k <= last; ++k) {
            const int bits = cinfo.coef_bits[c][k];
            const int allowed = k > 0 && cinfo.scale_num == 2 ? kAcBitsLeftOutAt2 : 1;
            if (bits < 0 || bits > allowed) return false;
        }
    }
    return true;
}

// A DC coefficient short of its last bit (where no refinement scan in the rest of the file sends
// it: see DcRefinement) has that bit 0, which reads every sample half a
// quantisation step low on average (2.5 grey levels at quality 20). Its expected value is half a
// step higher: at every scale the DC adds DC x step / 8 to each sample of its block, so each
// component is raised by step / 16, carried into RGB by the JFIF matrix. An ordered dither spreads
// the fraction so that the mean comes out right to 1/32 of a level.
void AddMissingDcBit(const jpeg_decompress_struct& cinfo, const int* unknownBits, QImage& image) {
    double shift[3] = {0, 0, 0};
    for (int c = 0; c < cinfo.num_components && c < 3; ++c) {
        const jpeg_component_info& comp = cinfo.comp_info[c];
        const int unknown = unknownBits[c];
        const JQUANT_TBL* table =
            comp.quant_table ? comp.quant_table : cinfo.quant_tbl_ptrs[comp.quant_tbl_no];
        if (unknown > 0 && table) shift[c] = table->quantval[0] * ((1 << unknown) - 1) / 2.0 / 8.0;
    }
    double rgb[3];
    if (cinfo.jpeg_color_space == JCS_GRAYSCALE) {
        rgb[0] = rgb[1] = rgb[2] = shift[0];
    } else {
        rgb[0] = shift[0] + 1.402 * shift[2];
        rgb[1] = shift[0] - 0.344136 * shift[1] - 0.714136 * shift[2];
        rgb[2] = shift[0] + 1.772 * shift[1];
    }
    if (rgb[0] == 0 && rgb[1] == 0 && rgb[2] == 0) return;
    static constexpr int kBayer[4][4] = {
        {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // The whole levels added at each of the 16 places of the dither's tile, per channel: the
    // floor taken once here, not per pixel.
    int add[4][4][3];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 3; ++k)
                add[i][j][k] = int(std::floor(rgb[k] + (kBayer[i][j] + 0.5) / 16.0));
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        uchar* p = image.scanLine(y);
        const int(&line)[4][3] = add[y & 3];
        for (int x = 0; x < width; ++x, p += 3) {
            const int* a = line[x & 3];
            p[0] = uchar(std::clamp(p[0] + a[0], 0, 255));
            p[1] = uchar(std::clamp(p[1] + a[1], 0, 255));
            p[2] = uchar(std::clamp(p[2] + a[2], 0, 255));
        }
    }
}

// Sets up the completion of each component's coefficients (see CoefficientCompletion); unknown[c]
// becomes 0 for a component whose DC the refinement completes. Returns whether there is any.
bool PlanCompletion(const jpeg_decompress_struct& cinfo, const DcRefinement& refine, bool acToo,
                    int* unknown, CoefficientCompletion& plan) {
    int natural[64];
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) natural[kZigzagOf[r][c]] = r * 8 + c;
    bool any = false;
    for (int ci = 0; ci < cinfo.num_components && ci < MAX_COMPONENTS; ++ci) {
        const jpeg_component_info& comp = cinfo.comp_info[ci];
        CoefficientCompletion::Component& done = plan.components[size_t(ci)];
        if (size_t(ci) < refine.bits.size() && unknown[ci] == 1 &&
            refine.bits[size_t(ci)].size() ==
                size_t(comp.width_in_blocks) * comp.height_in_blocks) {
            done.dcBits = refine.bits[size_t(ci)].data();
            unknown[ci] = 0;
        }
        const int last = acToo ? LastCoefficientUsed(comp.DCT_scaled_size) : 0;
        for (int k = 1; k <= last; ++k) {
            const int u = cinfo.coef_bits[ci][k];
            if (u <= 0) continue;
            const int steps = (1 << u) - 1, n = natural[k];
            for (int parity = 0; parity < 2; ++parity)
                done.add[parity][n] = steps / 2 + (steps % 2 & ((n + parity) & 1));
            done.ac = true;
        }
        any = any || done.dcBits || done.ac;
    }
    return any;
}

// libjpeg's inverse DCT of one block, on a copy of it completed as planned.
void CompletedIdct(j_decompress_ptr cinfo, jpeg_component_info* comp, JCOEFPTR block,
                   JSAMPARRAY out, JDIMENSION outCol) {
    auto* work = static_cast<JpegWork*>(cinfo->client_data);
    CoefficientCompletion::Component& done =
        work->completion.components[size_t(comp->component_index)];
    // The output pass goes over the blocks row by row, left to right: the row is found again
    // only when a block is not in the last one seen.
    const uintptr_t at = reinterpret_cast<uintptr_t>(block);
    if (at < done.rowStart || at >= done.rowEnd) {
        const JDIMENSION first = cinfo->output_iMCU_row * JDIMENSION(comp->v_samp_factor);
        for (JDIMENSION row = first; row < first + JDIMENSION(comp->v_samp_factor); ++row) {
            if (row >= comp->height_in_blocks) break;
            JBLOCKARRAY blocks = (*cinfo->mem->access_virt_barray)(
                reinterpret_cast<j_common_ptr>(cinfo), done.array, row, 1, FALSE);
            const uintptr_t start = reinterpret_cast<uintptr_t>(blocks[0]);
            if (at >= start && at < start + comp->width_in_blocks * sizeof(JBLOCK)) {
                done.row = row;
                done.rowStart = start;
                done.rowEnd = start + comp->width_in_blocks * sizeof(JBLOCK);
                break;
            }
        }
    }
    if (at < done.rowStart || at >= done.rowEnd) {
        // A block beyond the picture's own, which fills a sampling unit: as it is.
        done.idct(cinfo, comp, block, out, outCol);
        return;
    }
    const JDIMENSION col = JDIMENSION((at - done.rowStart) / sizeof(JBLOCK));
    JBLOCK completed;
    std::copy(block, block + DCTSIZE2, completed);
    if (done.dcBits)
        completed[0] =
            JCOEF(completed[0] | done.dcBits[size_t(done.row) * comp->width_in_blocks + col]);
    if (done.ac) {
        const int* a = done.add[(done.row + col) & 1];
        // Away from zero by the half step, without a branch, so that the compiler does a whole
        // block in a few vector steps.
        for (int n = 0; n < DCTSIZE2; ++n) {
            const int v = completed[n];
            const int moved = v + ((v > 0) - (v < 0)) * a[n];
            completed[n] = JCOEF(std::clamp(moved, -32768, 32767));
        }
    }
    done.idct(cinfo, comp, completed, out, outCol);
}

// Once the output pass has started (its inverse DCT chosen): each component with something to
// complete gets its blocks completed on their way to libjpeg's inverse DCT.
void CompleteInOutputPass(jpeg_decompress_struct& cinfo, jvirt_barray_ptr* arrays,
                          CoefficientCompletion& plan) {
    if (!arrays || !cinfo.idct) return;
    for (int ci = 0; ci < cinfo.num_components && ci < MAX_COMPONENTS; ++ci) {
        CoefficientCompletion::Component& done = plan.components[size_t(ci)];
        if (!done.dcBits && !done.ac) continue;
        done.array = arrays[ci];
        done.idct = cinfo.idct->inverse_DCT[ci];
        cinfo.idct->inverse_DCT[ci] = CompletedIdct;
    }
}

// After an early stop: walks the rest of the file as the decoder would read it, without decoding
// the coefficients (see WalkRestOfJpeg), so that a file refused at full size for what it holds
// there is refused at this scale too. A DC refinement scan met there is decoded into
// work.dcRefinement.
bool CheckRestOfFile(const jpeg_decompress_struct& cinfo, JpegWork& work, JpegErrors& errors) {
    ScanBudget budget{work.scans.blocksDecoded, work.scans.budget};
    const std::string why =
        WalkRestOfJpeg(cinfo, work.data, work.size, size_t(cinfo.src->next_input_byte - work.data),
                       cinfo.unread_marker, budget, &work.dcRefinement);
    work.scans.blocksDecoded = budget.blocksDecoded;
    if (why.empty()) return true;
    std::snprintf(errors.message, sizeof errors.message, "%s", why.c_str());
    return false;
}

// The blocks of 8 x 8 samples of every component, as the header gives them.
qint64 PictureBlocks(const jpeg_decompress_struct& cinfo) {
    qint64 blocks = 0;
    for (int c = 0; c < cinfo.num_components; ++c) {
        const jpeg_component_info& comp = cinfo.comp_info[c];
        blocks += qint64(comp.width_in_blocks) * comp.height_in_blocks;
    }
    return blocks;
}

// What libjpeg allocates for the whole-picture coefficient buffer of a file sent in several
// scans (progressive, or sequential with components in separate scans); nothing otherwise.
qint64 ProgressiveCoefficientBytes(const jpeg_decompress_struct& cinfo) {
    if (!cinfo.progressive_mode && cinfo.comps_in_scan >= cinfo.num_components) return 0;
    std::vector<ComponentSampling> sampling;
    for (int c = 0; c < cinfo.num_components; ++c)
        sampling.push_back({cinfo.comp_info[c].h_samp_factor, cinfo.comp_info[c].v_samp_factor});
    return WholeCoefficientBytes(cinfo.image_width, cinfo.image_height, sampling);
}

// Whether ReadProgressiveDc and PaintDc can stand in for libjpeg's decode at 1/8: YCbCr or grey,
// each component sampled at the picture's full or half rate in each direction. libjpeg scales
// such a component's DC up by repeating it (directly, or by an inverse DCT of a block with no AC
// terms), as PaintDc does.
bool DcPaintable(const jpeg_decompress_struct& cinfo) {
    if (cinfo.jpeg_color_space == JCS_GRAYSCALE) return cinfo.num_components == 1;
    if (cinfo.jpeg_color_space != JCS_YCbCr || cinfo.num_components != 3) return false;
    for (int c = 0; c < 3; ++c) {
        const jpeg_component_info& comp = cinfo.comp_info[c];
        const int h = cinfo.max_h_samp_factor / comp.h_samp_factor;
        const int v = cinfo.max_v_samp_factor / comp.v_samp_factor;
        if (h * comp.h_samp_factor != cinfo.max_h_samp_factor || h > 2) return false;
        if (v * comp.v_samp_factor != cinfo.max_v_samp_factor || v > 2) return false;
    }
    return true;
}

// The picture at 1/8 from its DC coefficients, sample for sample as libjpeg makes it: each
// block's DC times its quantisation step, divided by 8 with rounding and limited as libjpeg's
// inverse DCT limits it, then YCbCr to RGB by libjpeg's fixed-point tables.
void PaintDc(const jpeg_decompress_struct& cinfo, const ProgressiveDc& dc, QImage& image) {
    const int n = cinfo.num_components;
    auto sample = [](int value) {
        const int v = value & 1023;  // as libjpeg's range table wraps what is far out of range
        return v < 128 ? v + 128 : v < 512 ? 255 : v < 896 ? 0 : v - 896;
    };
    constexpr int kScale = 16;
    constexpr long kHalf = 1L << (kScale - 1);
    auto fix = [](double x) { return long(x * (1L << kScale) + 0.5); };
    static const struct Tables {
        int crR[256], cbB[256];
        long crG[256], cbG[256];
    } tables = [&] {
        Tables t{};
        for (int i = 0; i < 256; ++i) {
            const long x = i - 128;
            t.crR[i] = int((fix(1.40200) * x + kHalf) >> kScale);
            t.cbB[i] = int((fix(1.77200) * x + kHalf) >> kScale);
            t.crG[i] = -fix(0.71414) * x;
            t.cbG[i] = -fix(0.34414) * x + kHalf;
        }
        return t;
    }();
    // Per component: the block each column of the picture takes its DC from, and the samples of
    // the row of blocks under the current line, made once per row of blocks (a chroma component
    // sampled at half rate serves two columns, and two lines, from each block).
    const int width = image.width();
    std::vector<int> column[3];
    std::vector<uchar> samples[3];
    int rowOfBlocks[3] = {-1, -1, -1};
    for (int c = 0; c < n; ++c) {
        const jpeg_component_info& comp = cinfo.comp_info[c];
        column[c].resize(size_t(width));
        for (int x = 0; x < width; ++x)
            column[c][size_t(x)] = x * comp.h_samp_factor / cinfo.max_h_samp_factor;
        samples[c].resize(size_t(comp.width_in_blocks));
    }
    for (int y = 0; y < image.height(); ++y) {
        for (int c = 0; c < n; ++c) {
            const jpeg_component_info& comp = cinfo.comp_info[c];
            const int by = y * comp.v_samp_factor / cinfo.max_v_samp_factor;
            if (by == rowOfBlocks[c]) continue;
            rowOfBlocks[c] = by;
            const int q = cinfo.quant_tbl_ptrs[comp.quant_tbl_no]->quantval[0];
            const int16_t* blocks = dc.planes[size_t(c)].data() + size_t(by) * comp.width_in_blocks;
            uchar* s = samples[c].data();
            for (JDIMENSION bx = 0; bx < comp.width_in_blocks; ++bx)
                s[bx] = uchar(sample((blocks[bx] * q + 4) >> 3));
        }
        uchar* out = image.scanLine(y);
        const uchar* luma = samples[0].data();
        const int* lumaColumn = column[0].data();
        if (n == 1) {
            for (int x = 0; x < width; ++x, out += 3)
                out[0] = out[1] = out[2] = luma[lumaColumn[x]];
            continue;
        }
        const uchar* blue = samples[1].data();
        const uchar* red = samples[2].data();
        const int* blueColumn = column[1].data();
        const int* redColumn = column[2].data();
        for (int x = 0; x < width; ++x, out += 3) {
            const int yy = luma[lumaColumn[x]];
            const int cb = blue[blueColumn[x]], cr = red[redColumn[x]];
            out[0] = uchar(std::clamp(yy + tables.crR[cr], 0, 255));
            out[1] =
                uchar(std::clamp(yy + int((tables.cbG[cb] + tables.crG[cr]) >> kScale), 0, 255));
            out[2] = uchar(std::clamp(yy + tables.cbB[cb], 0, 255));
        }
    }
}

// Adobe's applications write CMYK (and YCCK, which libjpeg gives back as CMYK) inverted, 0 for
// full ink, and mark the file with their APP14 segment; files without it store plain values.
bool CmykInverted(const jpeg_decompress_struct& cinfo) {
    return cinfo.saw_Adobe_marker;
}

void StoreRows(jpeg_decompress_struct& cinfo, JpegWork& work, JDIMENSION got, JDIMENSION first) {
    if (cinfo.out_color_space != JCS_CMYK) return;
    const bool inverted = CmykInverted(cinfo);
    for (JDIMENSION r = 0; r < got; ++r) {
        uchar* out = work.image.scanLine(int(first + r));
        const uchar* in = work.rows[r];
        if (work.cmykProfile && *work.cmykProfile) {
            work.cmykProfile->Convert(in, out, int(cinfo.output_width));
            continue;
        }
        // Without a profile: each ink takes its share of the light away.
        for (JDIMENSION x = 0; x < cinfo.output_width; ++x, in += 4, out += 3) {
            int c = in[0], m = in[1], y = in[2], k = in[3];
            if (!inverted) {
                c = 255 - c;
                m = 255 - m;
                y = 255 - y;
                k = 255 - k;
            }
            out[0] = uchar((c * k + 127) / 255);
            out[1] = uchar((m * k + 127) / 255);
            out[2] = uchar((y * k + 127) / 255);
        }
    }
}

// Returns false with errors.message set. Holds no object with a destructor across setjmp.
bool RunJpeg(jpeg_decompress_struct& cinfo, JpegErrors& errors, JpegWork& work) {
    if (setjmp(errors.jump)) return false;

    jpeg_mem_src(&cinfo, work.data, static_cast<unsigned long>(work.size));
    cinfo.progress = &work.progress;
    cinfo.client_data = &work;
    jpeg_set_marker_processor(&cinfo, JPEG_APP0 + 1, ReadApp1);
    jpeg_set_marker_processor(&cinfo, JPEG_APP0 + 2, ReadApp2);
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
        std::snprintf(errors.message, sizeof errors.message, "no picture in the file");
        return false;
    }
    work.headerRead = true;
    if (const QString refused = CheckPictureSides(cinfo.image_width, cinfo.image_height);
        !refused.isEmpty()) {
        std::snprintf(errors.message, sizeof errors.message, "%s", refused.toUtf8().constData());
        return false;
    }
    // A progressive picture is decoded from all its coefficients, held in memory at once (2 bytes
    // each, one per pixel and component). That is allowed up to the run's default memory budget;
    // beyond it the file is refused now, before any work, with what the user can do about it.
    const qint64 coefficients = ProgressiveCoefficientBytes(cinfo);
    if (const qint64 limit = CoefficientLimit(); coefficients > limit) {
        std::snprintf(errors.message, sizeof errors.message,
                      "a multi-scan JPEG of %u x %u needs %lld MiB to decode, more than the %lld "
                      "MiB allowed; saved as a baseline (not progressive) JPEG it can be published",
                      cinfo.image_width, cinfo.image_height, (coefficients + (1 << 20) - 1) >> 20,
                      limit >> 20);
        return false;
    }
    cinfo.mem->max_memory_to_use = long(coefficients + kJpegWorkingMemory);
    const qint64 blocks = PictureBlocks(cinfo);
    work.scans.budget = kScanPassesAllowed * blocks;
    // Huffman coding spends at least one bit on every block (its DC); a large picture whose file
    // is smaller than that describes too little. Arithmetic coding can spend less on a flat
    // picture, but no photograph comes near it.
    if (qint64(cinfo.image_width) * cinfo.image_height > kFreePixels &&
        blocks > 8 * qint64(work.size)) {
        std::snprintf(errors.message, sizeof errors.message,
                      "damaged: too little data for its size");
        return false;
    }
    // The scans' work, counted from their headers before any memory is taken for them.
    if (const ScansAhead ahead = ScanBlocksAhead(cinfo, work.data, work.size);
        ahead.blocks > work.scans.budget) {
        std::snprintf(errors.message, sizeof errors.message,
                      "damaged: its %d scans are more work than a picture of this size needs",
                      ahead.scans);
        return false;
    }
    const bool transposed = OrientationOf(work.orientation).transposed;
    const int w = int(cinfo.image_width), h = int(cinfo.image_height);
    work.fullSize = UprightSize(QSize(w, h), work.orientation);
    QSize want = (*work.request) ? (*work.request)(work.fullSize) : QSize();
    if (transposed) want.transpose();

    // The smallest DCT scale whose output still covers the wanted size.
    const int num = SmallestDctScale(w, h, want);
    cinfo.scale_num = unsigned(num);
    cinfo.scale_denom = 8;
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    work.cmyk = cmyk;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    cinfo.dct_method = JDCT_ISLOW;
    // A scaled inverse DCT reads only some of a block's coefficients (at 1/8 the DC alone), and
    // a progressive file sends every coefficient coarse first, its last bit in refinement scans
    // near the end. Up to 4/8 a progressive file stops decoding once the coefficients its scale
    // reads are known well enough (see CoefficientsKnown): the DC alone, which the usual script
    // sends first, or every AC band too, which leaves out the refinement scans, more than half
    // of the decoding. Smoothing would invent AC terms, so it stays off.
    const bool earlyStop =
        cinfo.progressive_mode && !cinfo.arith_code && num <= kEarlyStopScale &&
        (cinfo.jpeg_color_space == JCS_YCbCr || cinfo.jpeg_color_space == JCS_GRAYSCALE);
    if (earlyStop) {
        cinfo.buffered_image = TRUE;
        cinfo.do_block_smoothing = FALSE;
    }
    jpeg_calc_output_dimensions(&cinfo);
    // What the decode holds at once: the file, the coefficients (at 1/8 only the DC of each block
    // when they are read here) and the DC's last bit (a byte a block, see DcRefinement), the
    // picture decoded, an upright copy and the resampler's work.
    const bool dcOnly = earlyStop && num == 1 && DcPaintable(cinfo);
    const qint64 pixelBytes = 3 * qint64(cinfo.output_width) * cinfo.output_height;
    const qint64 need = qint64(work.size) + (dcOnly ? 2 * blocks : coefficients) + blocks +
                        3 * pixelBytes + kJpegSlack;
    if (const QString refused = OverBudget(need, work.budget); !refused.isEmpty()) {
        std::snprintf(errors.message, sizeof errors.message, "%s", refused.toUtf8().constData());
        return false;
    }
    work.real = QSizeF(w * num / 8.0, h * num / 8.0);
    work.image = QImage(int(cinfo.output_width), int(cinfo.output_height), QImage::Format_RGB888);
    if (work.image.isNull()) {
        std::snprintf(errors.message, sizeof errors.message, "out of memory");
        return false;
    }
    constexpr int kBatch = 16;
    work.rows.assign(kBatch, nullptr);
    if (cmyk) {
        work.cmykProfile.emplace(IccProfile(work), CmykInverted(cinfo));
        work.row.assign(size_t(cinfo.output_width) * 4 * kBatch, 0);
        for (int i = 0; i < kBatch; ++i) {
            work.rows[size_t(i)] = work.row.data() + size_t(i) * cinfo.output_width * 4;
        }
    }

    // At 1/8 the DC coefficients are read here, without the whole-picture coefficient buffer
    // libjpeg would allocate and clear (64 coefficients a block: some 50 MB for a 12-megapixel
    // photo) and its output pass over it.
    if (earlyStop && num == 1 && DcPaintable(cinfo)) {
        ScanBudget budget{work.scans.blocksDecoded, work.scans.budget};
        const std::string why = ReadProgressiveDc(cinfo, work.data, work.size, budget, work.dc);
        if (work.dc.unsupported) {
            // libjpeg decodes it after all, with its whole coefficient buffer.
            const QString refused = OverBudget(
                qint64(work.size) + coefficients + 3 * pixelBytes + kJpegSlack, work.budget);
            if (!refused.isEmpty()) {
                std::snprintf(errors.message, sizeof errors.message, "%s",
                              refused.toUtf8().constData());
                return false;
            }
        } else {
            if (!why.empty()) {
                std::snprintf(errors.message, sizeof errors.message, "%s", why.c_str());
                return false;
            }
            PaintDc(cinfo, work.dc, work.image);
            AddMissingDcBit(cinfo, work.dc.unknownBits.data(), work.image);
            return true;
        }
    }

    jpeg_start_decompress(&cinfo);
    bool stoppedEarly = false;
    int unknownDc[MAX_COMPONENTS] = {};  // after an early stop: the DC's low bits still unknown
    if (earlyStop) {
        for (;;) {
            const int rc = jpeg_consume_input(&cinfo);
            // libjpeg reports no progress while it is only consuming: the work is counted here.
            JpegProgress(reinterpret_cast<j_common_ptr>(&cinfo));
            if (rc == JPEG_SUSPENDED) {
                std::snprintf(errors.message, sizeof errors.message, "truncated");
                return false;
            }
            if (rc == JPEG_REACHED_EOI) break;
            if (rc == JPEG_SCAN_COMPLETED && CoefficientsKnown(cinfo)) {
                stoppedEarly = true;
                break;
            }
        }
        // The scans not decoded are still checked, so that the verdict on a damaged file does
        // not depend on the scale (see the header).
        if (stoppedEarly && !CheckRestOfFile(cinfo, work, errors)) return false;
        jvirt_barray_ptr* arrays = nullptr;
        if (stoppedEarly) {
            for (int c = 0; c < cinfo.num_components && c < MAX_COMPONENTS; ++c)
                unknownDc[c] = cinfo.coef_bits[c][0];
            if (PlanCompletion(cinfo, work.dcRefinement, num > 1, unknownDc, work.completion))
                arrays = jpeg_read_coefficients(&cinfo);
        }
        jpeg_start_output(&cinfo, cinfo.input_scan_number);
        if (arrays) CompleteInOutputPass(cinfo, arrays, work.completion);
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        const JDIMENSION first = cinfo.output_scanline;
        const JDIMENSION count = std::min<JDIMENSION>(kBatch, cinfo.output_height - first);
        if (!cmyk) {
            for (JDIMENSION i = 0; i < count; ++i)
                work.rows[i] = work.image.scanLine(int(first + i));
        }
        const JDIMENSION got = jpeg_read_scanlines(&cinfo, work.rows.data(), count);
        if (got == 0) {
            std::snprintf(errors.message, sizeof errors.message, "truncated");
            return false;
        }
        StoreRows(cinfo, work, got, first);
    }
    if (earlyStop) {
        if (stoppedEarly) AddMissingDcBit(cinfo, unknownDc, work.image);
        return true;
    }
    // Reads on to the end marker; damage after the last row still shows up here.
    errors.allRowsRead = true;
    jpeg_finish_decompress(&cinfo);
    return true;
}

bool CreateJpeg(jpeg_decompress_struct& cinfo, JpegErrors& errors) {
    if (setjmp(errors.jump)) return false;
    jpeg_create_decompress(&cinfo);
    KeepCoefficientsInThreadBuffer(&cinfo);
    return true;
}

DecodedPicture DecodeJpeg(const QByteArray& bytes, const SizeRequest& request, qint64 budget) {
    DecodedPicture result;
    if (bytes.isEmpty()) {
        result.error = QStringLiteral("the file is empty");
        return result;
    }
    const uchar* data = reinterpret_cast<const uchar*>(bytes.constData());
    const qint64 size = bytes.size();

    JpegWork work;
    work.data = data;
    work.size = size_t(size);
    work.request = &request;
    work.budget = budget;
    jpeg_decompress_struct cinfo;
    JpegErrors errors;
    std::memset(&cinfo, 0, sizeof cinfo);
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = JpegErrorExit;
    errors.pub.emit_message = JpegEmitMessage;
    errors.pub.output_message = JpegOutputMessage;
    errors.message[0] = '\0';
    errors.allRowsRead = false;
    const bool ok = CreateJpeg(cinfo, errors) && RunJpeg(cinfo, errors, work);
    jpeg_destroy_decompress(&cinfo);
    if (!ok) {
        result.error = QString::fromLocal8Bit(errors.message);
        if (result.error.isEmpty()) result.error = QStringLiteral("cannot decode the JPEG data");
        return result;
    }
    result.fullSize = work.fullSize;
    if (work.lateDamage)
        result.damage = QStringLiteral("corrupt data in a later scan; the thumbnail may show it");
    result.image = ApplyOrientation(work.image, work.orientation);
    result.area = OrientedArea(work.image.size(), work.real, work.orientation);
    // A CMYK picture has been made RGB here already; its (CMYK) profile no longer applies.
    if (!work.cmyk) result.iccProfile = IccProfile(work);
    return result;
}

// ---- GIF and BMP through Qt ------------------------------------------------------------------

// What Qt's reader and the conversions after it take for a picture of size, besides the file.
qint64 QtDecodeBytes(QSize size) {
    return qint64(size.width()) * size.height() * 11 + kJpegSlack;
}

QImage OnWindowColour(const QImage& image) {
    if (!image.hasAlphaChannel()) return image.convertToFormat(QImage::Format_RGB888);
    QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QImage out(argb.size(), QImage::Format_RGB888);
    if (argb.isNull() || out.isNull()) return {};
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        uchar* o = out.scanLine(y);
        for (int x = 0; x < argb.width(); ++x, o += 3) {
            const int a = qAlpha(in[x]);
            o[0] = OnWhite(qRed(in[x]), a);
            o[1] = OnWhite(qGreen(in[x]), a);
            o[2] = OnWhite(qBlue(in[x]), a);
        }
    }
    return out;
}

// Whether a picture has an alpha channel that is 0 in every pixel. Only a straight (not
// premultiplied) ARGB32 keeps the colours under such an alpha, which is what Qt's BMP reader gives.
bool AlphaAllZero(const QImage& image) {
    if (image.format() != QImage::Format_ARGB32) return false;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(in[x]) != 0) return false;
        }
    }
    return true;
}

DecodedPicture DecodeWithQt(const QByteArray& bytes, const QByteArray& format, qint64 budget) {
    static std::once_flag once;
    std::call_once(once, [] { QImageReader::setAllocationLimit(kQtAllocationLimitMiB); });

    DecodedPicture result;
    if (bytes.isEmpty()) {
        result.error = QStringLiteral("the file is empty");
        return result;
    }
    // Qt allocates what the header claims before it finds out whether the file holds it.
    const QtPictureHeader header = CheckQtPictureHeader(bytes, format);
    if (!header.error.isEmpty()) {
        result.error = header.error;
        return result;
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    reader.setAutoDetectImageFormat(false);
    if (format == "webp" && !QImageReader::supportedImageFormats().contains("webp")) {
        result.error = QStringLiteral(
            "this system has no reader for WebP pictures (Qt's image "
            "format plug-ins are not installed)");
        return result;
    }
    // Photos from phones may say how they are to be turned.
    if (format == "png" || format == "webp") reader.setAutoTransform(true);
    if (!reader.canRead()) {
        result.error = QStringLiteral("not a %1 file").arg(QString::fromLatin1(format.toUpper()));
        return result;
    }
    // A top-down BMP reports a negative height.
    const QSize size(std::abs(reader.size().width()), std::abs(reader.size().height()));
    if (size.isEmpty()) {
        result.error = QStringLiteral("invalid picture size");
        return result;
    }
    if (qint64(size.width()) * size.height() > kMaxPicturePixels) {
        result.error =
            QStringLiteral("picture too large (%1 x %2)").arg(size.width()).arg(size.height());
        return result;
    }
    // Qt holds the whole picture (up to 4 bytes a pixel), then its conversion to 3 bytes a pixel
    // and, where transparency is laid on the window colour, one more 4-byte copy.
    // The program's own readers take the usual GIF and BMP files of every size; what is left to
    // Qt is held at full size, so it is kept to what a picture of its kind can reasonably be.
    // Qt is the only reader of PNG and WebP, whose photographs take the whole budget.
    const bool onlyReader = format == "png" || format == "webp";
    if (const QString refused =
            OverBudget(bytes.size() + QtDecodeBytes(size.expandedTo(header.size)),
                       onlyReader ? budget : std::min(budget, kQtReaderBudget));
        !refused.isEmpty()) {
        result.error = refused;
        return result;
    }
    // Qt's BMP reader can report success while leaving pixels it never wrote (short files, RLE
    // runs that skip). Handing it a buffer that is already filled gives such pixels one fixed
    // colour (black, or the first palette entry), so the same file always gives the same thumbnail.
    QImage image;
    const QImage::Format readerFormat = reader.imageFormat();
    if (format == "bmp" && readerFormat != QImage::Format_Invalid) {
        image = QImage(size, readerFormat);
        if (image.isNull()) {
            result.error = QStringLiteral("out of memory");
            return result;
        }
        image.fill(0);
    }
    if (!reader.read(&image) || image.isNull()) {
        result.error = reader.errorString();
        if (result.error.isEmpty()) result.error = QStringLiteral("cannot decode the picture");
        return result;
    }
    if (format == "bmp" && AlphaAllZero(image)) {
        // Many programs write 32-bit BMPs with an alpha mask and never fill that byte in. A
        // picture transparent everywhere would be a blank page; its colours are what was meant.
        image.reinterpretAsFormat(QImage::Format_RGB32);
    }
    result.image = OnWindowColour(image);
    if (result.image.isNull()) {
        result.error = QStringLiteral("out of memory");
        return result;
    }
    result.fullSize = result.image.size();
    result.area = QRectF(QPointF(0, 0), QSizeF(result.fullSize));
    return result;
}

// Whether a file's first bytes are those of its format: the signature every file of the kind
// starts with (an ISO media file's "ftyp" box for HEIC).
bool HeadLooksRight(const QByteArray& head, const QByteArray& format) {
    if (format == "jpg") return head.startsWith("\xFF\xD8");
    if (format == "gif") return head.startsWith("GIF");
    if (format == "bmp") return head.startsWith("BM");
    if (format == "png") return head.startsWith("\x89PNG\r\n\x1A\n");
    if (format == "webp") return head.startsWith("RIFF") && head.mid(8, 4) == "WEBP";
    if (format == "heic") return head.mid(4, 4) == "ftyp";
    return false;
}

}  // namespace

int ExifOrientation(const uchar* data, size_t size) {
    if (size < 14 || std::memcmp(data, "Exif\0\0", 6) != 0) return 1;
    const uchar* tiff = data + 6;
    const size_t n = size - 6;
    bool little;
    if (tiff[0] == 'I' && tiff[1] == 'I') {
        little = true;
    } else if (tiff[0] == 'M' && tiff[1] == 'M') {
        little = false;
    } else {
        return 1;
    }
    if (Read16(tiff + 2, little) != 42) return 1;
    const uint32_t ifd = Read32(tiff + 4, little);
    if (ifd > n || n - ifd < 2) return 1;
    const uint32_t count = Read16(tiff + ifd, little);
    for (uint32_t i = 0; i < count; ++i) {
        const size_t at = size_t(ifd) + 2 + size_t(i) * 12;
        if (at + 12 > n) return 1;
        const uchar* e = tiff + at;
        if (Read16(e, little) == 0x0112 && Read16(e + 2, little) == 3) {
            const uint32_t v = Read16(e + 8, little);
            return (v >= 1 && v <= 8) ? int(v) : 1;
        }
    }
    return 1;
}

DecodedPicture DecodePictureData(const QByteArray& data, const QByteArray& format,
                                 const SizeRequest& minimumSize, qint64 memoryBudget) {
    if (format == "jpg") return DecodeJpeg(data, minimumSize, memoryBudget);
    if (format == "gif" || format == "bmp") {
        // The limits hold for every reader; the plain readers then take the usual files and
        // average them down on the way, Qt's reader the rest.
        const QtPictureHeader header = CheckQtPictureHeader(data, format);
        if (!header.error.isEmpty()) {
            DecodedPicture refused;
            refused.error = header.error;
            return refused;
        }
        std::optional<DecodedPicture> plain =
            format == "gif" ? ReadPlainGif(data, minimumSize) : ReadPlainBmp(data, minimumSize);
        if (plain) {
            // The plain readers hold the file and the averaged picture, three bytes a pixel,
            // then an upright copy and the resampler's work.
            if (plain->ok()) {
                const QImage& image = plain->image;
                const QString refused =
                    OverBudget(data.size() + 3 * image.sizeInBytes() + kJpegSlack, memoryBudget);
                if (!refused.isEmpty()) {
                    DecodedPicture over;
                    over.error = refused;
                    return over;
                }
            }
            return std::move(*plain);
        }
        return DecodeWithQt(data, format, memoryBudget);
    }
    if (format == "png" || format == "webp") return DecodeWithQt(data, format, memoryBudget);
    DecodedPicture result;
    if (format == "heic") {
#ifdef GALVISTA_HEIF
        // libheif holds the file, the decoded planes and the RGB picture; then comes the upright
        // copy and the resampler's work. The size is in the file's item table, read first.
        if (const QSize size = HeicSize(data); !size.isEmpty()) {
            result.error = CheckPictureSides(size.width(), size.height());
            if (result.error.isEmpty())
                result.error =
                    OverBudget(data.size() + qint64(size.width()) * size.height() * 9 + kJpegSlack,
                               memoryBudget);
            if (!result.error.isEmpty()) return result;
        }
        HeicPicture heic = DecodeHeic(data, kMaxPictureSide, kMaxAspectRatio, kMaxPicturePixels);
        result.error = heic.error;
        if (!heic.error.isEmpty()) return result;
        result.image = std::move(heic.image);
        result.iccProfile = std::move(heic.iccProfile);
        result.fullSize = result.image.size();
        result.area = QRectF(QPointF(0, 0), QSizeF(result.fullSize));
#else
        result.error = QStringLiteral("this build reads no HEIC pictures (built without libheif)");
#endif
        return result;
    }
    result.error = QStringLiteral("not a picture format this program reads");
    return result;
}

DecodedPicture DecodePicture(const QString& path, const SizeRequest& minimumSize,
                             qint64 memoryBudget) {
    const QString suffix = DecoderFormat(QFileInfo(path).fileName());
    if (suffix.isEmpty()) {
        DecodedPicture result;
        result.error = QStringLiteral("not a picture format this program reads");
        return result;
    }
    const QByteArray format = suffix.toLatin1();
    DecodedPicture result;
    // The head says what the file is before the rest is read: a file of another kind is refused
    // from it, as the decoder would refuse the whole (it reads no further than the head to know),
    // and one larger than the budget is never read.
    const PictureBytes data = PictureBytes::Read(
        path, &result.error, [&](const QByteArray& head, qint64 fileSize) -> QString {
            if (!HeadLooksRight(head, format)) {
                // HEIC's reader would parse what it is given at length to say the same.
                if (format != "heic") {
                    const DecodedPicture other = DecodePictureData(head, format, {}, memoryBudget);
                    if (!other.error.isEmpty()) return other.error;
                }
                return QStringLiteral("not a %1 file").arg(QString::fromLatin1(format.toUpper()));
            }
            return FileOverBudget(fileSize, memoryBudget);
        });
    if (data.isEmpty()) return result;
    return DecodePictureData(data.view(), format, minimumSize, memoryBudget);
}

DecodedPicture DecodePicture(const QString& path, QSize minimumSize) {
    return DecodePicture(path, [minimumSize](QSize) { return minimumSize; });
}

}  // namespace galvista
