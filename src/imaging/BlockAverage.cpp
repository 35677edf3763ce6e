/*
 * Shrinks a picture that arrives row by row by averaging kx by ky blocks into an RGB888 image. At
 * 1 by 1 blocks, AddRow only reorders the channels. In the default order, sums_ holds one 32-bit
 * sum per input byte for the current block row; Flush divides these sums into a result row when
 * the block changes. In any-order mode, AddAnywhere adds into grid_, which holds 64-bit red, green
 * and blue sums per result pixel, and Result divides them at the end.
 */
#include "imaging/BlockAverage.h"

#include <algorithm>

namespace galvista {

namespace {

// Adds one row into the column sums; written so that the compiler vectorises it.
void AddInto(uint32_t* __restrict sums, const uchar* __restrict row, size_t n) {
    // Every byte of the row is summed, including channels that are never read, such as alpha.
    for (size_t i = 0; i < n; ++i) sums[i] += row[i];
}

// The block's width and height: as large as still leave at least want (empty: 1 x 1).
QSize BlockSize(QSize full, QSize want) {
    if (want.isEmpty()) return QSize(1, 1);
    // For a full size of 1000x700 and a wanted size of 300x200, the blocks are 3x3 and the result
    // is 334x234. A picture smaller than wanted keeps blocks of 1.
    return QSize(
        std::max(1, full.width() / std::max(1, want.width())),
        std::clamp(full.height() / std::max(1, want.height()), 1, BlockAverage::kMaxBlockRows));
}

}  // namespace

QSize BlockAverage::ResultSize(QSize full, QSize want) {
    const QSize block = BlockSize(full, want);
    return QSize((full.width() + block.width() - 1) / block.width(),
                 (full.height() + block.height() - 1) / block.height());
}

BlockAverage::BlockAverage(QSize full, QSize want, bool anyOrder)
    : BlockAverage(full, BlockSize(full, want).width(), BlockSize(full, want).height(), anyOrder) {}

BlockAverage::BlockAverage(QSize full, int kx, int ky, bool anyOrder)
    : w_(full.width()), h_(full.height()), kx_(std::max(1, kx)), ky_(std::max(1, ky)) {
    // A picture with no pixels leaves image_ null, so ok() reports false.
    if (w_ > 0 && h_ > 0)
        image_ = QImage((w_ + kx_ - 1) / kx_, (h_ + ky_ - 1) / ky_, QImage::Format_RGB888);
    // With 1 by 1 blocks every row is written directly, so no grid is needed.
    anyOrder_ = anyOrder && !image_.isNull() && (kx_ > 1 || ky_ > 1);
    if (anyOrder_) grid_.assign(size_t(image_.width()) * size_t(image_.height()) * 3, 0);
}

void BlockAverage::AddAnywhere(int y, const uchar* row, int bpp, int red, int green, int blue) {
    uint64_t* line = grid_.data() + size_t(y / ky_) * size_t(image_.width()) * 3;
    for (int x0 = 0, ox = 0; x0 < w_; x0 += kx_, ++ox) {
        // The last block column can be narrower: with a width of 1000 and kx of 3, the block at x0
        // 999 has one column.
        const int cols = std::min(kx_, w_ - x0);
        uint32_t r = 0, g = 0, b = 0;
        for (int i = 0; i < cols; ++i, row += bpp) {
            r += row[red];
            g += row[green];
            b += row[blue];
        }
        line[ox * 3] += r;
        line[ox * 3 + 1] += g;
        line[ox * 3 + 2] += b;
    }
}

QRectF BlockAverage::Area() const {
    return QRectF(0, 0, double(w_) / kx_, double(h_) / ky_);
}

void BlockAverage::AddRow(int y, const uchar* row, int bpp, int red, int green, int blue) {
    if (kx_ == 1 && ky_ == 1) {  // full size: only the layout changes
        uchar* o = image_.scanLine(y);
        for (int x = 0; x < w_; ++x, row += bpp, o += 3) {
            o[0] = row[red];
            o[1] = row[green];
            o[2] = row[blue];
        }
        return;
    }
    if (anyOrder_) {
        AddAnywhere(y, row, bpp, red, green, blue);
        return;
    }
    // Rows of the next block flush the previous one. A block that comes back after being flushed
    // starts from zero and overwrites its result row with a partial average.
    if (y / ky_ != block_) {
        if (block_ >= 0) Flush();
        block_ = y / ky_;
        bpp_ = bpp;
        red_ = red;
        green_ = green;
        blue_ = blue;
        // The channel offsets are taken from the block's first row and used by Flush.
        sums_.assign(size_t(w_) * size_t(bpp), 0u);
    }
    AddInto(sums_.data(), row, sums_.size());
}

void BlockAverage::Flush() {
    // The last block row can be short: with a height of 700 and ky of 3, block 233 holds one row.
    const int rows = std::min(ky_, h_ - block_ * ky_);
    uchar* o = image_.scanLine(block_);
    for (int ox = 0; ox < image_.width(); ++ox, o += 3) {
        const int x0 = ox * kx_, cols = std::min(kx_, w_ - x0);
        uint64_t sr = 0, sg = 0, sb = 0;
        const uint32_t* s = sums_.data() + size_t(x0) * size_t(bpp_);
        for (int i = 0; i < cols; ++i, s += bpp_) {
            sr += s[red_];
            sg += s[green_];
            sb += s[blue_];
        }
        // Adding half of count before dividing rounds to nearest: a sum of 5 over 2 pixels gives
        // 3.
        const uint64_t count = uint64_t(cols) * uint64_t(rows);
        o[0] = uchar((sr + count / 2) / count);
        o[1] = uchar((sg + count / 2) / count);
        o[2] = uchar((sb + count / 2) / count);
    }
    // Marks that no block is pending, so Result does not flush a second time.
    block_ = -1;
}

QImage BlockAverage::Result() {
    if (anyOrder_) {
        for (int oy = 0; oy < image_.height(); ++oy) {
            const uint64_t rows = uint64_t(std::min(ky_, h_ - oy * ky_));
            const uint64_t* s = grid_.data() + size_t(oy) * size_t(image_.width()) * 3;
            uchar* o = image_.scanLine(oy);
            for (int ox = 0; ox < image_.width(); ++ox, o += 3, s += 3) {
                const uint64_t count = uint64_t(std::min(kx_, w_ - ox * kx_)) * rows;
                for (int c = 0; c < 3; ++c) o[c] = uchar((s[c] + count / 2) / count);
            }
        }
        // A second call then returns the image without dividing again.
        anyOrder_ = false;
        return image_;
    }
    // The last block row has no following block to trigger its flush.
    if (block_ >= 0) Flush();
    return image_;
}

}  // namespace galvista
