#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <functional>

namespace galvista {

/// The longest side accepted in any format, and the most one side may exceed the other by: a
/// header claiming more is refused before any pixel memory is allocated.
inline constexpr qint64 kMaxPictureSide = 65535;
inline constexpr qint64 kMaxAspectRatio = 10000;

/// Below this many pixels a picture is cheap whatever its file holds; above it, the file must
/// hold enough data to describe that many pixels.
inline constexpr qint64 kFreePixels = qint64(16) << 20;

/// The bytes of a whole picture file, copied into memory of their own: no shared mapping is
/// kept, so a file that another program cuts short or rewrites while it is read gives an error
/// ("changed while it was read", "truncated"), never a crash. The memory is private pages of
/// the process's own, outside the heap so that file buffers never fragment the heap that the
/// decoders' large buffers are reused from; each thread keeps one for its next file.
class PictureBytes {
  public:
    PictureBytes() = default;
    PictureBytes(PictureBytes&& other) noexcept;
    PictureBytes& operator=(PictureBytes&& other) noexcept;
    PictureBytes(const PictureBytes&) = delete;
    PictureBytes& operator=(const PictureBytes&) = delete;
    ~PictureBytes();

    /// Looks at the first bytes of a file (at most kHeadBytes) and its size before the rest is
    /// read; returns the reason to refuse it, or an empty string to read on.
    using HeadCheck = std::function<QString(const QByteArray& head, qint64 fileSize)>;
    static constexpr qint64 kHeadBytes = qint64(64) << 10;

    /// Reads path; empty with error set on failure. When set, check sees the file's head first,
    /// so a file is never read whole before its header says what it is.
    static PictureBytes Read(const QString& path, QString* error, const HeadCheck& check = {});

    bool isEmpty() const { return m_size == 0; }
    /// The bytes, valid as long as this object.
    QByteArray view() const;

  private:
    void Release();

    void* m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

/// The moments of PictureBytes::Read at which another program changing the file matters most:
/// once the file is open and its size known, and once its bytes are read but not yet checked.
enum class ReadMoment { Opened, Read };

/// Called at each ReadMoment with the file's path when set; a test changes the file there, at
/// exactly that moment. Unset (the program's case) it costs one load per moment.
using ReadObserver = void (*)(const QString& path, ReadMoment moment);
void SetReadObserver(ReadObserver observer);

/// Empty when a picture of width x height is within the sane limits (sides, aspect ratio, pixel
/// count); otherwise the reason for refusing it.
QString CheckPictureSides(qint64 width, qint64 height);

/// What the header of a GIF or BMP file says, checked against what the file can hold. `error`
/// is set (and size may be empty) when the file is refused before any pixel is decoded: a side or
/// aspect ratio beyond the limits, BMP pixel data shorter than the header claims, a GIF logical
/// screen or frame beyond the limits, or more pixels than the file's data could describe.
struct QtPictureHeader {
    QSize size;  ///< what the decoder allocates: a GIF's logical screen, a BMP's picture
    QString error;
};
QtPictureHeader CheckQtPictureHeader(const QByteArray& data, const QByteArray& format);

/// Why a picture that needs `bytes` of memory to make a thumbnail of is refused under a memory
/// budget of `budget` bytes for one picture, with what the user can do about it; empty when it
/// fits.
QString OverBudget(qint64 bytes, qint64 budget);

}  // namespace galvista
