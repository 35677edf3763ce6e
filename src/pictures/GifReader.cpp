#include "pictures/GifReader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "imaging/BlockAverage.h"

namespace galvista {

namespace {

constexpr int kMaxCodes = 4096;

// A picture's bytes with bounds-checked reading: past the end, reads give 0 and ok turns false.
struct Bytes {
    const uchar* p;
    size_t n, at = 0;
    bool ok = true;

    uchar U8() {
        if (at >= n) {
            ok = false;
            return 0;
        }
        return p[at++];
    }
    uint32_t U16() {
        const uint32_t lo = U8();
        return lo | uint32_t(U8()) << 8;
    }
    void Skip(size_t k) {
        if (n - at < k) {
            ok = false;
            at = n;
        } else {
            at += k;
        }
    }
};

// The LZW code stream of one picture, decoded a string at a time into rows of colour indices.
class Lzw {
  public:
    Lzw(const std::vector<uchar>& data, int minCodeSize)
        : data_(data), min_(minCodeSize), clear_(1 << minCodeSize), eoi_(clear_ + 1) {
        for (int i = 0; i < clear_; ++i) {
            prefix_[size_t(i)] = 0;
            suffix_[size_t(i)] = uchar(i);
            first_[size_t(i)] = uchar(i);
            length_[size_t(i)] = 1;
        }
        Reset();
    }

    // Appends the next string to out (which must have room for kMaxCodes more); returns its
    // length, 0 at the end of the stream and -1 on a code that cannot be.
    int Next(uchar* out) {
        for (;;) {
            const int code = Read();
            if (code < 0 || code == eoi_) return 0;
            if (code == clear_) {
                Reset();
                continue;
            }
            if (prev_ < 0) {
                if (code >= clear_) return -1;
                prev_ = code;
                return Emit(code, out);
            }
            int len;
            if (code < next_) {
                len = Emit(code, out);
                Add(first_[size_t(code)]);
            } else if (code == next_ && next_ < kMaxCodes) {
                Add(first_[size_t(prev_)]);
                len = Emit(code, out);
            } else {
                return -1;
            }
            prev_ = code;
            return len;
        }
    }

  private:
    void Reset() {
        size_ = min_ + 1;
        next_ = eoi_ + 1;
        prev_ = -1;
    }

    int Read() {
        while (bits_ < size_) {
            if (at_ >= data_.size()) return -1;
            buffer_ |= uint64_t(data_[at_++]) << bits_;
            bits_ += 8;
        }
        const int code = int(buffer_ & ((1u << size_) - 1));
        buffer_ >>= size_;
        bits_ -= size_;
        return code;
    }

    // A new string: the previous one and c. A full table stays as it is until the next clear.
    void Add(uchar c) {
        if (next_ >= kMaxCodes) return;
        const size_t i = size_t(next_);
        prefix_[i] = uint16_t(prev_);
        suffix_[i] = c;
        first_[i] = first_[size_t(prev_)];
        length_[i] = uint16_t(length_[size_t(prev_)] + 1);
        ++next_;
        if (next_ == (1 << size_) && size_ < 12) ++size_;
    }

    // Writes the string of code back to front.
    int Emit(int code, uchar* out) {
        const int len = length_[size_t(code)];
        uchar* p = out + len;
        for (int c = code, k = 0; k < len; ++k) {
            *--p = suffix_[size_t(c)];
            c = prefix_[size_t(c)];
        }
        return len;
    }

    const std::vector<uchar>& data_;
    const int min_, clear_, eoi_;
    int size_ = 0, next_ = 0, prev_ = -1;
    size_t at_ = 0;
    uint64_t buffer_ = 0;
    int bits_ = 0;
    std::array<uint16_t, kMaxCodes> prefix_{};
    std::array<uchar, kMaxCodes> suffix_{};
    std::array<uchar, kMaxCodes> first_{};
    std::array<uint16_t, kMaxCodes> length_{};
};

}  // namespace

std::optional<QSize> PlainGifSize(const QByteArray& head) {
    Bytes in{reinterpret_cast<const uchar*>(head.constData()), size_t(head.size())};
    if (head.size() < 13 || (!head.startsWith("GIF87a") && !head.startsWith("GIF89a")))
        return std::nullopt;
    in.Skip(6);
    const int screenW = int(in.U16()), screenH = int(in.U16());
    const uchar flags = in.U8();
    in.Skip(2);
    if (flags & 0x80) in.Skip(3 * (size_t(2) << (flags & 7)));
    for (;;) {
        const uchar block = in.U8();
        if (!in.ok) return std::nullopt;
        if (block == 0x2C) break;
        if (block != 0x21) return std::nullopt;
        in.Skip(1);
        for (uchar len = in.U8(); len != 0 && in.ok; len = in.U8()) in.Skip(len);
    }
    in.Skip(8);
    const uchar frame = in.U8();
    if (!in.ok || screenW == 0 || screenH == 0 || (!(flags & 0x80) && !(frame & 0x80)) ||
        qint64(screenW) * screenH > kMaxPicturePixels)
        return std::nullopt;
    return QSize(screenW, screenH);
}

std::optional<DecodedPicture> ReadPlainGif(const QByteArray& bytes,
                                           const SizeRequest& minimumSize) {
    Bytes in{reinterpret_cast<const uchar*>(bytes.constData()), size_t(bytes.size())};
    if (bytes.size() < 13 || (!bytes.startsWith("GIF87a") && !bytes.startsWith("GIF89a")))
        return std::nullopt;
    in.Skip(6);
    const int screenW = int(in.U16()), screenH = int(in.U16());
    const uchar flags = in.U8();
    const int bgIndex = in.U8();
    in.Skip(1);  // aspect
    // The colours, laid out RGB; a missing entry is black.
    std::array<uchar, 256 * 3> global{}, palette{};
    const bool hasGlobal = flags & 0x80;
    if (hasGlobal) {
        const int count = 2 << (flags & 7);
        for (int i = 0; i < count * 3; ++i) global[size_t(i)] = in.U8();
    }
    int transparent = -1;
    for (;;) {
        const uchar block = in.U8();
        if (!in.ok || block == 0x3B) return std::nullopt;  // no picture
        if (block == 0x21) {
            const uchar label = in.U8();
            const uchar size = in.U8();
            if (label == 0xF9 && size == 4) {
                const uchar gce = in.U8();
                in.Skip(2);
                const uchar index = in.U8();
                transparent = (gce & 1) ? index : -1;
                in.Skip(1);  // the terminator
                if (!in.ok) return std::nullopt;
                continue;
            }
            for (uchar len = size; len != 0 && in.ok; len = in.U8()) in.Skip(len);
            continue;
        }
        if (block != 0x2C) return std::nullopt;
        break;
    }
    const int left = int(in.U16()), top = int(in.U16());
    const int w = int(in.U16()), h = int(in.U16());
    const uchar frame = in.U8();
    if (!in.ok || w == 0 || h == 0) return std::nullopt;
    const bool interlaced = frame & 0x40;
    if (frame & 0x80) {
        const int count = 2 << (frame & 7);
        for (int i = 0; i < count * 3; ++i) palette[size_t(i)] = in.U8();
    } else if (hasGlobal) {
        palette = global;
    } else {
        return std::nullopt;
    }
    // The frame is painted onto the screen, clipped to it; where it does not reach, the screen
    // shows the transparent colour (laid on the window colour), else the background colour of
    // the global table, else black.
    const int width = screenW, height = screenH;
    if (width == 0 || height == 0) return std::nullopt;
    if (qint64(width) * height > kMaxPicturePixels) {
        DecodedPicture refused;
        refused.error = QStringLiteral("picture too large (%1 x %2)").arg(width).arg(height);
        return refused;
    }
    const int shown = std::clamp(width - left, 0, w);  // the frame's columns on the screen
    std::array<uchar, 3> background{0, 0, 0};
    if (transparent >= 0) {
        background = {255, 255, 255};
    } else if (hasGlobal && bgIndex < (2 << (flags & 7))) {
        for (size_t c = 0; c < 3; ++c) background[c] = global[size_t(bgIndex) * 3 + c];
    }
    const int minCodeSize = in.U8();
    if (!in.ok || minCodeSize < 2 || minCodeSize > 8) return std::nullopt;
    std::vector<uchar> data;
    data.reserve(bytes.size() - qsizetype(in.at));
    for (uchar len = in.U8(); len != 0 && in.ok; len = in.U8()) {
        const size_t take = std::min(size_t(len), in.n - in.at);
        data.insert(data.end(), in.p + in.at, in.p + in.at + take);
        in.Skip(len);
    }
    if (transparent >= 0) {
        for (int c = 0; c < 3; ++c) palette[size_t(transparent) * 3 + size_t(c)] = 255;
    }

    const QSize full(width, height);
    BlockAverage average(full, minimumSize ? minimumSize(full) : QSize(), interlaced);
    if (!average.ok()) {
        DecodedPicture refused;
        refused.error = QStringLiteral("out of memory");
        return refused;
    }
    // A screen row: the background, with the frame's pixels laid in at `left`, each but the last
    // with a four-byte store.
    std::vector<uchar> rgb(size_t(width) * 3);
    std::array<uint32_t, 256> colours{};
    for (size_t i = 0; i < colours.size(); ++i) std::memcpy(&colours[i], palette.data() + i * 3, 3);
    auto fillBackground = [&] {
        for (int x = 0; x < width; ++x)
            std::memcpy(rgb.data() + size_t(x) * 3, background.data(), 3);
    };
    fillBackground();
    const int frameEnd = std::min(height, top + h);
    for (int y = 0; y < std::min(top, height); ++y) average.AddRow(y, rgb.data(), 3, 0, 1, 2);
    // The frame's rows in the order they are stored.
    auto frameRow = [&](int i) {
        if (!interlaced) return i;
        // Every 8th row from 0, every 8th from 4, every 4th from 2, every 2nd from 1.
        const int pass1 = (h + 7) / 8, pass2 = (h + 3) / 8, pass3 = (h + 1) / 4;
        if (i < pass1) return i * 8;
        i -= pass1;
        if (i < pass2) return 4 + i * 8;
        i -= pass2;
        if (i < pass3) return 2 + i * 4;
        return 1 + (i - pass3) * 2;
    };
    Lzw lzw(data, minCodeSize);
    std::vector<uchar> indices(size_t(w) + kMaxCodes);
    size_t filled = 0;
    int row = 0;
    while (row < h) {
        const int len = lzw.Next(indices.data() + filled);
        if (len <= 0) return std::nullopt;  // damaged or short: the general reader decides
        filled += size_t(len);
        size_t used = 0;
        while (filled - used >= size_t(w) && row < h) {
            const uchar* idx = indices.data() + used;
            uchar* o = rgb.data() + size_t(std::min(left, width)) * 3;
            // The last pixel takes three bytes: the byte after it may be the background's.
            for (int x = 0; x + 1 < shown; ++x, o += 3) std::memcpy(o, &colours[idx[x]], 4);
            if (shown > 0) std::memcpy(o, &colours[idx[shown - 1]], 3);
            const int y = top + frameRow(row++);
            if (y < height) average.AddRow(y, rgb.data(), 3, 0, 1, 2);
            used += size_t(w);
        }
        if (used) {
            std::memmove(indices.data(), indices.data() + used, filled - used);
            filled -= used;
        }
    }
    fillBackground();
    for (int y = frameEnd; y < height; ++y) average.AddRow(y, rgb.data(), 3, 0, 1, 2);
    DecodedPicture result;
    result.image = average.Result();
    result.fullSize = full;
    result.area = average.Area();
    return result;
}

}  // namespace galvista
