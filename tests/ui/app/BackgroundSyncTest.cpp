#include "ui/app/BackgroundSync.h"

#include "core/store/DataFile.h"
#include "core/store/DataStore.h"
#include "core/store/Schema.h"
#include "core/sync/FakeCalDavServer.h" // the sync tests' fake
#include "core/sync/Sync.h"
#include "support/TempFolder.h"
#include "ui/session/AccountSession.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

namespace tilvaro::ui {
namespace {

using sync::testing::FakeCalDavServer;

// One sync's transport: the test's one fake server behind it.
class ToFake final : public sync::HttpTransport {
public:
    explicit ToFake(FakeCalDavServer& server) : server_(server) {}
    sync::HttpResponse send(const sync::HttpRequest& r) override { return server_.send(r); }

private:
    FakeCalDavServer& server_;
};

class BackgroundSyncTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
        session.open(DataFile::create(folder.path().string() + "/test.qvdat", "test", MakeTemplateDatabase(),
                                      IfExists::Replace, {}, KdfParams{10, 8, 1}));
    }
    void setUpAccount()
    {
        sync::AccountSettings a;
        a.url = std::string(FakeCalDavServer::kOrigin) + "/";
        a.user = "anna";
        a.password = "s3cret";
        ToFake t(server);
        sync::SetUpAccount(*session.database(), t, a);
        session.everythingChanged();
    }
    std::unique_ptr<BackgroundSync> make()
    {
        BackgroundSync::Hooks hooks;
        hooks.makeTransport = [this] { return std::make_unique<ToFake>(server); };
        hooks.storeTyped = [this] { ++stored; };
        hooks.tellFailure = [this](const QString& why) { told << why; };
        return std::make_unique<BackgroundSync>(session, std::move(hooks), std::chrono::milliseconds(10),
                                                std::chrono::milliseconds(10));
    }
    // Lets the timers run until `done` or a second has passed.
    template <typename F> void waitFor(F done)
    {
        for (int i = 0; i < 100 && !done(); ++i)
            QTest::qWait(10);
    }

    tilvaro::testing::TempFolder folder;
    Settings settings;
    AccountSession session{settings, folder.path().string() + "/",
                           [] { return *DateTime::make(2026, 3, 1, 12, 0, 0); }};
    FakeCalDavServer server;
    QStringList told;
    int stored = 0;
};

// Without a server nothing is sent; with one, the login's sync and a sync a
// moment after each change stored here, what was typed stored first.
TEST_F(BackgroundSyncTest, SyncsAtLoginAndAfterAChangeOnlyWithAnAccount)
{
    {
        auto idle = make();
        QTest::qWait(60);
        EXPECT_EQ(idle->syncs(), 0);
        EXPECT_TRUE(server.log.empty());
    }
    setUpAccount();
    auto bg = make();
    waitFor([&] { return bg->syncs() == 1; });
    ASSERT_EQ(bg->syncs(), 1) << "the login's sync";
    EXPECT_EQ(stored, 1);
    const std::string cal = session.calendars().entries().back().key;
    session.database()->exec(
        "insert into Schedules (\"Key\", CalKey, subject, starttime, endtime) values "
        "('{A1}', ?, 'Dentist', ?, ?)",
        {cal, *DateTime::make(2026, 3, 5, 9, 30, 0), *DateTime::make(2026, 3, 5, 9, 30, 0)});
    server.clearLog();
    session.itemsChanged({ItemKind::Appointment, ItemChange::What::Added, "{A1}", nullptr});
    waitFor([&] { return bg->syncs() == 2; });
    ASSERT_EQ(bg->syncs(), 2) << "a sync after the change";
    EXPECT_EQ(server.count("PUT"), 1);
    EXPECT_TRUE(told.isEmpty()) << told.join('|').toStdString();
}

// A server that refuses is said once, not at every sync; after a sync that
// works, the next failure is said again.
TEST_F(BackgroundSyncTest, AFailureIsToldOnceUntilASyncWorksAgain)
{
    setUpAccount();
    server.password = "changed";
    auto bg = make();
    waitFor([&] { return bg->syncs() == 1; });
    EXPECT_TRUE(bg->syncNow());
    EXPECT_EQ(bg->syncs(), 2);
    ASSERT_EQ(told.size(), 1) << told.join('|').toStdString();
    server.password = "s3cret";
    EXPECT_TRUE(bg->syncNow());
    EXPECT_EQ(told.size(), 1);
    server.password = "changed";
    EXPECT_TRUE(bg->syncNow());
    EXPECT_EQ(told.size(), 2);
    // Held off (the dialog syncs itself): none here.
    bg->holdOff(true);
    EXPECT_FALSE(bg->syncNow());
}

// Keys typed while a sync runs reach their box afterwards, in their order.
TEST(InputHold, KeysTypedMeanwhileArriveAfterwardsInOrder)
{
    QLineEdit box;
    box.show();
    InputHold hold;
    hold.hold();
    QTest::keyClicks(&box, QStringLiteral("ab"));
    QApplication::processEvents();
    EXPECT_EQ(box.text(), QString()) << "held while the sync runs";
    hold.letGo();
    QApplication::processEvents();
    EXPECT_EQ(box.text(), QStringLiteral("ab"));
}

} // namespace
} // namespace tilvaro::ui
