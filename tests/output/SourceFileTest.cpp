/*
 * Checks that SourceFile::Open opens only regular files, follows or refuses links as asked, and
 * otherwise fails at once with a reason, even for special files that would block an ordinary open.
 * Every open case goes through OpenWithin, which runs the open on a detached thread, so a hang
 * shows up as a failed assertion. A second test checks that an opened file reads whole and reports
 * its size.
 */
#include "output/SourceFile.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <optional>
#include <thread>

#include "support/EngineSupport.h"

using namespace galvista;
using namespace galvista::test;

namespace {

/// Runs open on a thread of its own and waits a few seconds for it: a special file that makes it
/// wait shows as a failure, not as a test that never ends (the blocked thread is left behind).
std::optional<std::pair<bool, QString>> OpenWithin(const QString& path, SourceFile::Links links) {
    // The promise is held by shared_ptr so the detached thread keeps it alive after a timeout
    // returns; a local promise would be destroyed while that thread might still set it.
    auto promise = std::make_shared<std::promise<std::pair<bool, QString>>>();
    std::future<std::pair<bool, QString>> result = promise->get_future();
    std::thread([promise, path, links] {
        QString error;
        const SourceFile file = SourceFile::Open(path, links, &error);
        promise->set_value({file.isOpen(), error});
    }).detach();
    // After five seconds without a result this gives nullopt and the blocked thread is abandoned;
    // the caller then fails on ASSERT_TRUE(opened).
    if (result.wait_for(std::chrono::seconds(5)) != std::future_status::ready) return std::nullopt;
    return result.get();
}

class SourceFileTest : public InFreshFolder {};

}  // namespace

TEST_F(SourceFileTest, OnlyARegularFileIsOpenedAndNothingWaits) {
    Put("photo.jpg", "picture bytes");
    // No process writes to this FIFO, so a blocking open for reading would wait forever;
    // to-fifo.jpg checks that a followed link still applies the regular-file test to its target.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("fifo.jpg")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(dir.filePath("fifo.jpg"), dir.filePath("to-fifo.jpg")));
    ASSERT_TRUE(QFile::link("/dev/zero", dir.filePath("zero.jpg")));
    ASSERT_TRUE(QFile::link("/dev/ptmx", dir.filePath("ptmx.jpg")));
    ASSERT_TRUE(QFile::link(dir.filePath("photo.jpg"), dir.filePath("to-photo.jpg")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.jpg"));
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = QFile::encodeName(dir.filePath("socket.jpg"));
    // sun_path must also hold the terminating zero, which the memcpy leaves in place because
    // address was zero-initialised.
    ASSERT_LT(size_t(socketPath.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
    // Binding creates socket.jpg in the folder as a socket file.
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    using L = SourceFile::Links;
    // The reason is compared as Latin-1 text with the error Open reports, and it is empty for
    // every case that opens.
    const struct {
        const char* name;
        L links;
        bool opens;
        const char* reason;
    } cases[] = {
        {"photo.jpg", L::Follow, true, ""},
        {"photo.jpg", L::Refuse, true, ""},
        {"to-photo.jpg", L::Follow, true, ""},
        {"to-photo.jpg", L::Refuse, false, "a link"},
        {"fifo.jpg", L::Follow, false, "not a regular file (a FIFO)"},
        {"to-fifo.jpg", L::Follow, false, "not a regular file (a FIFO)"},
        {"zero.jpg", L::Follow, false, "not a regular file (a character device)"},
        {"ptmx.jpg", L::Follow, false, "not a regular file (a character device)"},
        {"socket.jpg", L::Follow, false, "not a regular file (a socket)"},
        {"folder.jpg", L::Follow, false, "not a regular file (a folder)"},
        {"missing.jpg", L::Follow, false, "no such file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto opened = OpenWithin(dir.filePath(c.name), c.links);
        ASSERT_TRUE(opened) << "open waited";
        EXPECT_EQ(opened->first, c.opens);
        EXPECT_EQ(opened->second, QString::fromLatin1(c.reason));
    }
    ::close(sock);
}

TEST_F(SourceFileTest, ReadsTheWholeFileAndReportsItsSize) {
    const QByteArray data(100000, 'x');
    const QString path = Put("big.bmp", data);
    SourceFile file = SourceFile::Open(path, SourceFile::Links::Follow);
    ASSERT_TRUE(file.isOpen());
    EXPECT_EQ(file.size(), data.size());
    QByteArray head(10, '\0');
    // Ten bytes asked for at four before the end give only those 4 bytes.
    EXPECT_EQ(file.ReadAt(data.size() - 4, head.data(), 10), 4);
    QByteArray all(data.size() + 10, '\0');
    // A buffer 10 bytes larger than the file still yields exactly 100000 bytes.
    EXPECT_EQ(file.Read(all.data(), all.size()), data.size());
    EXPECT_EQ(all.left(data.size()), data);
    // Reads block as usual once open: the descriptor is no longer non-blocking.
    EXPECT_EQ(::fcntl(file.fd(), F_GETFL) & O_NONBLOCK, 0);
}
