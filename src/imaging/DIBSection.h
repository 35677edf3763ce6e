#pragma once

// cDIBSection keeps the name of the Windows DIB section it stood for; it is now a QImage holding a
// 24-bit, bottom-up, 4-byte-padded bitmap that the JPEG writer reads.

#include <QImage>
#include <cstdint>
#include <memory>

namespace galvista {

/// The 24-bit bitmap that hands a thumbnail's pixels to the JPEG writer: three bytes per pixel in
/// the order blue, green, red; every row padded to a multiple of 4 bytes; rows stored bottom-up
/// (the first row in memory is the picture's bottom row).
///
/// The drawing surface of the bitmap is a QImage; the "handles" are plain tokens that are 0 when
/// nothing is held, so callers can test them as before. One object serves a whole run: every
/// Create frees what the object held first.
class cDIBSection {
  public:
    /// The standard bitmap information header that describes the pixels.
    struct BitmapInfoHeader {
        uint32_t biSize = 40;
        int32_t biWidth = 0;
        int32_t biHeight = 0;
        uint16_t biPlanes = 1;
        uint16_t biBitCount = 24;
        uint32_t biCompression = 0;
        uint32_t biSizeImage = 0;
        int32_t biXPelsPerMeter = 0;
        int32_t biYPelsPerMeter = 0;
        uint32_t biClrUsed = 0;
        uint32_t biClrImportant = 0;
    };

    cDIBSection() = default;
    ~cDIBSection() { ClearUp(); }
    cDIBSection(const cDIBSection&) = delete;
    cDIBSection& operator=(const cDIBSection&) = delete;

    /// Frees what the object holds, then makes a drawing surface and a lWidth x lHeight bitmap
    /// selected into it. True when both exist afterwards. On failure the object is empty
    /// (DIBSectionBitsPtr null) while Width and Height keep the request.
    bool Create(int32_t lWidth, int32_t lHeight);

    /// Makes the bitmap for the surface lhDC; hDib receives its handle (0 on failure). True when
    /// the handle is not 0. Width and Height take the requested values even when it fails.
    bool CreateDIB(uintptr_t lhDC, int32_t lWidth, int32_t lHeight, uintptr_t& hDib);

    /// Makes the bitmap the size of the picture and copies the picture into it one to one.
    /// Nothing is copied when the bitmap cannot be made.
    void CreateFromPicture(const QImage& picThis);

    /// Copies the rectangle (lSrcLeft, lSrcTop, lSrcWidth, lSrcHeight) of the surface src to
    /// (0, 0) of this bitmap; a negative width or height stands for this bitmap's. The only
    /// raster operation is the plain copy, so eRop is accepted for its name only.
    void LoadPictureBlt(const QImage& src, int32_t lSrcLeft = 0, int32_t lSrcTop = 0,
                        int32_t lSrcWidth = -1, int32_t lSrcHeight = -1, uint32_t eRop = kSrcCopy);

    /// Frees the bitmap and the surface. Width, Height and the rest of the header stay.
    void ClearUp();

    static constexpr uint32_t kSrcCopy = 0x00CC0020;

    int32_t BytesPerScanLine() const { return (m_header.biWidth * 3 + 3) & ~3; }
    int32_t Width() const { return m_header.biWidth; }
    int32_t Height() const { return m_header.biHeight; }
    uint8_t* DIBSectionBitsPtr() const { return m_bits; }
    uintptr_t hDC() const { return m_hDC; }
    uintptr_t hDib() const { return m_hDib; }
    const BitmapInfoHeader& Header() const { return m_header; }

  private:
    BitmapInfoHeader m_header;
    std::unique_ptr<uint8_t[]> m_buffer;
    uint8_t* m_bits = nullptr;
    uintptr_t m_hDC = 0;
    uintptr_t m_hDib = 0;
};

}  // namespace galvista
