#include "jpeg/JpegScanWalk.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "jpeg/JpegMarkers.h"

namespace galvista {

namespace {

using namespace jpeg_marker;

// libjpeg's limits: tables per kind, components per scan, blocks per MCU, arithmetic
// conditioning tables.
constexpr int kHuffTables = 4;
constexpr int kQuantTables = 4;
constexpr int kMaxScanComponents = 4;
constexpr int kMaxBlocksInMcu = 10;
constexpr int kArithTables = 16;

struct HuffTable {
    bool present = false;
    std::array<unsigned char, 17> bits{};
    std::array<unsigned char, 256> values{};
};

HuffTable Copy(const JHUFF_TBL* table) {
    HuffTable t;
    if (!table) return t;
    t.present = true;
    std::copy(std::begin(table->bits), std::end(table->bits), t.bits.begin());
    std::copy(std::begin(table->huffval), std::end(table->huffval), t.values.begin());
    return t;
}

// Whether libjpeg can build its decoding table from a Huffman table: no more than 256 codes,
// none that overflows its length's code space, and a DC table's symbols no larger than 15.
bool Usable(const HuffTable& t, bool dc) {
    if (!t.present) return false;
    int symbols = 0;
    for (int l = 1; l <= 16; ++l) symbols += t.bits[size_t(l)];
    if (symbols > 256) return false;
    long code = 0;
    int left = symbols;
    int length = 1;
    while (length <= 16 && t.bits[size_t(length)] == 0) ++length;
    for (; left > 0 && length <= 16; ++length) {
        code += t.bits[size_t(length)];
        left -= t.bits[size_t(length)];
        if (code >= (1L << length)) return false;
        code <<= 1;
    }
    if (dc) {
        for (int i = 0; i < symbols; ++i)
            if (t.values[size_t(i)] > 15) return false;
    }
    return true;
}

// Reads bits of entropy-coded data as libjpeg does: 0xFF 0x00 is a data byte 0xFF, fill bytes
// before a marker are passed over, and a marker ends the data; asking for a bit beyond it is
// the damage libjpeg reports as "hit marker". Returns -1 then, or at the end of the file. Bytes
// are taken ahead of need into a word of bits (never past a marker), so that a code can be
// looked up in a table rather than read bit by bit.
class BitReader {
  public:
    BitReader(const unsigned char* d, size_t n, size_t pos) : d_(d), n_(n), pos_(pos) {}

    // Makes at least `want` bits (at most 56) ready, fewer only where a marker or the end of the
    // file comes first.
    void Ready(int want) {
        while (count_ < want && Fill()) {
        }
    }
    int ready() const { return count_; }
    // The next n bits (n <= ready()), left in place.
    int Peek(int n) const { return int((word_ >> (count_ - n)) & ((uint64_t(1) << n) - 1)); }
    void Drop(int n) { count_ -= n; }

    int Bit() {
        if (count_ == 0 && !Fill()) return -1;
        --count_;
        return int((word_ >> count_) & 1);
    }
    int Bits(int n) {
        Ready(n);
        if (count_ < n) return -1;
        const int v = Peek(n);
        Drop(n);
        return v;
    }
    // At a restart: the bits left (whole bytes taken ahead too, as libjpeg drops its own) are
    // dropped, and the next marker must be `expected`. Junk before it is passed over as libjpeg
    // does.
    bool Restart(int expected) {
        count_ = 0;
        if (marker_ == 0) FindMarker();
        if (marker_ != expected) return false;
        marker_ = 0;
        return true;
    }
    bool cut() const { return cut_; }
    // Where the walk goes on after the scan: the marker read already (0 if none) and the
    // position after it, or of the next byte not taken (bytes taken ahead hold no marker).
    int marker() const { return marker_; }
    size_t pos() const { return pos_; }

  private:
    // Appends the next data byte to the word; false at a marker or the end of the file.
    bool Fill() {
        if (marker_ != 0) return false;
        if (pos_ >= n_) {
            cut_ = true;
            return false;
        }
        unsigned char c = d_[pos_++];
        if (c == kFill) {
            do {
                if (pos_ >= n_) {
                    cut_ = true;
                    return false;
                }
                c = d_[pos_++];
            } while (c == kFill);
            if (c != 0) {
                marker_ = c;
                return false;
            }
            c = kFill;
        }
        word_ = word_ << 8 | c;
        count_ += 8;
        return true;
    }
    void FindMarker() {
        for (;;) {
            while (pos_ < n_ && d_[pos_] != kFill) ++pos_;
            while (pos_ < n_ && d_[pos_] == kFill) ++pos_;
            if (pos_ >= n_) {
                cut_ = true;
                return;
            }
            const unsigned char c = d_[pos_++];
            if (c != 0) {
                marker_ = c;
                return;
            }
        }
    }

    const unsigned char* d_;
    size_t n_;
    size_t pos_;
    uint64_t word_ = 0;  // the last count_ bits are the ones not yet read
    int count_ = 0;
    int marker_ = 0;
    bool cut_ = false;
};

// A Huffman table made ready for decoding: codes of up to kLookBits bits are found in one look
// at the next bits, longer ones (and the last bits of the data) bit by bit, as libjpeg's slow
// path does.
struct HuffDecoder {
    static constexpr int kLookBits = 9;
    std::array<long, 18> maxCode{};
    std::array<int, 17> offset{};  // index of a length's first code in the values
    // By the next kLookBits bits: the code's length << 8 | its symbol, 0 for a longer code.
    std::array<uint16_t, 1 << kLookBits> look{};
    const HuffTable* table = nullptr;

    explicit HuffDecoder(const HuffTable& t) : table(&t) {
        int p = 0;
        long code = 0;
        for (int l = 1; l <= 16; ++l) {
            const int count = t.bits[size_t(l)];
            if (count) {
                offset[size_t(l)] = p - int(code);
                if (l <= kLookBits) {
                    for (int i = 0; i < count; ++i) {
                        const long first = (code + i) << (kLookBits - l);
                        const long last = first + (1L << (kLookBits - l));
                        const auto entry = uint16_t(l << 8 | t.values[size_t(p + i)]);
                        for (long k = first; k < last; ++k) look[size_t(k)] = entry;
                    }
                }
                p += count;
                code += count;
                maxCode[size_t(l)] = code - 1;
            } else {
                maxCode[size_t(l)] = -1;
            }
            code <<= 1;
        }
        maxCode[17] = 0xFFFFF;  // ends the search
    }
    // The symbol, -1 when the data ends first, -2 for a code the table lacks.
    int Decode(BitReader& in) const {
        in.Ready(kLookBits);
        if (in.ready() >= kLookBits) {
            const unsigned entry = look[size_t(in.Peek(kLookBits))];
            if (entry) {
                in.Drop(int(entry >> 8));
                return int(entry & 0xFF);
            }
        }
        long code = in.Bit();
        if (code < 0) return -1;
        int l = 1;
        while (code > maxCode[size_t(l)]) {
            const int b = in.Bit();
            if (b < 0) return -1;
            code = (code << 1) | b;
            ++l;
        }
        if (l > 16) return -2;
        return table->values[size_t(offset[size_t(l)] + int(code))];
    }
};

class Walk {
  public:
    // After an early stop of libjpeg's own decode: the progression as it left it.
    Walk(const jpeg_decompress_struct& cinfo, const unsigned char* data, size_t size,
         ScanBudget& work, DcRefinement* refine)
        : cinfo_(cinfo), d_(data), n_(size), work_(work), refine_(refine) {
        restartInterval_ = int(cinfo.restart_interval);
        bits_.resize(size_t(cinfo.num_components));
        for (int c = 0; c < cinfo.num_components; ++c)
            std::copy(cinfo.coef_bits[c], cinfo.coef_bits[c] + 64, bits_[size_t(c)].begin());
        for (int i = 0; i < kHuffTables; ++i) {
            dc_[size_t(i)] = Copy(cinfo.dc_huff_tbl_ptrs[i]);
            ac_[size_t(i)] = Copy(cinfo.ac_huff_tbl_ptrs[i]);
        }
    }
    // From the header on, decoding the DC scans until every DC is known but for its last bit.
    Walk(const jpeg_decompress_struct& cinfo, const unsigned char* data, size_t size,
         ScanBudget& work, ProgressiveDc& dc, DcRefinement& refine)
        : cinfo_(cinfo), d_(data), n_(size), work_(work), refine_(&refine), dcOut_(&dc) {
        bits_.resize(size_t(cinfo.num_components));
        for (auto& b : bits_) b.fill(-1);
        for (int i = 0; i < kHuffTables; ++i) {
            dc_[size_t(i)] = Copy(cinfo.dc_huff_tbl_ptrs[i]);
            ac_[size_t(i)] = Copy(cinfo.ac_huff_tbl_ptrs[i]);
        }
        restartInterval_ = int(cinfo.restart_interval);
        dc.planes.assign(size_t(cinfo.num_components), {});
        dc.unknownBits.assign(size_t(cinfo.num_components), -1);
        for (int c = 0; c < cinfo.num_components; ++c) {
            const jpeg_component_info& comp = cinfo.comp_info[c];
            dc.planes[size_t(c)].assign(size_t(comp.width_in_blocks) * comp.height_in_blocks, 0);
        }
    }

    std::string Run(size_t pos, int marker) {
        for (;;) {
            while (marker == 0) {
                // Entropy-coded data, or junk between segments: stuffed zero bytes and restart
                // markers are passed over as libjpeg does, fill bytes before a marker too.
                if (pos + 1 >= n_) return Cut();
                if (d_[pos] != kFill) {
                    pos = NextFF(pos);
                    continue;
                }
                const unsigned char m = d_[pos + 1];
                if (m == 0x00 || IsRestartMarker(m)) {  // 0xFF 0x00 is a data byte 0xFF
                    pos += 2;
                } else if (m == kFill) {
                    ++pos;
                } else {
                    marker = m;
                    pos += 2;
                }
            }
            if (marker == kEOI) {
                // A file whose DC is never complete is left to libjpeg.
                if (decoding()) dcOut_->unsupported = true;
                return {};
            }
            if (marker == kTEM || IsRestartMarker(marker)) {
                marker = 0;
                continue;
            }
            // libjpeg takes JPG for a frame header of a kind it does not support.
            if (marker == kSOI || IsFrameMarker(marker) || marker == kJPG) {
                return "damaged: a second picture header inside the picture";
            }
            const bool variable = marker == kDNL || IsApplicationMarker(marker);
            const bool known = variable || marker == kDHT || marker == kDAC || marker == kSOS ||
                               marker == kDQT || marker == kDRI;
            if (!known) return "damaged: an unknown marker inside the picture";
            if (pos + 2 > n_) return Cut();
            const size_t length = size_t(d_[pos]) << 8 | d_[pos + 1];
            if (variable && length < 2) {
                // libjpeg skips what a length below 2 leaves to skip: nothing.
                pos += 2;
                marker = 0;
                continue;
            }
            if (length < 2) return "damaged: a marker is malformed";
            if (pos + length > n_) return Cut();
            const unsigned char* body = d_ + pos + 2;
            const size_t bodyLength = length - 2;
            std::string why;
            switch (marker) {
                case kDHT:
                    why = HuffmanTables(body, bodyLength);
                    break;
                case kDAC:
                    why = Conditioning(body, bodyLength);
                    break;
                case kSOS:
                    why = Scan(body, bodyLength);
                    break;
                case kDQT:
                    why = QuantTables(body, bodyLength);
                    // A table replaced before a component's first scan would change its DC.
                    if (decoding()) dcOut_->unsupported = true;
                    break;
                case kDRI:
                    if (length != 4)
                        why = "damaged: a restart interval is malformed";
                    else
                        restartInterval_ = int(body[0]) << 8 | body[1];
                    break;
                default:
                    break;
            }
            if (!why.empty()) return why;
            if (decoding() && dcOut_->unsupported) return {};
            pos += length;
            marker = 0;
            if (pendingRefine_) {
                pendingRefine_ = false;
                DecodeDcRefinement(pos);
            }
            if (!pendingDc_ && walkedMcus_ > 0 && restartInterval_ > 0) {
                // A scan walked, not decoded, with restart markers: passed over as libjpeg's
                // decode would resynchronise at each of them.
                const int64_t restarts =
                    (walkedMcus_ + restartInterval_ - 1) / restartInterval_ - 1;
                walkedMcus_ = 0;
                if (!Resynchronise(restarts, pos, marker)) return Cut();
            }
            walkedMcus_ = 0;
            if (pendingDc_) {
                pendingDc_ = false;
                BitReader in(d_, n_, pos);
                why = DecodeDcScan(in);
                if (!why.empty() || dcOut_->unsupported) return why;
                pos = in.pos();
                marker = in.marker();
                if (DcKnown()) {
                    for (size_t c = 0; c < bits_.size(); ++c) dcOut_->unknownBits[c] = bits_[c][0];
                    dcOut_ = nullptr;  // the rest is walked
                }
            }
        }
    }

  private:
    static std::string Cut() { return "Premature end of JPEG file"; }

    std::string HuffmanTables(const unsigned char* p, size_t length) {
        long left = long(length);
        while (left > 16) {
            int index = p[0];
            HuffTable t;
            t.present = true;
            int count = 0;
            for (int i = 1; i <= 16; ++i) {
                t.bits[size_t(i)] = p[i];
                count += p[i];
            }
            p += 17;
            left -= 17;
            if (count > 256 || count > left) return "damaged: a Huffman table is malformed";
            std::copy(p, p + count, t.values.begin());
            p += count;
            left -= count;
            const bool ac = index & 0x10;
            if (ac) index -= 0x10;
            if (index >= kHuffTables) return "damaged: a Huffman table is malformed";
            (ac ? ac_ : dc_)[size_t(index)] = t;
        }
        if (left != 0) return "damaged: a Huffman table is malformed";
        return {};
    }

    static std::string QuantTables(const unsigned char* p, size_t length) {
        long left = long(length);
        while (left > 0) {
            const int precision = p[0] >> 4, index = p[0] & 15;
            if (index >= kQuantTables) return "damaged: a quantisation table is malformed";
            const long entries = precision ? 128 : 64;
            if (left < 1 + entries) return "damaged: a quantisation table is malformed";
            p += 1 + entries;
            left -= 1 + entries;
        }
        return {};
    }

    static std::string Conditioning(const unsigned char* p, size_t length) {
        if (length % 2 != 0) return "damaged: a conditioning table is malformed";
        for (size_t i = 0; i < length; i += 2) {
            const int index = p[i], value = p[i + 1];
            if (index >= 2 * kArithTables) return "damaged: a conditioning table is malformed";
            if (index < kArithTables && (value & 15) > (value >> 4))
                return "damaged: a conditioning table is malformed";
        }
        return {};
    }

    std::string Scan(const unsigned char* p, size_t length) {
        if (length < 1) return "damaged: a scan header is malformed";
        const int count = p[0];
        if (count < 1 || count > kMaxScanComponents || length != size_t(4 + 2 * count))
            return "damaged: a scan header is malformed";
        // As libjpeg matches them: each named component once, in the picture's order.
        int index[kMaxScanComponents] = {};
        int dcTable[kMaxScanComponents] = {}, acTable[kMaxScanComponents] = {};
        bool taken[kMaxScanComponents] = {};
        const int candidates = std::min(cinfo_.num_components, kMaxScanComponents);
        for (int i = 0; i < count; ++i) {
            const int id = p[1 + 2 * i];
            int found = -1;
            for (int c = 0; c < candidates && found < 0; ++c) {
                if (cinfo_.comp_info[c].component_id == id && !taken[c]) found = c;
            }
            if (found < 0) return "damaged: a scan names a component the picture lacks";
            taken[i] = true;
            index[i] = found;
            dcTable[i] = p[2 + 2 * i] >> 4;
            acTable[i] = p[2 + 2 * i] & 15;
        }
        const int ss = p[1 + 2 * count], se = p[2 + 2 * count];
        const int ah = p[3 + 2 * count] >> 4, al = p[3 + 2 * count] & 15;

        int blocksInMcu = 0;
        for (int i = 0; i < count; ++i) {
            const jpeg_component_info& comp = cinfo_.comp_info[index[i]];
            blocksInMcu += comp.h_samp_factor * comp.v_samp_factor;
        }
        if (count > 1 && blocksInMcu > kMaxBlocksInMcu)
            return "damaged: a scan header is malformed";

        const bool dcBand = ss == 0;
        bool bad = dcBand ? se != 0 : (ss > se || se > 63 || count != 1);
        if (ah != 0 && al != ah - 1) bad = true;
        if (al > 13) bad = true;
        if (bad) return "damaged: invalid progressive parameters";
        // A DC refinement to the last bit, while walking with somewhere to put it.
        const bool refinement = !decoding() && refine_ && dcBand && ah == 1 && al == 0;
        for (int i = 0; i < count; ++i) {
            std::array<int, 64>& known = bits_[size_t(index[i])];
            if (!dcBand && known[0] < 0) return "damaged: a scan out of the progression's order";
            for (int k = ss; k <= se; ++k) {
                if (ah != std::max(known[size_t(k)], 0))
                    return "damaged: a scan out of the progression's order";
                known[size_t(k)] = al;
            }
        }
        for (int i = 0; i < count; ++i) {
            if (dcBand && ah != 0) continue;  // a DC refinement needs no table
            const int t = dcBand ? dcTable[i] : acTable[i];
            if (t >= kHuffTables || !Usable((dcBand ? dc_ : ac_)[size_t(t)], dcBand))
                return "damaged: a scan's Huffman table is missing or invalid";
        }

        int64_t blocks = 0;
        if (count == 1) {
            const jpeg_component_info& comp = cinfo_.comp_info[index[0]];
            blocks = int64_t(comp.width_in_blocks) * comp.height_in_blocks;
        } else {
            const int64_t across =
                (int64_t(cinfo_.image_width) + 8 * cinfo_.max_h_samp_factor - 1) /
                (8 * cinfo_.max_h_samp_factor);
            const int64_t down = (int64_t(cinfo_.image_height) + 8 * cinfo_.max_v_samp_factor - 1) /
                                 (8 * cinfo_.max_v_samp_factor);
            blocks = across * down * blocksInMcu;
        }
        work_.blocksDecoded += blocks;
        if (work_.blocksDecoded > work_.budget)
            return "damaged: its scans are more work than a picture of this size needs";
        walkedMcus_ = count == 1 ? blocks : blocks / std::max(1, blocksInMcu);
        if (refinement) {
            pendingRefine_ = true;
            scanCount_ = count;
            std::copy(index, index + count, scanIndex_);
        }
        if (decoding()) {
            // Only first DC scans come before the DC is known in any usual script.
            if (!dcBand || ah != 0) {
                dcOut_->unsupported = true;
                return {};
            }
            pendingDc_ = true;
            scanCount_ = count;
            for (int i = 0; i < count; ++i) {
                scanIndex_[i] = index[i];
                scanTable_[i] = dcTable[i];
            }
            scanAl_ = al;
        }
        return {};
    }

    bool decoding() const { return dcOut_ != nullptr; }

    // The position of the next 0xFF from pos on, short of the file's last byte (which cannot
    // begin a marker); that last byte's position when there is none.
    size_t NextFF(size_t pos) const {
        const void* ff = std::memchr(d_ + pos, kFill, n_ - 1 - pos);
        return ff ? size_t(static_cast<const unsigned char*>(ff) - d_) : n_ - 1;
    }

    // The next marker from pos (stuffed zeros and fill bytes passed over): its code, pos moved
    // past it; 0 when the file ends first.
    int NextMarker(size_t& pos) const {
        while (pos + 1 < n_) {
            if (d_[pos] != 0xFF) {
                pos = NextFF(pos);
                continue;
            }
            if (d_[pos + 1] == 0x00) {  // a stuffed data byte
                pos += 2;
                continue;
            }
            if (d_[pos + 1] == 0xFF) {
                ++pos;
                continue;
            }
            pos += 2;
            return d_[pos - 1];
        }
        return 0;
    }

    // The markers of a walked scan's data as libjpeg's decode meets them at each of its
    // `restarts` restart points (jpeg_resync_to_restart): the expected restart marker is taken,
    // anything not a marker at all passed over, a restart marker behind passed over, one just
    // ahead or any other marker left for later. On return `marker` is the marker left unread (0
    // for none) and pos where the walk goes on. False when the file ends first.
    bool Resynchronise(int64_t restarts, size_t& pos, int& marker) const {
        int pending = 0;
        for (int64_t k = 0; k < restarts; ++k) {
            const int desired = int(k & 7);
            int m = pending ? pending : NextMarker(pos);
            pending = 0;
            for (;;) {
                if (m == 0) return false;
                if (m < kSOF0) {  // not a marker libjpeg knows: look further
                    m = NextMarker(pos);
                    continue;
                }
                if (!IsRestartMarker(m)) {  // a real marker: every later restart finds it too
                    pending = m;
                    break;
                }
                const int n = m - kRST0;
                if (n == ((desired + 1) & 7) || n == ((desired + 2) & 7)) {
                    pending = m;  // ahead: the next restart takes it
                    break;
                }
                if (n == ((desired - 1) & 7) || n == ((desired - 2) & 7)) {
                    m = NextMarker(pos);  // behind: look further
                    continue;
                }
                break;  // this one, or too far off to tell: taken
            }
        }
        marker = pending;
        return true;
    }

    bool DcKnown() const {
        for (const auto& b : bits_)
            if (b[0] < 0 || b[0] > 1) return false;
        return true;
    }

    // The MCUs of the scan just read across and down: whole MCUs of the picture when it
    // interleaves components, else the blocks of its one component.
    std::pair<int64_t, int64_t> ScanMcus() const {
        if (scanCount_ > 1) {
            return {(int64_t(cinfo_.image_width) + 8 * cinfo_.max_h_samp_factor - 1) /
                        (8 * cinfo_.max_h_samp_factor),
                    (int64_t(cinfo_.image_height) + 8 * cinfo_.max_v_samp_factor - 1) /
                        (8 * cinfo_.max_v_samp_factor)};
        }
        const jpeg_component_info& comp = cinfo_.comp_info[scanIndex_[0]];
        return {comp.width_in_blocks, comp.height_in_blocks};
    }

    // Decodes a DC refinement scan whose data starts at `from` into refine_: one bit a block,
    // uncoded. Read apart from the walk, which passes over the scan as it would any other; a
    // scan whose data ends early or whose restart markers are out of turn is left out.
    void DecodeDcRefinement(size_t from) {
        std::vector<std::vector<uint8_t>> bits(static_cast<size_t>(scanCount_));
        for (int i = 0; i < scanCount_; ++i) {
            const jpeg_component_info& comp = cinfo_.comp_info[scanIndex_[i]];
            bits[size_t(i)].assign(size_t(comp.width_in_blocks) * comp.height_in_blocks, 0);
        }
        BitReader in(d_, n_, from);
        const char* stopped = WalkScanBlocks(
            in,
            [&](int i, int64_t bx, int64_t by) -> const char* {
                const int bit = in.Bit();
                if (bit < 0) return "the scan's data ended";
                const jpeg_component_info& comp = cinfo_.comp_info[scanIndex_[i]];
                if (bx < comp.width_in_blocks && by < comp.height_in_blocks)
                    bits[size_t(i)][size_t(by * comp.width_in_blocks + bx)] = uint8_t(bit);
                return nullptr;
            },
            [] {});
        if (stopped) return;
        if (refine_->bits.size() < size_t(cinfo_.num_components))
            refine_->bits.resize(size_t(cinfo_.num_components));
        for (int i = 0; i < scanCount_; ++i)
            refine_->bits[size_t(scanIndex_[i])] = std::move(bits[size_t(i)]);
    }

    // Decodes a first DC scan into the planes, checking its data as libjpeg does: a code the
    // table lacks, data ending before the scan's blocks do, restart markers out of turn, and a
    // DC beyond what an int holds are damage.
    std::string DecodeDcScan(BitReader& in) {
        std::vector<HuffDecoder> decoders;
        decoders.reserve(size_t(scanCount_));
        for (int i = 0; i < scanCount_; ++i) decoders.emplace_back(dc_[size_t(scanTable_[i])]);
        int64_t last[kMaxScanComponents] = {};
        auto ended = [&in] {
            return in.cut() ? "Premature end of JPEG file"
                            : "Corrupt JPEG data: premature end of data segment";
        };
        // Null when the block is read, else the reason.
        auto decodeBlock = [&](int i, int64_t bx, int64_t by) -> const char* {
            const int s = decoders[size_t(i)].Decode(in);
            if (s == -2) return "Corrupt JPEG data: bad Huffman code";
            if (s < 0) return ended();
            int diff = 0;
            if (s) {
                const int r = in.Bits(s);
                if (r < 0) return ended();
                diff = r < (1 << (s - 1)) ? r - (1 << s) + 1 : r;
            }
            last[i] += diff;
            if (last[i] > INT32_MAX || last[i] < INT32_MIN)
                return "damaged: a DC coefficient out of range";
            const jpeg_component_info& comp = cinfo_.comp_info[scanIndex_[i]];
            if (bx < comp.width_in_blocks && by < comp.height_in_blocks) {
                const int value = int(uint32_t(int32_t(last[i])) << scanAl_);
                dcOut_->planes[size_t(scanIndex_[i])][size_t(by * comp.width_in_blocks + bx)] =
                    int16_t(value);
            }
            return nullptr;
        };
        const char* stopped = WalkScanBlocks(in, decodeBlock, [&last] {
            for (int64_t& l : last) l = 0;
        });
        if (stopped == kRestartOutOfTurn) {
            return in.cut() ? "Premature end of JPEG file"
                            : "Corrupt JPEG data: restart markers out of turn";
        }
        return stopped ? stopped : std::string();
    }

    // Why WalkScanBlocks stopped at a restart marker: it was missing or out of turn.
    static constexpr const char* kRestartOutOfTurn = "restart marker out of turn";

    // Goes through the blocks of the scan in their order, MCU by MCU, taking the restart markers in
    // turn: `block(i, bx, by)` reads the block at (bx, by) of the scan's i-th component (beyond
    // the component's edge in a partial MCU) and returns null, or why the scan stops there;
    // `restarted()` is told of every restart marker passed. Returns null, or why it stopped
    // (kRestartOutOfTurn at a restart marker).
    template <typename Block, typename Restarted>
    const char* WalkScanBlocks(BitReader& in, Block&& block, Restarted&& restarted) const {
        const bool interleaved = scanCount_ > 1;
        const auto [across, down] = ScanMcus();
        int nextRestart = 0, toGo = restartInterval_;
        for (int64_t my = 0; my < down; ++my) {
            for (int64_t mx = 0; mx < across; ++mx) {
                if (restartInterval_) {
                    if (toGo == 0) {
                        if (!in.Restart(kRST0 + nextRestart)) return kRestartOutOfTurn;
                        nextRestart = (nextRestart + 1) & 7;
                        restarted();
                        toGo = restartInterval_;
                    }
                    --toGo;
                }
                for (int i = 0; i < scanCount_; ++i) {
                    const jpeg_component_info& comp = cinfo_.comp_info[scanIndex_[i]];
                    const int h = interleaved ? comp.h_samp_factor : 1;
                    const int v = interleaved ? comp.v_samp_factor : 1;
                    for (int y = 0; y < v; ++y) {
                        for (int x = 0; x < h; ++x) {
                            if (const char* why = block(i, mx * h + x, my * v + y)) return why;
                        }
                    }
                }
            }
        }
        return nullptr;
    }

    const jpeg_decompress_struct& cinfo_;
    const unsigned char* d_;
    size_t n_;
    ScanBudget& work_;
    DcRefinement* refine_ = nullptr;  // where a DC refinement scan walked goes, if anywhere
    bool pendingRefine_ = false;
    std::vector<std::array<int, 64>> bits_;
    std::array<HuffTable, kHuffTables> dc_, ac_;
    int restartInterval_ = 0;
    int64_t walkedMcus_ = 0;  // the MCUs of the scan just read, when it is walked
    // While the DC is decoded: where it goes, and the scan whose data comes next.
    ProgressiveDc* dcOut_ = nullptr;
    bool pendingDc_ = false;
    int scanCount_ = 0;
    int scanIndex_[kMaxScanComponents] = {};
    int scanTable_[kMaxScanComponents] = {};
    int scanAl_ = 0;
};

}  // namespace

std::string WalkRestOfJpeg(const jpeg_decompress_struct& cinfo, const unsigned char* data,
                           size_t size, size_t pos, int marker, ScanBudget& work,
                           DcRefinement* refine) {
    return Walk(cinfo, data, size, work, refine).Run(pos, marker);
}

namespace {

// The blocks a scan of the components listed (indices into comp_info) covers: one component
// alone is coded block by block, several in whole MCUs.
int64_t ScanBlocks(const jpeg_decompress_struct& cinfo, const int* components, int count) {
    if (count == 1) {
        const jpeg_component_info& c = cinfo.comp_info[components[0]];
        return int64_t(c.width_in_blocks) * c.height_in_blocks;
    }
    const int64_t mcuAcross = (int64_t(cinfo.image_width) + 8 * cinfo.max_h_samp_factor - 1) /
                              (8 * cinfo.max_h_samp_factor);
    const int64_t mcuDown = (int64_t(cinfo.image_height) + 8 * cinfo.max_v_samp_factor - 1) /
                            (8 * cinfo.max_v_samp_factor);
    int64_t perMcu = 0;
    for (int i = 0; i < count; ++i) {
        const jpeg_component_info& c = cinfo.comp_info[components[i]];
        perMcu += int64_t(c.h_samp_factor) * c.v_samp_factor;
    }
    return mcuAcross * mcuDown * perMcu;
}

}  // namespace

ScansAhead ScanBlocksAhead(const jpeg_decompress_struct& cinfo, const unsigned char* data,
                           size_t size) {
    int first[kMaxScanComponents] = {};
    const int firstCount = std::min(cinfo.comps_in_scan, kMaxScanComponents);
    for (int i = 0; i < firstCount; ++i) first[i] = cinfo.cur_comp_info[i]->component_index;
    ScansAhead ahead;
    ahead.blocks = ScanBlocks(cinfo, first, firstCount);
    ahead.scans = 1;
    size_t pos = size_t(cinfo.src->next_input_byte - data);
    while (pos < size) {
        // The entropy-coded data: up to the next marker that is not a restart or a stuffed 0.
        const void* ff = std::memchr(data + pos, kFill, size - pos);
        if (!ff) break;
        pos = size_t(static_cast<const unsigned char*>(ff) - data) + 1;
        while (pos < size && data[pos] == kFill) ++pos;
        if (pos >= size) break;
        const int marker = data[pos++];
        if (marker == 0 || IsRestartMarker(marker)) continue;
        if (marker == kEOI || pos + 2 > size) break;
        const size_t length = size_t(data[pos]) << 8 | data[pos + 1];
        if (marker == kSOS && pos + 3 <= size && length >= 3) {
            const int count = data[pos + 2];
            int components[kMaxScanComponents] = {};
            int found = 0;
            for (int i = 0; i < count && i < kMaxScanComponents && pos + 4 + 2 * size_t(i) <= size;
                 ++i) {
                const int id = data[pos + 3 + 2 * size_t(i)];
                for (int c = 0; c < cinfo.num_components; ++c) {
                    if (cinfo.comp_info[c].component_id == id) {
                        components[found++] = c;
                        break;
                    }
                }
            }
            if (found > 0) {
                ahead.blocks += ScanBlocks(cinfo, components, found);
                ++ahead.scans;
            }
        }
        pos += length;
    }
    return ahead;
}

bool MarkerEndsScanData(const unsigned char* data, size_t size, size_t codeAt,
                        SegmentCursor& cursor) {
    if (codeAt < cursor.pos) cursor = SegmentCursor();
    size_t pos = cursor.pos;
    bool inScanData = cursor.inScanData;
    while (pos < size) {
        // Where this marker's walk starts: a later question about a marker further on goes on
        // from here.
        cursor = SegmentCursor{pos, inScanData};
        // Junk before a marker, then fill bytes; in scan data, stuffed zeros too.
        const void* ff = std::memchr(data + pos, kFill, size - pos);
        if (!ff) return false;
        pos = size_t(static_cast<const unsigned char*>(ff) - data) + 1;
        while (pos < size && data[pos] == kFill) ++pos;
        if (pos >= size) return false;
        const size_t at = pos;
        const int marker = data[pos++];
        if (marker == 0) continue;
        if (IsRestartMarker(marker)) {
            if (at == codeAt) return inScanData;
            continue;
        }
        if (at == codeAt) return inScanData;
        if (at > codeAt || marker == kEOI) return false;
        inScanData = false;
        if (marker == kSOI || marker == kTEM) continue;
        if (pos + 2 > size) return false;
        pos += size_t(data[pos]) << 8 | data[pos + 1];
        inScanData = marker == kSOS;
    }
    return false;
}

std::string ReadProgressiveDc(const jpeg_decompress_struct& cinfo, const unsigned char* data,
                              size_t size, ScanBudget& work, ProgressiveDc& dc) {
    dc = ProgressiveDc();
    // A component whose quantisation table is not in the header: left to libjpeg.
    for (int c = 0; c < cinfo.num_components; ++c) {
        const int q = cinfo.comp_info[c].quant_tbl_no;
        if (q < 0 || q >= kQuantTables || !cinfo.quant_tbl_ptrs[q]) dc.unsupported = true;
    }
    if (cinfo.arith_code || !cinfo.progressive_mode || dc.unsupported) {
        dc.unsupported = true;
        return {};
    }
    // jpeg_read_header stops just after the first scan's header: the walk starts at it.
    const size_t after = size_t(cinfo.src->next_input_byte - data);
    const size_t header = 2 + 6 + 2 * size_t(cinfo.comps_in_scan);
    if (after < header || data[after - header] != jpeg_marker::kFill ||
        data[after - header + 1] != jpeg_marker::kSOS) {
        dc.unsupported = true;
        return {};
    }
    DcRefinement refine;
    std::string why = Walk(cinfo, data, size, work, dc, refine).Run(after - header, 0);
    if (dc.unsupported) return {};
    for (size_t c = 0; c < refine.bits.size() && c < dc.planes.size(); ++c) {
        const std::vector<uint8_t>& bits = refine.bits[c];
        if (bits.empty() || dc.unknownBits[c] != 1) continue;
        std::vector<int16_t>& plane = dc.planes[c];
        for (size_t i = 0; i < plane.size() && i < bits.size(); ++i)
            plane[i] = int16_t(plane[i] | bits[i]);
        dc.unknownBits[c] = 0;
    }
    return why;
}

}  // namespace galvista
