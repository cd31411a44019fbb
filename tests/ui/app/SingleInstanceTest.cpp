// One running copy per program folder: the lock, the socket, stale leftovers
// of a killed copy, and copies on different folders side by side.
#include "ui/app/SingleInstance.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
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
