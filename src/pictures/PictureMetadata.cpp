#include "pictures/PictureMetadata.h"

#include <QFile>
#include <QtGlobal>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "common/Printable.h"
#include "exiv2/MetadataModule.h"
#include "gallery/CaptureOrder.h"

namespace galvista {

namespace {

// JPEG keeps its metadata in the segments before the first scan; this much holds them in every
// file seen but those with extended XMP of several hundred kilobytes.
constexpr qint64 kJpegHeadBytes = qint64(1) << 20;
// Other formats may keep metadata anywhere (PNG after the pixels, HEIF wherever its item table
// points): the whole file is read up to this size.
constexpr qint64 kWholeFileBytes = qint64(256) << 20;

// The Exiv2 half of the reader, opened once for the whole process the first time metadata is
// needed (see exiv2/MetadataModule.h); null, and said once on the terminal, where it cannot be.
const exiv2::ModuleFunctions* Exiv2Module() {
    static const exiv2::ModuleFunctions* const functions = []() -> const exiv2::ModuleFunctions* {
        // Kept open for the rest of the process.
        void* so = dlopen(exiv2::kModuleFile, RTLD_NOW | RTLD_LOCAL);
        if (!so) {
            qWarning("cannot load %s to read the pictures' metadata: %s", exiv2::kModuleFile,
                     dlerror());
            return nullptr;
        }
        using Entry = const exiv2::ModuleFunctions* (*)();
        const auto entry = reinterpret_cast<Entry>(dlsym(so, exiv2::kModuleEntry));
        const exiv2::ModuleFunctions* f = entry ? entry() : nullptr;
        if (!f || f->version != exiv2::kModuleVersion) {
            qWarning(
                "%s is not the one this program was built with: the pictures' metadata is "
                "not read",
                exiv2::kModuleFile);
            return nullptr;
        }
        return f;
    }();
    return functions;
}

// The file's first bytes (all of them up to kWholeFileBytes unless it is a JPEG), opened so
// that a FIFO or device never blocks the run.
QByteArray ReadHead(const QString& path) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return {};
    QByteArray data;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        unsigned char magic[2] = {0, 0};
        const bool jpeg = ::pread(fd, magic, 2, 0) == 2 && magic[0] == 0xFF && magic[1] == 0xD8;
        const qint64 want = std::min<qint64>(st.st_size, jpeg ? kJpegHeadBytes : kWholeFileBytes);
        data.resize(want);
        qint64 got = 0;
        while (got < want) {
            const ssize_t r = ::pread(fd, data.data() + got, size_t(want - got), off_t(got));
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) break;
            got += r;
        }
        data.truncate(got);
    }
    ::close(fd);
    return data;
}

QString Text(std::string bytes) {
    while (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();
    const QByteArray b = QByteArray::fromStdString(bytes);
    // Metadata texts are meant to be ASCII or UTF-8; older software wrote Latin-1.
    return (IsValidUtf8(b) ? QString::fromUtf8(b) : QString::fromLatin1(b)).trimmed();
}

// Texts that cameras write into every photo when the photographer wrote none.
bool SaysSomething(const QString& text) {
    static const char* const kCameraDefaults[] = {"OLYMPUS DIGITAL CAMERA",
                                                  "SONY DSC",
                                                  "DIGITAL CAMERA",
                                                  "MINOLTA DIGITAL CAMERA",
                                                  "KONICA MINOLTA DIGITAL CAMERA",
                                                  "SAMSUNG DIGITAL CAMERA",
                                                  "DCIM"};
    if (text.isEmpty()) return false;
    for (const char* d : kCameraDefaults) {
        if (text.compare(QLatin1String(d), Qt::CaseInsensitive) == 0) return false;
    }
    return true;
}

PictureMetadata FromTexts(const exiv2::MetadataTexts& texts) {
    PictureMetadata meta;
    meta.taken = CaptureInstant(Text(texts.dateTimeOriginal), Text(texts.offsetTimeOriginal),
                                Text(texts.subSecTimeOriginal));
    for (const std::string* c :
         {&texts.exifDescription, &texts.xmpDescription, &texts.iptcCaption}) {
        const QString text = Text(*c);
        if (SaysSomething(text)) {
            meta.description = text;
            break;
        }
    }
    return meta;
}

}  // namespace

PictureMetadata ReadPictureMetadata(const QByteArray& data) {
    if (data.isEmpty()) return {};
    const exiv2::ModuleFunctions* module = Exiv2Module();
    if (!module) return {};
    exiv2::MetadataTexts texts;
    if (!module->readTexts(reinterpret_cast<const unsigned char*>(data.constData()),
                           std::size_t(data.size()), &texts))
        return {};
    return FromTexts(texts);
}

PictureMetadata ReadPictureMetadata(const QString& path) {
    try {
        return ReadPictureMetadata(ReadHead(path));
    } catch (...) {
        return {};
    }
}

QByteArray ExifForPublishedCopy(const QString& path) {
    try {
        const QByteArray data = ReadHead(path);
        if (data.isEmpty()) return {};
        const exiv2::ModuleFunctions* module = Exiv2Module();
        if (!module) return {};
        std::string exif;
        module->exifForPublishedCopy(reinterpret_cast<const unsigned char*>(data.constData()),
                                     std::size_t(data.size()), &exif);
        return QByteArray::fromStdString(exif);
    } catch (...) {
        return {};
    }
}

}  // namespace galvista
