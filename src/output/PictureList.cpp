#include "output/PictureList.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "common/NameOrder.h"
#include "common/Printable.h"
#include "gallery/Formats.h"
#include "gallery/GalleryJob.h"
#include "output/ContentNote.h"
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
/// `defaults` says whether `formats` are the default ones: asked once per folder, not per entry
/// (making and comparing the default list for each of 20,000 entries cost some milliseconds).
char PictureKind(const char* name, size_t length, const QStringList& formats, bool defaults) {
    if (defaults) return PictureKind(name, length);
    if (length < 3 || name[0] == '.') return 0;
    if (!HasPictureExtension(QString::fromLatin1(name, qsizetype(length)), formats)) return 0;
    return PictureKind(name, length) == 'j' ? 'j' : 'o';
}

bool IsAscii(const char* name, size_t length) {
    uint8_t any = 0;
    for (size_t k = 0; k < length; ++k) any |= uint8_t(name[k]);
    return any < 0x80;
}

/// A regular file, a link followed; the entry's type saves a stat where the file system gives it.
bool IsRegularEntry(DIR* dir, const dirent* entry) {
    if (entry->d_type == DT_REG) return true;
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) return false;
    struct stat st {};
    return ::fstatat(::dirfd(dir), entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
}

/// The threads that read the first bytes of a folder's JPEG files.
constexpr size_t kReaders = 8;

/// How many pictures a group handed over by ListPictures holds.
constexpr qsizetype kBatchSize = 512;

/// A name up to and with its last dot: what a thumbnail's name repeats of its picture's
/// ("photo.gif" and "IMG_1.jpeg" give "photo." and "IMG_1.", whose thumbnails are
/// "th_photo.jpg" and "th_IMG_1.jpg").
std::string_view StemWithDot(std::string_view bytes) {
    const size_t dot = bytes.rfind('.');
    return bytes.substr(0, dot == std::string_view::npos ? 0 : dot + 1);
}

/// The stems of a folder's names, to tell in a few steps whether a name is another's with a
/// prefix before it. An open-addressed table of 8-byte slots (part of a stem's hash and its
/// place among the stems, which are views into the names and outlive it), with the stems'
/// lengths as a first sieve: std::unordered_set made the names pass of 10,000 photos beside
/// their thumbnails some 25 % slower (a node a name, and no sieve), and slots holding the views
/// themselves made a table of 1 MiB for 20,000 names, which every listing faulted in afresh.
class StemSet {
  public:
    explicit StemSet(size_t count) {
        size_t capacity = 16;
        while (capacity < count + count / 2) capacity *= 2;
        slots_.resize(capacity);
        stems_.reserve(count);
    }
    void Insert(std::string_view stem) {
        if (stem.empty()) return;
        if (stem.size() >= lengths_.size()) lengths_.resize(stem.size() + 1);
        lengths_[stem.size()] = true;
        const size_t h = Hash(stem);
        const auto check = uint32_t(h >> 32);
        for (size_t at = h & (slots_.size() - 1);; at = (at + 1) & (slots_.size() - 1)) {
            Slot& slot = slots_[at];
            if (slot.place == 0) {
                stems_.push_back(stem);
                slot = {check, uint32_t(stems_.size())};
                return;
            }
            if (slot.check == check && stems_[slot.place - 1] == stem) return;
        }
    }
    bool Contains(std::string_view stem) const {
        if (stem.size() >= lengths_.size() || !lengths_[stem.size()]) return false;
        const size_t h = Hash(stem);
        const auto check = uint32_t(h >> 32);
        for (size_t at = h & (slots_.size() - 1);; at = (at + 1) & (slots_.size() - 1)) {
            const Slot& slot = slots_[at];
            if (slot.place == 0) return false;
            if (slot.check == check && stems_[slot.place - 1] == stem) return true;
        }
    }

  private:
    static size_t Hash(std::string_view s) {
        uint64_t h = 14695981039346656037ULL;  // FNV-1a
        for (const char c : s) h = (h ^ uint8_t(c)) * 1099511628211ULL;
        // Names that differ in a digit or two differ in few bits: mixed, or the table's low
        // bits put thousands of them side by side and a look-up walks them all.
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdULL;
        h ^= h >> 33;
        h *= 0xc4ceb9fe1a85ec53ULL;
        return size_t(h ^ (h >> 33));
    }
    struct Slot {
        uint32_t check = 0;  ///< the hash's high half: most other stems fail it unread
        uint32_t place = 0;  ///< 1 + the stem's place in stems_; 0 for an empty slot
    };
    std::vector<Slot> slots_;
    std::vector<std::string_view> stems_;
    std::vector<bool> lengths_;
};

/// Marks the .jpg names that are another listed name's thumbnail name with a prefix of 1 to
/// kPrefixLengthRange.max characters: what a run of this program leaves beside its pictures.
void MarkThumbnailNames(std::vector<ListedName>& names) {
    StemSet stems(names.size());
    std::vector<std::string_view> stemOf;
    stemOf.reserve(names.size());
    for (const ListedName& n : names) {
        stemOf.push_back(StemWithDot(n.bytes));
        stems.Insert(stemOf.back());
    }
    for (size_t k = 0; k < names.size(); ++k) {
        if (!names[k].jpeg) continue;
        const std::string_view stem = stemOf[k];
        // Drop one character after another (a UTF-8 sequence at a time) from the front.
        size_t at = 0;
        for (int dropped = 0; dropped < kPrefixLengthRange.max && at < stem.size(); ++dropped) {
            ++at;
            while (at < stem.size() && (uint8_t(stem[at]) & 0xC0) == 0x80) ++at;
            if (stems.Contains(stem.substr(at))) {
                names[k].namedAsThumbnail = true;
                break;
            }
        }
    }
}

}  // namespace

bool IsPictureName(const QString& name) {
    if (name.size() < 5 || name.startsWith(u'.')) return false;
    const QString ext = name.right(4).toLower();
    return ext == u".jpg" || ext == u".gif" || ext == u".bmp";
}

namespace {

/// The names pass up to the sort: the folder's candidates in the folder's own order, thumbnails'
/// names marked.
std::vector<ListedName> FindPictureNames(const QString& folder, const QStringList& formats,
                                         const std::atomic<bool>* cancel) {
    std::vector<ListedName> found;
    if (folder.isEmpty()) return found;
    const Folder dir = OpenFolder(folder);
    if (!dir) return found;
    const bool defaults = formats == DefaultPictureFormats();
    // Every name's bytes go into one block, each followed by a '\0'; the names view it once it
    // has stopped growing.
    auto block = std::make_shared<std::string>();
    std::vector<size_t> starts;
    while (const dirent* entry = ::readdir(dir.get())) {
        const size_t length = std::strlen(entry->d_name);
        const char kind = PictureKind(entry->d_name, length, formats, defaults);
        if (kind == 0 || !IsRegularEntry(dir.get(), entry)) continue;
        QString name;
        if (IsAscii(entry->d_name, length)) {
            // Most names: valid UTF-8 as they stand, and Latin-1 decodes them as UTF-8 would.
            name = QString::fromLatin1(entry->d_name, qsizetype(length));
        } else {
            // A name that is not valid UTF-8 would come back with U+FFFD in it and open nothing.
            const QByteArray bytes = QByteArray::fromRawData(entry->d_name, qsizetype(length));
            if (!IsValidUtf8(bytes)) continue;
            name = QString::fromUtf8(bytes);
        }
        starts.push_back(block->size());
        block->append(entry->d_name, length + 1);
        found.push_back(
            {std::move(name), std::string_view(entry->d_name, length), {}, kind == 'j', false});
        if (cancel && cancel->load(std::memory_order_relaxed)) return {};
    }
    for (size_t k = 0; k < found.size(); ++k) {
        found[k].bytes = std::string_view(block->data() + starts[k], found[k].bytes.size());
        found[k].block = block;
    }
    MarkThumbnailNames(found);
    return found;
}

/// The places in `names` of the names at `which`, in list order.
std::vector<uint32_t> OrderOf(const std::vector<ListedName>& names,
                              const std::vector<uint32_t>& which) {
    // Thousands of names sort several times quicker by the weights made once per locale (some
    // milliseconds) than by a collator's key for each: the batch tool has not made them.
    constexpr size_t kWorthWeights = 1000;
    if (which.size() >= kWorthWeights) PrepareNameOrder();
    std::vector<const QString*> text;
    std::vector<std::string_view> utf8;
    text.reserve(which.size());
    utf8.reserve(which.size());
    for (const uint32_t k : which) {
        text.push_back(&names[k].name);
        utf8.push_back(names[k].bytes);
    }
    std::vector<uint32_t> order = ListOrder(text, utf8);
    for (uint32_t& k : order) k = which[k];
    return order;
}

/// `names` moved, in the order given by their places: one vector made, each name moved once.
std::vector<ListedName> Arranged(std::vector<ListedName>&& names,
                                 const std::vector<uint32_t>& order) {
    std::vector<ListedName> arranged;
    arranged.reserve(names.size());
    for (const uint32_t k : order) arranged.push_back(std::move(names[k]));
    return arranged;
}

std::vector<ListedName> Sorted(std::vector<ListedName>&& found) {
    std::vector<uint32_t> all(found.size());
    for (size_t k = 0; k < all.size(); ++k) all[k] = uint32_t(k);
    const std::vector<uint32_t> order = OrderOf(found, all);
    return Arranged(std::move(found), order);
}

}  // namespace

std::vector<ListedName> ListPictureNames(const QString& folder, const QStringList& formats,
                                         const std::atomic<bool>* cancel) {
    return Sorted(FindPictureNames(folder, formats, cancel));
}

std::vector<ListedName> ListPictureNamesShownFirst(const QString& folder,
                                                   const QStringList& formats,
                                                   const std::atomic<bool>* cancel) {
    std::vector<ListedName> found = FindPictureNames(folder, formats, cancel);
    std::vector<uint32_t> shown, thumbnails;
    for (size_t k = 0; k < found.size(); ++k)
        (found[k].namedAsThumbnail ? thumbnails : shown).push_back(uint32_t(k));
    std::vector<uint32_t> order = OrderOf(found, shown);
    order.insert(order.end(), thumbnails.begin(), thumbnails.end());
    return Arranged(std::move(found), order);
}

void SortListedNames(std::vector<ListedName>& names) {
    names = Sorted(std::move(names));
}

std::vector<ListedKind> CheckListedNames(const QString& folder,
                                         const std::vector<ListedName>& names,
                                         const std::atomic<bool>* cancel,
                                         std::vector<Failure>* unreadable) {
    const size_t n = names.size();
    // What is not read (the folder gone, the check stopped) is not listed.
    std::vector<ListedKind> kinds(n, ListedKind::Gone);
    // The names a thumbnail of ours would bear first: their notes say which of the other JPEGs
    // are pictures, unchanged since they were noted, without a read of each (from a cold disk,
    // a read is what a name costs).
    std::vector<size_t> thumbnailNamed, otherJpegs;
    for (size_t k = 0; k < n; ++k) {
        if (!names[k].jpeg)
            kinds[k] = ListedKind::Picture;
        else
            (names[k].namedAsThumbnail ? thumbnailNamed : otherJpegs).push_back(k);
    }
    if (thumbnailNamed.empty() && otherJpegs.empty()) return kinds;
    const QByteArray folderPath = SystemPath(folder.isEmpty() ? QStringLiteral(".") : folder);
    const int dirFd = ::open(folderPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return kinds;
    // The notes are held only for a folder whose file system keeps a true change time, and only
    // for pictures on the folder's own device (a link may lead elsewhere).
    struct stat folderStat {};
    ChangeTimeTrust trust;
    const bool notesHold =
        ::fstat(dirFd, &folderStat) == 0 && trust.Trusted(folderStat.st_dev, folderPath);
    NotedPictures noted;  // its clock is read before any picture is looked at
    // Why a file's head could not be read.
    std::vector<QString> why(n);
    auto examine = [&](size_t k) {
        QByteArray note;
        switch (ExamineListedFile(dirFd, names[k].bytes.data(), &why[k],
                                  notesHold && names[k].namedAsThumbnail ? &note : nullptr)) {
            case FileKind::OwnThumbnail:
                kinds[k] = ListedKind::OwnThumbnail;
                noted.Add(note);
                break;
            case FileKind::Other:
                kinds[k] = ListedKind::Picture;
                break;
            case FileKind::NotAFile:
                kinds[k] = ListedKind::Gone;
                break;
            case FileKind::Unreadable:
                kinds[k] = ListedKind::Unreadable;
                break;
        }
    };
    auto pictureNoted = [&](size_t k) {
        struct stat st {};
        return notesHold && ::fstatat(dirFd, names[k].bytes.data(), &st, 0) == 0 &&
               st.st_dev == folderStat.st_dev && noted.Holds(st);
    };
    // The reads go to a few threads, so that a cold disk has several to do at once (one at a
    // time, a folder of 20,000 takes ten times as long) and a warm one uses every core.
    auto onThreads = [&](const std::vector<size_t>& ks, const auto& check) {
        std::atomic<size_t> next{0};
        auto work = [&] {
            for (size_t j; !(cancel && cancel->load(std::memory_order_relaxed)) &&
                           (j = next.fetch_add(1)) < ks.size();)
                check(ks[j]);
        };
        std::vector<std::thread> readers;
        const size_t threads = std::min<size_t>(kReaders, ks.size() / 64);
        try {
            for (size_t t = 0; t < threads; ++t) readers.emplace_back(work);
        } catch (const std::system_error&) {
            // The system gives no more threads: the ones started, and this one, do the reading.
        }
        work();
        for (std::thread& t : readers) t.join();
    };
    onThreads(thumbnailNamed, examine);
    noted.Ready();
    onThreads(otherJpegs, [&](size_t k) {
        if (pictureNoted(k))
            kinds[k] = ListedKind::Picture;
        else
            examine(k);
    });
    ::close(dirFd);
    if (unreadable) {
        for (size_t k = 0; k < n; ++k) {
            if (kinds[k] != ListedKind::Unreadable) continue;
            unreadable->push_back({names[k].name,
                                   QStringLiteral("cannot be read, so it is not listed: ") + why[k],
                                   FailureKind::Unreadable});
        }
    }
    return kinds;
}

QStringList ListPictures(const QString& folder, const PictureBatch& batch,
                         const std::atomic<bool>* cancel, std::vector<Failure>* unreadable) {
    return ListPictures(folder, DefaultPictureFormats(), batch, cancel, unreadable);
}

QStringList ListPictures(const QString& folder, const QStringList& formats,
                         const PictureBatch& batch, const std::atomic<bool>* cancel,
                         std::vector<Failure>* unreadable) {
    const std::vector<ListedName> candidates = ListPictureNames(folder, formats, cancel);
    const std::vector<ListedKind> kinds = CheckListedNames(folder, candidates, cancel, unreadable);
    QStringList names;
    names.reserve(qsizetype(candidates.size()));
    qsizetype handed = 0;
    for (size_t k = 0; k < candidates.size(); ++k) {
        if (kinds[k] != ListedKind::Picture) continue;
        names.push_back(candidates[k].name);
        if (batch && names.size() - handed >= kBatchSize) {
            batch(names.mid(handed));
            handed = names.size();
        }
    }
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
    const bool defaults = formats == DefaultPictureFormats();
    while (const dirent* entry = ::readdir(dir.get())) {
        const size_t length = std::strlen(entry->d_name);
        if (PictureKind(entry->d_name, length, formats, defaults) == 0) continue;
        const QByteArray name(entry->d_name, qsizetype(length));
        if (IsValidUtf8(name) || !IsRegularEntry(dir.get(), entry)) continue;
        names.push_back(PrintableName(name));
    }
    names.sort();
    return names;
}

}  // namespace galvista
