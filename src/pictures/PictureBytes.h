#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <functional>

namespace galvista {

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

}  // namespace galvista
