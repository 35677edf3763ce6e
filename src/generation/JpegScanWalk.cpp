/*
 * Checks the rest of a JPEG stream, from a given position and marker on, without decoding its
 * pixels, and returns why the picture is damaged or an empty string. WalkRestOfJpeg builds a Walk
 * from libjpeg's state after its header read: the components, their per-coefficient progression
 * bits and the Huffman tables so far. Run steps from segment to segment. DHT segments replace the
 * tracked tables, and each scan header is checked against the components, the progression so far
 * and the tables. Each scan's block count is then charged to the caller's ScanBudget.
 */
#include "generation/JpegScanWalk.h"

#include <algorithm>
#include <array>
#include <vector>

namespace galvista {

namespace {

// libjpeg's limits: tables per kind, components per scan, blocks per MCU, arithmetic
// conditioning tables.
constexpr int kHuffTables = 4;
constexpr int kQuantTables = 4;
constexpr int kMaxScanComponents = 4;
constexpr int kMaxBlocksInMcu = 10;
constexpr int kArithTables = 16;

// bits[0] is unused and bits[1..16] count the codes of each length, as in libjpeg's own table. A
// table that is not present means its slot was never defined.
struct HuffTable {
    bool present = false;
    std::array<unsigned char, 17> bits{};
    std::array<unsigned char, 256> values{};
};

// A null libjpeg slot gives an absent table, so a scan that names it is refused later.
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
    // Codes are counted canonically: at each length the count is doubled for the next one. With
    // one code of length 1 and one of length 2, code is 1 (below 2), then 2 + 1 = 3 (below 4), so
    // the table is usable. Two codes of length 1 make 2, which fills that length, so the table is
    // refused.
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

// Each Walk is built and Run once. It keeps references to cinfo, the data and the budget, so all
// three must outlive it.
class Walk {
  public:
    Walk(const jpeg_decompress_struct& cinfo, const unsigned char* data, size_t size,
         ScanBudget& work)
        : cinfo_(cinfo), d_(data), n_(size), work_(work) {
        // Reads 64 entries of each component's coef_bits, so they must exist. A negative entry
        // marks a coefficient no scan has coded yet. Only this copy is updated.
        bits_.resize(size_t(cinfo.num_components));
        for (int c = 0; c < cinfo.num_components; ++c)
            std::copy(cinfo.coef_bits[c], cinfo.coef_bits[c] + 64, bits_[size_t(c)].begin());
        // Tables start as libjpeg left them after the header; DHT segments in the rest override
        // them.
        for (int i = 0; i < kHuffTables; ++i) {
            dc_[size_t(i)] = Copy(cinfo.dc_huff_tbl_ptrs[i]);
            ac_[size_t(i)] = Copy(cinfo.ac_huff_tbl_ptrs[i]);
        }
    }

    // With marker 0, pos is where to search for the next marker. Otherwise pos is just past that
    // marker's two bytes.
    std::string Run(size_t pos, int marker) {
        for (;;) {
            while (marker == 0) {
                // Entropy-coded data, or junk between segments: stuffed zero bytes and restart
                // markers are passed over as libjpeg does, fill bytes before a marker too.
                if (pos + 1 >= n_) return Cut();
                if (d_[pos] != 0xFF) {
                    ++pos;
                    continue;
                }
                const unsigned char m = d_[pos + 1];
                if (m == 0x00 || (m >= 0xD0 && m <= 0xD7)) {
                    pos += 2;
                } else if (m == 0xFF) {
                    ++pos;
                } else {
                    marker = m;
                    pos += 2;
                }
            }
            // The end-of-image marker ends the walk with no damage; bytes after it are not
            // examined.
            if (marker == 0xD9) return {};
            // The TEM and restart markers carry no length, so the search for the next marker
            // resumes.
            if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
                marker = 0;
                continue;
            }
            if (marker == 0xD8 ||
                (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xCC)) {
                return "damaged: a second picture header inside the picture";
            }
            // APPn, COM and 0xDC segments are passed over by length alone.
            const bool variable =
                marker == 0xDC || marker == 0xFE || (marker >= 0xE0 && marker <= 0xEF);
            const bool known = variable || marker == 0xC4 || marker == 0xCC || marker == 0xDA ||
                               marker == 0xDB || marker == 0xDD;
            if (!known) return "damaged: an unknown marker inside the picture";
            if (pos + 2 > n_) return Cut();
            // The length is big-endian and counts its own two bytes. For a length of 10, the body
            // is 8 bytes and the next search starts at pos + 10.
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
                case 0xC4:
                    why = HuffmanTables(body, bodyLength);
                    break;
                case 0xCC:
                    why = Conditioning(body, bodyLength);
                    break;
                case 0xDA:
                    why = Scan(body, bodyLength);
                    break;
                case 0xDB:
                    why = QuantTables(body, bodyLength);
                    break;
                case 0xDD:
                    // A DRI body is one two-byte interval.
                    if (length != 4) why = "damaged: a restart interval is malformed";
                    break;
                default:
                    break;
            }
            if (!why.empty()) return why;
            pos += length;
            marker = 0;
        }
    }

  private:
    // Given for any stream that ends before a marker or segment is whole.
    static std::string Cut() { return "Premature end of JPEG file"; }

    // Each table needs an index byte and 16 counts, so 16 or fewer bytes cannot start one and any
    // such leftover is refused. A table replaces the one in its slot, so later scans are checked
    // against the latest definition.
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
            // The 0x10 bit selects the AC class: 0x11 is AC table 1, while 0x05 is refused.
            const bool ac = index & 0x10;
            if (ac) index -= 0x10;
            if (index >= kHuffTables) return "damaged: a Huffman table is malformed";
            (ac ? ac_ : dc_)[size_t(index)] = t;
        }
        if (left != 0) return "damaged: a Huffman table is malformed";
        return {};
    }

    // The tables are only checked for size. A nonzero precision nibble means 16-bit entries: 129
    // bytes per table, against 65.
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

    // The body is made of index/value pairs. Indexes below 16 are DC conditioning, whose low
    // nibble (lower bound) must not exceed the high nibble (upper bound). Indexes 16 to 31 are AC
    // conditioning, with any value.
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

    // The layout is a count, then an id and table byte per component, then Ss, Se and a byte
    // holding Ah and Al. Three components therefore need exactly 10 bytes.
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
            // Picks the first component with that id that is not marked taken.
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

        // Only interleaved scans are bounded. In 4:2:0, Y at 2x2 plus Cb and Cr gives 4 + 1 + 1 =
        // 6 blocks.
        int blocksInMcu = 0;
        for (int i = 0; i < count; ++i) {
            const jpeg_component_info& comp = cinfo_.comp_info[index[i]];
            blocksInMcu += comp.h_samp_factor * comp.v_samp_factor;
        }
        if (count > 1 && blocksInMcu > kMaxBlocksInMcu)
            return "damaged: a scan header is malformed";

        // A DC scan must end at coefficient 0. An AC scan must be a single component with Ss <= Se
        // <= 63. A refinement must lower the bit position by exactly one.
        const bool dcBand = ss == 0;
        bool bad = dcBand ? se != 0 : (ss > se || se > 63 || count != 1);
        if (ah != 0 && al != ah - 1) bad = true;
        if (al > 13) bad = true;
        if (bad) return "damaged: invalid progressive parameters";
        // Each coefficient's Ah must equal the Al last recorded for it, with an uncoded
        // coefficient counting as 0. A first pass with Al 2 records 2, and a refinement with Ah 2
        // and Al 1 is accepted. A second first pass would have Ah 0 against 2 and is refused. AC
        // scans also need the DC coefficient begun.
        for (int i = 0; i < count; ++i) {
            std::array<int, 64>& known = bits_[size_t(index[i])];
            if (!dcBand && known[0] < 0) return "damaged: a scan out of the progression's order";
            for (int k = ss; k <= se; ++k) {
                if (ah != std::max(known[size_t(k)], 0))
                    return "damaged: a scan out of the progression's order";
                known[size_t(k)] = al;
            }
        }
        // Table numbers come from the scan header and must name a present, buildable table of the
        // matching class.
        for (int i = 0; i < count; ++i) {
            if (dcBand && ah != 0) continue;  // a DC refinement needs no table
            const int t = dcBand ? dcTable[i] : acTable[i];
            if (t >= kHuffTables || !Usable((dcBand ? dc_ : ac_)[size_t(t)], dcBand))
                return "damaged: a scan's Huffman table is missing or invalid";
        }

        // A single-component scan covers the component's own blocks. An interleaved scan covers
        // whole MCUs. For 1000 x 800 with 2x2 maximum sampling, that is (1000 + 15) / 16 = 63
        // across and (800 + 15) / 16 = 50 down. With 6 blocks per MCU, this gives 18900 blocks.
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
        // The total runs over every scan, so many repeated scans can exceed the budget even when
        // each one is valid.
        work_.blocksDecoded += blocks;
        if (work_.blocksDecoded > work_.budget)
            return "damaged: its scans are more work than a picture of this size needs";
        return {};
    }

    const jpeg_decompress_struct& cinfo_;
    const unsigned char* d_;
    size_t n_;
    ScanBudget& work_;
    std::vector<std::array<int, 64>> bits_;
    std::array<HuffTable, kHuffTables> dc_, ac_;
};

}  // namespace

// The Walk is a temporary that lives only for this call, which is what its references need.
std::string WalkRestOfJpeg(const jpeg_decompress_struct& cinfo, const unsigned char* data,
                           size_t size, size_t pos, int marker, ScanBudget& work) {
    return Walk(cinfo, data, size, work).Run(pos, marker);
}

}  // namespace galvista
