// Desktop notifications against a stand-in notification daemon on a bus of
// the test's own.
#include "platform/qt/DBusNotifications.h"

#include "support/FakeNotificationServer.h"
#include "support/PrivateSessionBus.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace tilvaro;
using namespace tilvaro::test;

namespace {

// Gives each test its own bus with two connections, one for the fake daemon and one for the code
// under test, so calls and signals cross a real bus. SetUp() leaves the daemon unregistered; tests
// that need it call startServer(), as others check what happens without it.
class DBusNotificationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bus.running()) << "dbus-daemon --session did not start";
        serverBus = bus.connect(QStringLiteral("server"));
        clientBus = bus.connect(QStringLiteral("client"));
        ASSERT_TRUE(serverBus.isConnected());
        ASSERT_TRUE(clientBus.isConnected());
    }

    void startServer() { ASSERT_TRUE(server.registerOn(serverBus)); }

    // Declared first and so destroyed last, after the server and the connections that use it.
    PrivateSessionBus bus;
    // QDBusConnection has no default constructor, so this is a placeholder until SetUp() assigns
    // the real connection.
    QDBusConnection serverBus{QString()};
    QDBusConnection clientBus{QString()};
    FakeNotificationServer server;
};

} // namespace

TEST_F(DBusNotificationsTest, PostsSummaryBodyAndAnActionThatRunsItsCallback)
{
    startServer();
    DBusNotifications notes(clientBus);
    EXPECT_TRUE(notes.serviceAvailable());
    int picked = 0;
    const auto id = notes.notify("Dentist", "Tuesday,May 10,2005 09:30", "Show", [&] { ++picked; });
    ASSERT_NE(id, 0u);
    // The fake server lives in this thread and receives calls only while the event loop runs,
    // which qWaitFor() does.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.notifications.empty(); }, 5000));
    // A reference into the server's vector: posting another notification while n is in use could
    // leave it dangling.
    const auto& n = server.notifications.front();
    EXPECT_EQ(n.appName, QStringLiteral("Tilvaro"));
    EXPECT_EQ(n.summary, QStringLiteral("Dentist"));
    EXPECT_EQ(n.body, QStringLiteral("Tuesday,May 10,2005 09:30"));
    // The default action is what a click on the notification itself runs.
    EXPECT_EQ(n.actions, (QStringList{QStringLiteral("default"), QStringLiteral("Show")}));

    // Another program's notification does not run ours.
    server.invokeAction(n.id + 100, QStringLiteral("default"));
    // Sent after the foreign id on the same connection, so it arrives second; had the foreign one
    // been accepted, picked would end at 2.
    server.invokeAction(n.id, QStringLiteral("default"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return picked > 0; }, 5000));
    QTest::qWait(100);
    EXPECT_EQ(picked, 1);

    notes.close(id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.closed.empty(); }, 5000));
    EXPECT_EQ(server.closed, (std::vector<uint>{n.id}));
    // Closed: an action arriving late runs nothing.
    server.invokeAction(n.id, QStringLiteral("default"));
    // That nothing happens cannot be waited for as a condition, so a fixed time is given for a
    // wrong call to show.
    QTest::qWait(200);
    EXPECT_EQ(picked, 1);
}

TEST_F(DBusNotificationsTest, ClosedBeforeTheDaemonAnsweredIsWithdrawnWhenItDoes)
{
    startServer();
    DBusNotifications notes(clientBus);
    const auto id = notes.notify("Call back", "Tuesday,May 10,2005 11:00", "Show", [] {});
    // The event loop has not run since notify(), so the daemon's id is still unknown here and the
    // withdrawal has to wait for the reply.
    notes.close(id); // the answer to Notify has not been read yet
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.closed.empty(); }, 5000));
    ASSERT_EQ(server.notifications.size(), 1u);
    EXPECT_EQ(server.closed, (std::vector<uint>{server.notifications[0].id}));
}

TEST_F(DBusNotificationsTest, ExpiredByTheDaemonForgetsTheAction)
{
    startServer();
    DBusNotifications notes(clientBus);
    int picked = 0;
    notes.notify("Dentist", "09:30", "Show", [&] { ++picked; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.notifications.empty(); }, 5000));
    // The server records the notification before the client reads the reply. Without this pause
    // the expiry could arrive while the client cannot yet match the daemon's id.
    QTest::qWait(100); // the reply with the daemon's id
    server.expire(server.notifications[0].id);
    QTest::qWait(100);
    server.invokeAction(server.notifications[0].id, QStringLiteral("default"));
    QTest::qWait(200);
    EXPECT_EQ(picked, 0);
}

TEST_F(DBusNotificationsTest, WithoutTheServiceNothingIsPosted)
{
    // The bus is running, but nobody owns the notification service name on it.
    DBusNotifications notes(clientBus);
    EXPECT_FALSE(notes.serviceAvailable());
    EXPECT_EQ(notes.notify("Dentist", "09:30", "Show", [] {}), 0u);
    notes.close(1); // harmless

    // Nor on a connection that is not connected at all.
    DBusNotifications nowhere(QDBusConnection(QStringLiteral("no such connection")));
    EXPECT_FALSE(nowhere.serviceAvailable());
    EXPECT_EQ(nowhere.notify("Dentist", "09:30", "Show", [] {}), 0u);
}

TEST_F(DBusNotificationsTest, ADaemonStartedLaterIsUsedFromThen)
{
    DBusNotifications notes(clientBus);
    // The same object is refused here and succeeds below, so availability must not be settled once
    // at construction.
    EXPECT_EQ(notes.notify("Early", "08:00", "Show", [] {}), 0u);
    startServer();
    int picked = 0;
    ASSERT_NE(notes.notify("Later", "08:01", "Show", [&] { ++picked; }), 0u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.notifications.empty(); }, 5000));
    // The first entry recorded is the later one, so the refused notification was dropped and not
    // queued.
    EXPECT_EQ(server.notifications[0].summary, QStringLiteral("Later"));
    QTest::qWait(100);
    server.invokeAction(server.notifications[0].id, QStringLiteral("default"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return picked == 1; }, 5000));
}
