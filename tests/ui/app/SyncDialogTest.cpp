/*
 * Drives the account dialog through its widgets against a fake CalDAV server and a template
 * database, then checks what the dialog says and what has reached the database and the server. The
 * fixture holds the server, the database and a reload counter, so a dialog opened later in the
 * same test finds what an earlier one stored. The result label is read right after each click, so
 * the work has to be finished by the time the click returns.
 */
#include "ui/app/SyncDialog.h"

#include "core/store/DataStore.h"
#include "core/sync/FakeCalDavServer.h" // the sync tests' fake
#include "core/sync/Sync.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

namespace tilvaro::ui {
namespace {

using sync::testing::FakeCalDavServer;

class SyncDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Pins local time, so that expectations do not depend on the machine; tzset makes the C
        // library take up the changed variable.
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
    }
    std::unique_ptr<SyncDialog> open()
    {
        // The clock stands still at 2026-03-01 12:00, the moment the last-sync text must show
        // later. The callbacks capture the fixture, so a dialog must not outlive it.
        return std::make_unique<SyncDialog>(
            *db, server, [] { return *DateTime::make(2026, 3, 1, 12, 0, 0); }, [this] { ++reloads; });
    }
    void type(SyncDialog& d, const char* password)
    {
        d.ed_url->setText(QString::fromLatin1(FakeCalDavServer::kOrigin) + "/");
        d.ed_user->setText("anna");
        d.ed_password->setText(QString::fromLatin1(password));
    }

    FakeCalDavServer server;
    std::unique_ptr<db::Database> db = MakeTemplateDatabase();
    int reloads = 0;
};

TEST_F(SyncDialogTest, TestConnectionSaysWhatItFoundOrWhyNotAndStoresNothing)
{
    auto d = open();
    EXPECT_EQ(d->lab_result->text(), "Not synced yet.");
    type(*d, "wrong");
    d->bt_test->click();
    EXPECT_TRUE(d->lab_result->text().contains("refused the user name or password"))
        << d->lab_result->text().toStdString();
    type(*d, "s3cret");
    d->bt_test->click();
    EXPECT_EQ(d->lab_result->text(), "Connected: the server has 1 calendars (Family).");
    // Even a successful connection test must leave no account behind; only a sync writes one.
    EXPECT_FALSE(sync::ReadAccountSettings(*db));
}

TEST_F(SyncDialogTest, SyncNowStoresTheAccountLinksTheCalendarsAndPutsTickedOnesOnTheServer)
{
    auto d = open();
    type(*d, "s3cret");
    d->sp_interval->setValue(30);
    ASSERT_EQ(d->list_local->count(), 1); // the account's own first calendar
    d->list_local->item(0)->setCheckState(Qt::Checked);
    d->bt_sync->click();
    EXPECT_TRUE(d->lab_result->text().startsWith("Synced:")) << d->lab_result->text().toStdString();
    EXPECT_EQ(reloads, 1); // the server's calendar is new here
    const auto a = sync::ReadAccountSettings(*db);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->password, "s3cret");
    EXPECT_EQ(a->intervalMinutes, 30);
    EXPECT_EQ(server.collections.size(), 2u); // ours made there
    // Both are linked now, ticked; unticked, one is left out of the next sync.
    ASSERT_EQ(d->list_server->count(), 2);
    EXPECT_EQ(d->list_local->count(), 0);
    // Row 0 here is expected to be linked[0] below, so the list and ListLinkedCalendars must keep
    // the same order.
    d->list_server->item(0)->setCheckState(Qt::Unchecked);
    d->bt_sync->click();
    const auto linked = sync::ListLinkedCalendars(*db);
    ASSERT_EQ(linked.size(), 2u);
    EXPECT_FALSE(linked[0].synced);
    EXPECT_TRUE(linked[1].synced);
    // Shown again, the dialog has the account and the last result.
    auto again = open();
    EXPECT_EQ(again->ed_user->text(), "anna");
    EXPECT_EQ(again->sp_interval->value(), 30);
    EXPECT_TRUE(again->lab_result->text().startsWith("Last sync 2026-03-01 12:00: Synced:"))
        << again->lab_result->text().toStdString();
}

} // namespace
} // namespace tilvaro::ui
