#include "output/PictureList.h"

#include <QCollator>
#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "common/NameOrder.h"
#include "common/Printable.h"
#include "gallery/Formats.h"
#include "output/SourceFile.h"
#include "output/ThumbnailStamp.h"

namespace galvista {

namespace {

using Folder = std::unique_ptr<DIR, int (*)(DIR*)>;

Folder OpenFolder(const QString& folder) {
    return Folder(::opendir(SystemPath(folder).constData()), ::closedir);
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

/// 'j', 'g' or 'b' for a name ending in ".jpg", ".gif" or ".bmp" (case ignored) that is not
/// hidden and has at least one character before its extension; 0 otherwise.
char PictureKind(const char* name, size_t length) {
    if (length < 5 || name[0] == '.' || name[length - 4] != '.') return 0;
    const char ext[3] = {Lower(name[length - 3]), Lower(name[length - 2]), Lower(name[length - 1])};
    if (ext[0] == 'j' && ext[1] == 'p' && ext[2] == 'g') return 'j';
    if (ext[0] == 'g' && ext[1] == 'i' && ext[2] == 'f') return 'g';
    if (ext[0] == 'b' && ext[1] == 'm' && ext[2] == 'p') return 'b';
    return 0;
}

/// The same for the formats of a job: 'j' for a ".jpg" name (which may be one of our thumbnails),
/// 'o' for a name of any other of the formats; the default formats take the quick test above.
char PictureKind(const char* name, size_t length, const QStringList& formats) {
    if (formats == DefaultPictureFormats()) return PictureKind(name, length);
    if (length < 3 || name[0] == '.') return 0;
    if (!HasPictureExtension(QString::fromLatin1(name, qsizetype(length)), formats)) return 0;
    return PictureKind(name, length) == 'j' ? 'j' : 'o';
}

/// A regular file, a link followed; the entry's type saves a stat where the file system gives it.
bool IsRegularEntry(DIR* dir, const dirent* entry) {
    if (entry->d_type == DT_REG) return true;
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) return false;
    struct stat st {};
    return ::fstatat(::dirfd(dir), entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
}

/// What the first bytes of a listed JPEG said.
constexpr uint8_t kPending = 0, kPicture = 1, kOurs = 2, kUnreadable = 3;
/// The threads that read the first bytes of a folder's JPEG files.
constexpr size_t kReaders = 8;

/// How many pictures a group handed over during a listing holds: enough that a list box takes
/// them in one go, few enough that the first shows at once.
constexpr qsizetype kBatchSize = 512;

}  // namespace

bool IsPictureName(const QString& name) {
    if (name.size() < 5 || name.startsWith(u'.')) return false;
    const QString ext = name.right(4).toLower();
    return ext == u".jpg" || ext == u".gif" || ext == u".bmp";
}

QStringList ListPictures(const QString& folder, const PictureBatch& batch,
                         const std::atomic<bool>* cancel, std::vector<Failure>* unreadable) {
    return ListPictures(folder, DefaultPictureFormats(), batch, cancel, unreadable);
}

QStringList ListPictures(const QString& folder, const QStringList& formats,
                         const PictureBatch& batch, const std::atomic<bool>* cancel,
                         std::vector<Failure>* unreadable) {
    QStringList names;
    if (folder.isEmpty()) return names;
    const Folder dir = OpenFolder(folder);
    if (!dir) return names;
    // The candidates by name and type, from one pass over the folder.
    struct Candidate {
        QCollatorSortKey key;
        QByteArray bytes;
        QString name;
        bool jpeg;
    };
    std::vector<Candidate> candidates;
    QCollator collator = NameCollator();
    while (const dirent* entry = ::readdir(dir.get())) {
        const size_t length = std::strlen(entry->d_name);
        const char kind = PictureKind(entry->d_name, length, formats);
        if (kind == 0 || !IsRegularEntry(dir.get(), entry)) continue;
        QByteArray bytes(entry->d_name, qsizetype(length));
        // A name that is not valid UTF-8 would come back with U+FFFD in it and open nothing.
        if (!IsValidUtf8(bytes)) continue;
        QString name = QString::fromUtf8(bytes);
        QCollatorSortKey key = collator.sortKey(name);
        candidates.push_back({std::move(key), std::move(bytes), std::move(name), kind == 'j'});
        if (cancel && cancel->load(std::memory_order_relaxed)) return names;
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& x, const Candidate& y) {
        const int c = x.key.compare(y.key);
        if (c != 0) return c < 0;
        return x.bytes < y.bytes;
    });
    // A thumbnail this program wrote is not a picture to publish, whatever its name; only a JPEG
    // can be one, and its first bytes tell. Those reads go to a few threads, so that a cold disk
    // has several to do at once (one at a time, a folder of 20,000 takes ten times as long) and a
    // warm one uses every core; the pictures are still confirmed, and handed on, in list order.
    const int dirFd = ::dirfd(dir.get());
    const size_t n = candidates.size();
    std::unique_ptr<std::atomic<uint8_t>[]> verdict(new std::atomic<uint8_t>[n]);
    // Why a file's head could not be read, written before its verdict.
    std::vector<QString> why(n);
    for (size_t k = 0; k < n; ++k) verdict[k].store(candidates[k].jpeg ? kPending : kPicture);
    std::atomic<size_t> next{0};
    std::atomic<bool> stop{false};
    auto check = [&] {
        for (size_t k; !stop.load(std::memory_order_relaxed) && (k = next.fetch_add(1)) < n;) {
            if (verdict[k].load(std::memory_order_relaxed) != kPending) continue;
            const FileKind kind =
                ExamineListedFile(dirFd, candidates[k].bytes.constData(), &why[k]);
            verdict[k].store(kind == FileKind::OwnThumbnail ? kOurs
                             : kind == FileKind::Unreadable ? kUnreadable
                             : kind == FileKind::NotAFile   ? kOurs  // gone, or no file: not listed
                                                            : kPicture);
            verdict[k].notify_one();
        }
    };
    std::vector<std::thread> readers;
    const size_t jpegs = size_t(std::count_if(candidates.begin(), candidates.end(),
                                              [](const Candidate& c) { return c.jpeg; }));
    const size_t threads = std::min<size_t>(kReaders, jpegs / 64);
    try {
        for (size_t t = 0; t < threads; ++t) readers.emplace_back(check);
    } catch (const std::system_error&) {
        // The system gives no more threads: the ones started, and this one, do the reading.
    }
    names.reserve(qsizetype(n));
    qsizetype handed = 0;
    for (size_t k = 0; k < n; ++k) {
        if (cancel && cancel->load(std::memory_order_relaxed)) break;
        if (readers.empty()) check();  // this thread reads alone
        verdict[k].wait(kPending);
        const uint8_t said = verdict[k].load();
        if (said == kUnreadable && unreadable) {
            unreadable->push_back({candidates[k].name,
                                   QStringLiteral("cannot be read, so it is not listed: ") + why[k],
                                   FailureKind::Unreadable});
        }
        if (said != kPicture) continue;
        names.push_back(candidates[k].name);
        if (batch && names.size() - handed >= kBatchSize) {
            batch(names.mid(handed));
            handed = names.size();
        }
    }
    stop.store(true);
    for (std::thread& t : readers) t.join();
    if (batch && names.size() > handed) batch(names.mid(handed));
    return names;
}

void ForEachFileName(const QString& folder, const std::function<void(const QByteArray&)>& visit) {
    const Folder dir = OpenFolder(folder.isEmpty() ? QStringLiteral(".") : folder);
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (entry->d_name[0] == '.' || !IsRegularEntry(dir.get(), entry)) continue;
        visit(QByteArray::fromRawData(entry->d_name, qsizetype(std::strlen(entry->d_name))));
    }
}

QStringList UndecodableNames(const QString& folder) {
    return UndecodableNames(folder, DefaultPictureFormats());
}

QStringList UndecodableNames(const QString& folder, const QStringList& formats) {
    QStringList names;
    const Folder dir = OpenFolder(folder.isEmpty() ? QStringLiteral(".") : folder);
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir.get())) {
        const size_t length = std::strlen(entry->d_name);
        if (PictureKind(entry->d_name, length, formats) == 0) continue;
        const QByteArray name(entry->d_name, qsizetype(length));
        if (IsValidUtf8(name) || !IsRegularEntry(dir.get(), entry)) continue;
        names.push_back(PrintableName(name));
    }
    names.sort();
    return names;
}

}  // namespace galvista
