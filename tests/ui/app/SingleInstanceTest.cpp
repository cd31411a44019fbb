// One running copy per program folder: the lock, the socket, stale leftovers
// of a killed copy, and copies on different folders side by side.
#include "ui/app/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using tilvaro::ui::SingleInstance;
using Role = SingleInstance::Role;

namespace {

struct Folders {
    QTemporaryDir runtime;
    QTemporaryDir programA;
    QTemporaryDir programB;
    std::string run() const { return runtime.path().toStdString(); }
    std::string a() const { return programA.path().toStdString() + "/"; }
    std::string b() const { return programB.path().toStdString() + "/"; }
};

// Asks from another thread (the running copy answers on this one's loop).
bool AskFromOtherThread(const SingleInstance& later, int timeoutMs)
{
    std::atomic<int> result{-1};
    std::thread asker([&] { result = later.askRunningCopyToRaise(timeoutMs) ? 1 : 0; });
    while (result < 0)
        QTest::qWait(5);
    asker.join();
    return result == 1;
}

// A client of the running copy's socket that is not a later start: it sends
// what it likes, when it likes. Non-blocking, so that the test's own loop
// (on which the running copy answers) keeps turning.
int RawConnect(const std::string& path)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::copy(path.begin(), path.end(), addr.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    // A full backlog: the running copy accepts when the loop turns.
    for (int tries = 0; tries < 1000; ++tries) {
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0)
            return fd;
        if (errno != EAGAIN)
            break;
        QTest::qWait(5);
    }
    ::close(fd);
    return -1;
}

// Whether the running copy has closed its end of the connection.
bool ClosedByPeer(int fd)
{
    char c = 0;
    const ssize_t n = ::recv(fd, &c, 1, MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

// Turns the loop until the condition holds or the time is up.
template <class Condition> bool WaitUntil(Condition condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QTest::qWait(10);
    }
    return true;
}

int OpenDescriptors()
{
    return static_cast<int>(
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

} // namespace

TEST(SingleInstance, ALaterStartOnTheSameFolderAsksTheRunningCopyToRaise)
{
    Folders f;
    SingleInstance first(f.a(), f.run());
    ASSERT_EQ(first.role(), Role::First);
    ASSERT_TRUE(first.listen());
    struct stat st {};
    ASSERT_EQ(::stat(first.socketPath().c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    int raised = 0;
    QObject::connect(&first, &SingleInstance::raiseRequested, [&] { ++raised; });

    // The same folder spelled another way is the same installation.
    SingleInstance later(f.programA.path().toStdString() + "/./", f.run());
    EXPECT_EQ(later.role(), Role::Other);
    EXPECT_TRUE(AskFromOtherThread(later, 3000));
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(AskFromOtherThread(later, 3000));
    EXPECT_EQ(raised, 2);

    // Another folder is another installation: it runs beside the first.
    SingleInstance other(f.b(), f.run());
    EXPECT_EQ(other.role(), Role::First);
    EXPECT_TRUE(other.listen());
    EXPECT_NE(other.socketPath(), first.socketPath());

    // A restart: once the first lets go, a new copy is the first itself.
    first.release();
    SingleInstance restarted(f.a(), f.run());
    EXPECT_EQ(restarted.role(), Role::First);
    EXPECT_TRUE(restarted.listen());
}

TEST(SingleInstance, LeftoversOfAKilledCopyNeverStopAStart)
{
    Folders f;
    std::string socketPath;
    {
        SingleInstance probe(f.a(), f.run());
        ASSERT_EQ(probe.role(), Role::First);
        socketPath = probe.socketPath();
    }
    // A killed copy leaves its socket file (bound, nobody listening) and its
    // lock file behind.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof addr.sun_path);
    std::copy(socketPath.begin(), socketPath.end(), addr.sun_path);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd);

    SingleInstance next(f.a(), f.run());
    ASSERT_EQ(next.role(), Role::First);
    EXPECT_TRUE(next.listen());
    int raised = 0;
    QObject::connect(&next, &SingleInstance::raiseRequested, [&] { ++raised; });
    SingleInstance later(f.a(), f.run());
    EXPECT_TRUE(AskFromOtherThread(later, 3000));
    EXPECT_EQ(raised, 1);
}

TEST(SingleInstance, WithoutAPrivateRuntimeFolderTheCopyRunsUnguarded)
{
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir open;
    ::chmod(open.path().toLocal8Bit().constData(), 0755);
    qputenv("XDG_RUNTIME_DIR", open.path().toLocal8Bit());
    EXPECT_EQ(SingleInstance::RuntimeFolder(), "");
    ::chmod(open.path().toLocal8Bit().constData(), 0700);
    EXPECT_EQ(SingleInstance::RuntimeFolder(), open.path().toStdString());
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(SingleInstance::RuntimeFolder(), "");
    SingleInstance none("/some/folder/", "");
    EXPECT_EQ(none.role(), Role::Unavailable);
    EXPECT_FALSE(none.listen());
    if (!saved.isEmpty())
        qputenv("XDG_RUNTIME_DIR", saved);
}

// Any process of the user's can connect to the running copy. One that sends
// without end must not grow its memory: the connection is cut once it has
// sent more than a request can be, and later starts are still answered.
TEST(SingleInstance, AConnectionSendingWithoutALineBreakIsCutOff)
{
    Folders f;
    SingleInstance first(f.a(), f.run());
    ASSERT_TRUE(first.listen());
    int raised = 0;
    QObject::connect(&first, &SingleInstance::raiseRequested, [&] { ++raised; });

    const int fd = RawConnect(first.socketPath());
    ASSERT_GE(fd, 0);
    const std::string chunk(64 * 1024, 'x');
    const size_t limit = 256u * 1024 * 1024;
    size_t sent = 0;
    bool cut = false;
    QElapsedTimer clock;
    clock.start();
    while (!cut && sent < limit && clock.elapsed() < 60000) {
        const ssize_t n = ::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0)
            sent += static_cast<size_t>(n);
        else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            cut = true;
        else
            QTest::qWait(1);
        QCoreApplication::processEvents();
    }
    ::close(fd);
    EXPECT_TRUE(cut) << sent << " bytes were taken without a line break";
    EXPECT_EQ(raised, 0);

    SingleInstance later(f.a(), f.run());
    EXPECT_TRUE(AskFromOtherThread(later, 3000));
    EXPECT_EQ(raised, 1);
}

// Connections that send nothing are closed after a while, and however many
// are made, only a few are open in the running copy at once: its file
// descriptors cannot be used up. A later start gets through all the same.
TEST(SingleInstance, IdleConnectionsAreFewAtOnceAndTimedOut)
{
    Folders f;
    SingleInstance first(f.a(), f.run());
    ASSERT_TRUE(first.listen());
    int raised = 0;
    QObject::connect(&first, &SingleInstance::raiseRequested, [&] { ++raised; });

    const int before = OpenDescriptors();
    constexpr int kIdle = 200;
    std::vector<int> idle;
    for (int i = 0; i < kIdle; ++i) {
        const int fd = RawConnect(first.socketPath());
        if (fd >= 0)
            idle.push_back(fd);
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(static_cast<int>(idle.size()), kIdle);
    const auto closedCount = [&] {
        return static_cast<int>(std::count_if(idle.begin(), idle.end(), ClosedByPeer));
    };
    // All but a few are refused at once.
    const SingleInstance::Limits limits;
    EXPECT_TRUE(WaitUntil([&] { return closedCount() >= kIdle - limits.maxConnections; }, 10000))
        << closedCount() << " of the idle connections were closed";
    const int runningCopysOwn = OpenDescriptors() - before - kIdle;
    EXPECT_LE(runningCopysOwn, limits.maxConnections)
        << closedCount() << " of the idle connections were closed";

    // The few left are timed out, which lets a later start in.
    SingleInstance later(f.a(), f.run());
    EXPECT_TRUE(AskFromOtherThread(later, 3 * limits.idleMs + 3000));
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(WaitUntil([&] { return closedCount() == kIdle; }, 3 * limits.idleMs))
        << closedCount() << " of the idle connections were closed";
    for (const int fd : idle)
        ::close(fd);
}
