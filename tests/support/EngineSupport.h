#pragma once

// Fixtures shared by the engine's tests: pictures made on the fly in a fresh temporary folder.

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <thread>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "gallery/GalleryJob.h"
#include "imaging/DIBSection.h"
#include "imaging/IntelJPEGLibrary.h"
#include "output/ThumbnailStamp.h"
#include "support/FreshFolder.h"

namespace galvista::test {

inline QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// A run's job on a fresh folder of its own (with every other setting at its start value).
class InGalleryFolder : public InFreshFolder {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        job.folder = dir.path() + "/";
    }
    GalleryJob job;
};

/// A picture of four flat quadrants (red, green / blue, white) so that orientation shows.
inline QImage Quadrants(int w, int h) {
    QImage img(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool right = x >= w / 2, bottom = y >= h / 2;
            QRgb c = !bottom ? (right ? qRgb(0, 255, 0) : qRgb(255, 0, 0))
                             : (right ? qRgb(255, 255, 255) : qRgb(0, 0, 255));
            img.setPixel(x, y, c);
        }
    }
    return img;
}

/// JPEG bytes of a picture, through the project's own writer.
/// A picture as the bytes of a BMP file.
inline QByteArray BmpBytes(const QImage& img) {
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "BMP");
    return bytes;
}

/// Whether two colours differ by at most `tolerance` in every channel (JPEG is lossy).
inline bool Near(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

inline QByteArray JpegBytes(const QImage& img, int quality = 95) {
    cDIBSection dib;
    dib.CreateFromPicture(img);
    return mIntelJPEGLibrary::EncodeJPG(dib, quality);
}

/// A thumbnail an earlier run made (of a picture since changed): JPEG bytes carrying the stamp.
inline QByteArray EarlierThumbnailBytes(const QImage& img) {
    cDIBSection dib;
    dib.CreateFromPicture(img);
    const SourceIdentity gone{QStringLiteral("gone.jpg"), 1, 1, "0"};
    return mIntelJPEGLibrary::EncodeJPG(dib, 65, nullptr,
                                        {kStampMarker, ThumbnailStamp(gone, GalleryJob())});
}

/// The same JPEG with an EXIF APP1 segment carrying an orientation tag, right after SOI.
inline QByteArray WithExifOrientation(const QByteArray& jpeg, int orientation) {
    QByteArray tiff("MM\x00\x2A\x00\x00\x00\x08", 8);
    tiff += QByteArray("\x00\x01", 2);                          // one entry
    tiff += QByteArray("\x01\x12\x00\x03\x00\x00\x00\x01", 8);  // Orientation, SHORT, 1
    tiff += char(0);
    tiff += char(orientation);
    tiff += QByteArray("\x00\x00", 2);
    tiff += QByteArray("\x00\x00\x00\x00", 4);  // no next IFD
    const QByteArray payload = QByteArray("Exif\x00\x00", 6) + tiff;
    const int length = int(payload.size()) + 2;
    QByteArray app1("\xFF\xE1", 2);
    app1 += char(length >> 8);
    app1 += char(length & 0xFF);
    app1 += payload;
    return jpeg.left(2) + app1 + jpeg.mid(2);
}

/// A 1 x 1 GIF whose one pixel is transparent.
inline QByteArray TransparentGif() {
    return QByteArray::fromHex(
        "47494638396101000100800000000000ffffff21f90401000000002c00000000010001000002024401003b");
}

/// A picture laid on white, as the program shows transparency, worked out here apart from the
/// program's own blend: each channel of alpha a weighs a / 255 against white, rounded.
inline QImage LaidOnWhite(const QImage& picture) {
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    QImage out(argb.size(), QImage::Format_RGB888);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb c = argb.pixel(x, y);
            const int a = qAlpha(c);
            auto on = [a](int v) { return (v * a + 255 * (255 - a) + 127) / 255; };
            out.setPixel(x, y, qRgb(on(qRed(c)), on(qGreen(c)), on(qBlue(c))));
        }
    return out;
}

/// One picture of each kind a gallery is made of, in `folder`: a.jpg (400 x 300), b.bmp (90 x
/// 120) and c.gif (1 x 1, transparent).
inline void PutOneOfEachKind(const QString& folder) {
    ASSERT_TRUE(WriteAll(folder + "/a.jpg", JpegBytes(Quadrants(400, 300))));
    ASSERT_TRUE(WriteAll(folder + "/b.bmp", BmpBytes(Quadrants(90, 120))));
    ASSERT_TRUE(WriteAll(folder + "/c.gif", TransparentGif()));
}

/// The file names of a folder, hidden ones included, sorted.
inline QStringList FolderEntries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

/// Gives every file of `to` the modification time of the file of that name in `from`: thumbnails
/// record their picture's time, so two folders made apart compare equal only with equal times.
inline bool CopyTimes(const QString& from, const QString& to) {
    for (const QString& name : QDir(from).entryList(QDir::Files)) {
        struct stat st {};
        if (::stat(QFile::encodeName(from + "/" + name).constData(), &st) != 0) return false;
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        const QByteArray target = QFile::encodeName(to + "/" + name);
        if (QFile::exists(to + "/" + name) &&
            ::utimensat(AT_FDCWD, target.constData(), times, 0) != 0)
            return false;
    }
    return true;
}

/// Runs work on a thread of its own and waits up to `seconds` for it. When it is still running
/// then, unblock is called until it ends (a test that finds something waiting fails instead of
/// hanging) and the result is false.
inline bool FinishesWithin(int seconds, const std::function<void()>& work,
                           const std::function<void()>& unblock) {
    std::packaged_task<void()> task(work);
    std::future<void> done = task.get_future();
    std::thread thread(std::move(task));
    const bool inTime = done.wait_for(std::chrono::seconds(seconds)) == std::future_status::ready;
    while (done.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) unblock();
    thread.join();
    return inTime;
}

/// Makes a FIFO; unblock (below) releases whatever waits on it.
inline bool MakeFifo(const QString& path) {
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

/// Lets a reader that waits on the FIFO at path go on: a writer comes and goes at once.
inline void ReleaseFifo(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
}

}  // namespace galvista::test
