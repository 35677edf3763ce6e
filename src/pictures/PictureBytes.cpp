#include "pictures/PictureBytes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "output/AtomicFile.h"
#include "output/SourceFile.h"

namespace galvista {

namespace {

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_ino == b.st_ino && a.st_dev == b.st_dev && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// One mapping per thread kept between pictures, so that reading the next file costs no fresh
// pages; it goes with its thread (the run's workers end with the run).
struct SpareMapping {
    void* data = nullptr;
    size_t capacity = 0;
    ~SpareMapping() {
        if (data) ::munmap(data, capacity);
    }
};
thread_local SpareMapping tSpare;

// Files larger than this are not kept for the next picture.
constexpr size_t kMaxSpare = size_t(32) << 20;

std::atomic<ReadObserver> gObserver{nullptr};

void Observe(const QString& path, ReadMoment moment) {
    if (const ReadObserver observer = gObserver.load(std::memory_order_relaxed))
        observer(path, moment);
}

size_t RoundUp(size_t n) {
    constexpr size_t kStep = size_t(1) << 20;
    return (n + kStep - 1) / kStep * kStep;
}

}  // namespace

void SetReadObserver(ReadObserver observer) {
    gObserver.store(observer);
}

PictureBytes::PictureBytes(PictureBytes&& other) noexcept
    : m_data(other.m_data), m_size(other.m_size), m_capacity(other.m_capacity) {
    other.m_data = nullptr;
    other.m_size = other.m_capacity = 0;
}

PictureBytes& PictureBytes::operator=(PictureBytes&& other) noexcept {
    if (this != &other) {
        Release();
        m_data = other.m_data;
        m_size = other.m_size;
        m_capacity = other.m_capacity;
        other.m_data = nullptr;
        other.m_size = other.m_capacity = 0;
    }
    return *this;
}

PictureBytes::~PictureBytes() {
    Release();
}

void PictureBytes::Release() {
    if (!m_data) return;
    // The larger of the two is kept: files come in every size, and a spare smaller than the next
    // one is of no use to it (its pages would be fresh, faulted in and cleared, again).
    if (m_capacity <= kMaxSpare && m_capacity > tSpare.capacity) {
        if (tSpare.data) ::munmap(tSpare.data, tSpare.capacity);
        tSpare.data = m_data;
        tSpare.capacity = m_capacity;
    } else {
        ::munmap(m_data, m_capacity);
    }
    m_data = nullptr;
    m_size = m_capacity = 0;
}

QByteArray PictureBytes::view() const {
    return QByteArray::fromRawData(static_cast<const char*>(m_data), qsizetype(m_size));
}

PictureBytes PictureBytes::Read(const QString& path, QString* error, const HeadCheck& check) {
    auto fail = [&](const QString& reason) {
        if (error) *error = reason;
        return PictureBytes();
    };
    QString why;
    SourceFile file = SourceFile::Open(path, SourceFile::Links::Follow, &why);
    if (!file.isOpen()) return fail(why);
    const struct stat& before = file.status();
    if (before.st_size == 0) return fail(QStringLiteral("the file is empty"));
    const size_t size = size_t(before.st_size);
    // The head first: what the file is, and whether it may be read at all, before its size in
    // memory is taken.
    QByteArray head;
    int err = 0;
    if (check) {
        head.resize(qsizetype(std::min<qint64>(before.st_size, kHeadBytes)));
        const qint64 got = file.Read(head.data(), head.size());
        if (got < 0) {
            err = errno;
        } else {
            head.truncate(qsizetype(got));
            const QString refused = check(head, qint64(before.st_size));
            if (!refused.isEmpty()) return fail(refused);
        }
    }
    PictureBytes bytes;
    if (tSpare.data && tSpare.capacity >= size) {
        bytes.m_data = tSpare.data;
        bytes.m_capacity = tSpare.capacity;
        tSpare.data = nullptr;
        tSpare.capacity = 0;
    } else {
        // Anonymous private pages: the copy is ours, whatever happens to the file meanwhile.
        const size_t capacity = RoundUp(size);
        void* fresh =
            ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (fresh == MAP_FAILED) return fail(QStringLiteral("out of memory"));
        bytes.m_data = fresh;
        bytes.m_capacity = capacity;
    }
    bytes.m_size = size;
    Observe(path, ReadMoment::Opened);
    char* out = static_cast<char*>(bytes.m_data);
    size_t got = std::min(size_t(head.size()), size);
    if (got) std::memcpy(out, head.constData(), got);
    if (err == 0 && got < size) {
        const qint64 read = file.Read(out + got, qint64(size - got));
        if (read < 0)
            err = errno;
        else
            got += size_t(read);
    }
    Observe(path, ReadMoment::Read);
    // One byte more would mean the file grew while it was read.
    char extra;
    const bool grew = err == 0 && got == bytes.m_size && file.Read(&extra, 1) > 0;
    struct stat after {};
    const bool statted = ::fstat(file.fd(), &after) == 0;
    file.Close();
    if (err != 0) return fail(SystemReason(err));
    if (grew || !statted || !SameFile(before, after))
        return fail(QStringLiteral("changed while it was read"));
    if (got != bytes.m_size) return fail(QStringLiteral("truncated"));
    return bytes;
}

}  // namespace galvista
