#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>
#include <cstdint>
#include <vector>

namespace galvista {

/// Averages a picture that arrives row by row over whole blocks of kx x ky pixels (an integer
/// box reduction), the blocks as large as still leave at least the size asked for. Memory is
/// one row of sums plus the result, whatever the picture's size. Rows may come top-down or
/// bottom-up, but all rows of one block together; or, made for rows in any order (an interlaced
/// picture), one sum per result pixel instead.
class BlockAverage {
  public:
    /// The most rows one block may have: column sums are 32-bit, and this many rows of 255 fit.
    static constexpr int kMaxBlockRows = 1 << 24;

    /// full: the picture's size; want: the least result size, empty for the full size.
    BlockAverage(QSize full, QSize want, bool anyOrder = false);

    /// Blocks of exactly kx x ky pixels (ky at most kMaxBlockRows); the blocks of the last row
    /// and column average the pixels that are there.
    BlockAverage(QSize full, int kx, int ky, bool anyOrder = false);

    /// The size of the result for a picture of size full and the least size want: the rule the
    /// constructor follows, for those that plan memory before any pixel is read.
    static QSize ResultSize(QSize full, QSize want);

    /// False when the result could not be allocated.
    bool ok() const { return !image_.isNull(); }

    /// Adds row y; its pixels are bpp bytes each, red, green and blue at the offsets given.
    void AddRow(int y, const uchar* row, int bpp, int red, int green, int blue);

    /// The averaged picture (Format_RGB888), once every row is in.
    QImage Result();

    /// The part of the result the picture really covers: the blocks of the last row and column
    /// may be part-filled.
    QRectF Area() const;

  private:
    void Flush();
    void AddAnywhere(int y, const uchar* row, int bpp, int red, int green, int blue);

    int w_, h_, kx_, ky_;
    QImage image_;
    std::vector<uint32_t> sums_;
    bool anyOrder_ = false;
    std::vector<uint64_t> grid_;  // anyOrder_: red, green, blue sums of every result pixel
    int block_ = -1, bpp_ = 3, red_ = 0, green_ = 1, blue_ = 2;
};

}  // namespace galvista
