/*
 * Runs the calendar sync end to end between two local data files and an in-memory CalDAV server,
 * with no network. A test typically links both files to the server, edits rows by plain SQL, syncs
 * one file and then the other, and checks the summary counts, the rows and what the server holds.
 * The server is the one thing the two files share, so the order of the runs decides which version
 * arrives there first. Several tests also set the server's switches to make it fail, lose an
 * answer or offer less, or read its request log to see what the client asked.
 */
#include "core/sync/Sync.h"

#include "FakeCalDavServer.h"
#include "core/calendar/SeriesRules.h"
#include "core/store/DataStore.h"
#include "core/store/Schema.h"
#include "core/util/Messages.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <memory>

namespace tilvaro::sync {
namespace {

using testing::FakeCalDavServer;

// A fixed clock. Together with the fixed day in Run it makes the results independent of the day
// the tests are run on.
const DateTime kNow = *DateTime::make(2026, 3, 1, 12, 0, 0);

// Two machines of one user, each with its own data file, and the server.
class Sync : public ::testing::Test {
protected:
    // The zone is pinned because the tests of zoned times expect Berlin wall-clock hours; tzset
    // makes the C library read the changed TZ. Each machine then gets a data file of its own.
    void SetUp() override
    {
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
        a = MakeTemplateDatabase();
        b = MakeTemplateDatabase();
    }

    // Gives the server's root and not the calendar home, so the setup has to find the home itself.
    // The default password is the one the server starts with; another is passed to test a refusal.
    AccountSettings Account(const std::string& password = "s3cret") const
    {
        AccountSettings acc;
        acc.url = std::string(FakeCalDavServer::kOrigin) + "/";
        acc.user = "anna";
        acc.password = password;
        return acc;
    }

    // Syncs one machine. Failures of the server come back in the summary, so callers check ok()
    // and error rather than catch. The day is passed in because the dates written for a lunar
    // series depend on it.
    SyncSummary Run(db::Database& db)
    {
        SyncOptions o;
        o.today = {2026, 3, 1};
        return SyncNow(db, server, o, kNow);
    }

    // Looks the key up in the data file at hand, so a test need not assume that both machines use
    // the same one. Gives an empty string when no undeleted calendar has the name.
    static std::string CalKeyNamed(db::Database& db, const std::string& name)
    {
        const db::Query q = db.query("select CalKey from Cals where CalName=? and delflag=0", {name});
        return q.empty() ? std::string() : q.row(0)["CalKey"].asText();
    }

    // Adds an hour-long appointment to Family and returns its key. The calendar must be linked
    // already, or the row gets an empty CalKey. Nothing here notifies the sync: the next Run has
    // to find the row.
    static std::string AddAppointment(db::Database& db, const std::string& subject, DateTime start)
    {
        const std::string key = NewKey();
        db.exec("insert into Schedules (\"Key\", CalKey, subject, starttime, endtime) values (?,?,?,?,?)",
                {key, CalKeyNamed(db, "Family"), subject, start, start.addSeconds(3600)});
        return key;
    }

    static std::string Subject(db::Database& db, const std::string& key)
    {
        const db::Query q = db.query("select subject from Schedules where \"Key\"=? and delflag=0", {key});
        return q.empty() ? std::string("<none>") : q.row(0)["subject"].asText();
    }

    // Sorted by subject, so that the lists of two machines can be compared whatever order their
    // rows were stored in. Deleted rows and other calendars are left out.
    static std::vector<std::string> Subjects(db::Database& db)
    {
        std::vector<std::string> out;
        for (const db::Row& r :
             db.query("select subject from Schedules where delflag=0 and CalKey=? order by subject",
                      {CalKeyNamed(db, "Family")}))
            out.push_back(r["subject"].asText());
        return out;
    }

    // Links both machines to the server's one calendar. Tests that need a server offering less
    // change it before this call, so that the setup already meets that server.
    void SetUpBoth()
    {
        ASSERT_EQ(SetUpAccount(*a, server, Account()).calendarsAdded, 1);
        ASSERT_EQ(SetUpAccount(*b, server, Account()).calendarsAdded, 1);
    }

    // The test framework builds a new fixture for each test, so the server's members, log and
    // failure switches start afresh.
    FakeCalDavServer server;
    std::unique_ptr<db::Database> a, b;
};

// The home address is found and not typed in: the account names the root "/", and "/anna/" comes
// from the server. The last query uses like 'Family%' so that a second calendar under a varied
// name would be counted too.
TEST_F(Sync, SetupLinksServerCalendarsUnderTheirNamesAndKeepsThePasswordInTheDataFile)
{
    const SyncSummary s = SetUpAccount(*a, server, Account());
    EXPECT_EQ(s.calendarsAdded, 1);
    const db::Query q = a->query("select CalName, Color from Cals where CalName='Family'");
    ASSERT_EQ(q.rowCount(), 1u);
    EXPECT_EQ(q.row(0)["Color"].asText(), "$000088FF"); // #FF8800 as 00BBGGRR
    const auto acc = ReadAccountSettings(*a);
    ASSERT_TRUE(acc);
    EXPECT_EQ(acc->password, "s3cret");
    EXPECT_EQ(acc->homeUrl, "http://127.0.0.1:5232/anna/");
    // A second setup links nothing twice.
    EXPECT_EQ(SetUpAccount(*a, server, Account()).calendarsAdded, 0);
    EXPECT_EQ(a->query("select * from Cals where CalName like 'Family%'").rowCount(), 1u);
}

// The two ways of failing differ: the setup throws a SyncError, while a sync of a stored account
// reports the same message in its summary. The empty settings after the first attempt show that a
// refused account leaves nothing behind.
TEST_F(Sync, WrongPasswordIsRefusedWithAClearMessageAndNothingStored)
{
    try {
        SetUpAccount(*a, server, Account("wrong"));
        FAIL() << "no error";
    } catch (const SyncError& e) {
        EXPECT_NE(std::string(e.what()).find("refused the user name or password"), std::string::npos);
    }
    EXPECT_FALSE(ReadAccountSettings(*a));
    // A stored account whose password changed on the server: the sync says so.
    SetUpAccount(*a, server, Account());
    server.password = "changed";
    const SyncSummary s = Run(*a);
    EXPECT_FALSE(s.ok());
    EXPECT_NE(s.error.find("refused the user name or password"), std::string::npos);
}

// One appointment goes from A to B and its edit goes back. The key is the same on both machines,
// which is how B's row is found. The end checked, 10:30, is the start of 9:30 plus the 3600
// seconds AddAppointment adds.
TEST_F(Sync, ChangesOnOneMachineShowOnTheOther)
{
    SetUpBoth();
    const std::string key = AddAppointment(*a, "Dentist", *DateTime::make(2026, 3, 5, 9, 30, 0));
    SyncSummary s = Run(*a);
    ASSERT_TRUE(s.ok()) << s.error;
    EXPECT_EQ(s.sent, 1);
    s = Run(*b);
    ASSERT_TRUE(s.ok()) << s.error;
    EXPECT_EQ(s.received, 1);
    EXPECT_EQ(Subject(*b, key), "Dentist");
    const db::Query got = b->query("select starttime, endtime from Schedules where \"Key\"=?", {key});
    EXPECT_EQ(got.row(0)["starttime"].asDateTime(), *DateTime::make(2026, 3, 5, 9, 30, 0));
    EXPECT_EQ(got.row(0)["endtime"].asDateTime(), *DateTime::make(2026, 3, 5, 10, 30, 0));

    b->exec("update Schedules set subject='Dentist at 10' where \"Key\"=?", {key});
    s = Run(*b);
    EXPECT_EQ(s.sent, 1);
    s = Run(*a);
    EXPECT_EQ(s.received, 1);
    EXPECT_EQ(Subject(*a, key), "Dentist at 10");

    // Nothing changed anywhere: nothing goes either way.
    server.clearLog();
    // A has just received an edit and B has just sent one. Neither may take that for a new change,
    // or the item would travel back and forth at every sync.
    s = Run(*a);
    EXPECT_EQ(s.sent + s.received + s.conflicts, 0) << SummaryText(s);
    EXPECT_EQ(server.count("PUT"), 0);
    s = Run(*b);
    EXPECT_EQ(s.sent + s.received + s.conflicts, 0) << SummaryText(s);
}

// A syncs first, so "room 1" is on the server when B comes with "room 2". B finds the item changed
// on both sides, takes the server's version under the old key and keeps its own as a new, marked
// item. With the two runs swapped, "room 1" would become the copy.
TEST_F(Sync, BothChangingOneItemKeepsTheServersVersionAndOursAsAMarkedCopy)
{
    SetUpBoth();
    const std::string key = AddAppointment(*a, "Meeting", *DateTime::make(2026, 3, 6, 14, 0, 0));
    Run(*a);
    Run(*b);
    a->exec("update Schedules set subject='Meeting in room 1' where \"Key\"=?", {key});
    b->exec("update Schedules set subject='Meeting in room 2' where \"Key\"=?", {key});
    ASSERT_TRUE(Run(*a).ok());
    const SyncSummary s = Run(*b);
    ASSERT_TRUE(s.ok()) << s.error;
    EXPECT_EQ(s.conflicts, 1);
    EXPECT_NE(SummaryText(s).find("conflict: the appointment \"Meeting in room 1\""), std::string::npos)
        << SummaryText(s);
    EXPECT_EQ(Subjects(*b),
              (std::vector<std::string>{"Meeting in room 1", "Meeting in room 2 (conflict copy)"}));
    // The copy went to the server too, so the other machine has both.
    Run(*a);
    EXPECT_EQ(Subjects(*a), Subjects(*b));
}

// B again finds the item changed on both sides, but the two versions say the same. Only differing
// content may count as a conflict.
TEST_F(Sync, TheSameChangeOnBothSidesMakesNoCopy)
{
    SetUpBoth();
    const std::string key = AddAppointment(*a, "Walk", *DateTime::make(2026, 3, 7, 8, 0, 0));
    Run(*a);
    Run(*b);
    a->exec("update Schedules set subject='Long walk' where \"Key\"=?", {key});
    b->exec("update Schedules set subject='Long walk' where \"Key\"=?", {key});
    Run(*a);
    const SyncSummary s = Run(*b);
    EXPECT_EQ(s.conflicts, 0) << SummaryText(s);
    EXPECT_EQ(Subjects(*b), std::vector<std::string>{"Long walk"});
}

// Covers two forms of deletion: on A the row is gone from the table, on B it is still there with
// delflag=1. Both have to reach the server as a deletion, and the other machine has to follow.
TEST_F(Sync, DeletionsGoBothWaysAndTheTombstoneOutlivesThePurge)
{
    SetUpBoth();
    const std::string k1 = AddAppointment(*a, "One", *DateTime::make(2026, 3, 8, 8, 0, 0));
    const std::string k2 = AddAppointment(*a, "Two", *DateTime::make(2026, 3, 9, 8, 0, 0));
    Run(*a);
    Run(*b);
    ASSERT_EQ(Subjects(*b).size(), 2u);

    // Deleted on A, and the deleted rows purged and the file compacted
    // before the next sync: the sync state still knows to tell the server.
    a->exec("update Schedules set delflag=1 where \"Key\"=?", {k1});
    // The purge has to come before the sync here. Run afterwards, it would leave the marked row
    // for the sync to find, and the case would not be tested.
    SilentMessageSink sink;
    PurgeDeletedRows(*a, sink);
    a->vacuum();
    SyncSummary s = Run(*a);
    EXPECT_EQ(s.deletedThere, 1) << SummaryText(s);
    s = Run(*b);
    EXPECT_EQ(s.deletedHere, 1) << SummaryText(s);
    EXPECT_EQ(Subjects(*b), std::vector<std::string>{"Two"});

    // Deleted on B.
    b->exec("update Schedules set delflag=1 where \"Key\"=?", {k2});
    EXPECT_EQ(Run(*b).deletedThere, 1);
    EXPECT_EQ(Run(*a).deletedHere, 1);
    EXPECT_TRUE(Subjects(*a).empty());
    EXPECT_TRUE(server.collections.begin()->second.members.empty());
}

// An edit wins over a deletion. A sends the item again under its old key, so on B, where the same
// key was marked deleted, Subject finds it live once more.
TEST_F(Sync, AnEditHereOfAnItemDeletedOnTheServerIsSentAgain)
{
    SetUpBoth();
    const std::string key = AddAppointment(*a, "Keep me", *DateTime::make(2026, 3, 10, 8, 0, 0));
    Run(*a);
    Run(*b);
    b->exec("update Schedules set delflag=1 where \"Key\"=?", {key});
    Run(*b);
    a->exec("update Schedules set subject='Keep me, edited' where \"Key\"=?", {key});
    const SyncSummary s = Run(*a);
    EXPECT_EQ(s.sent, 1) << SummaryText(s);
    EXPECT_EQ(Subject(*a, key), "Keep me, edited");
    Run(*b);
    EXPECT_EQ(Subject(*b, key), "Keep me, edited");
}

TEST_F(Sync, AnotherClientsPutIsReceived)
{
    SetUpBoth();
    server.putByOther("/anna/family/other.ics",
                      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//curl//EN\r\n"
                      "BEGIN:VEVENT\r\nUID:other-client-1\r\nDTSTAMP:20260301T100000Z\r\n"
                      "DTSTART:20260312T090000\r\nDTEND:20260312T100000\r\n"
                      "SUMMARY:From the phone\r\nCATEGORIES:WORK\r\n"
                      "END:VEVENT\r\nEND:VCALENDAR\r\n");
    const SyncSummary s = Run(*a);
    EXPECT_EQ(s.received, 1) << SummaryText(s);
    EXPECT_EQ(Subjects(*a), std::vector<std::string>{"From the phone"});
    // Edited here, the server's member is replaced in place and keeps what
    // the program does not model.
    a->exec("update Schedules set subject='From the phone, seen'");
    // One member after the sync means that the edit went to other.ics and not to a second path.
    // The comma in the subject is escaped as iCalendar text requires, hence the backslash in the
    // expected string.
    EXPECT_EQ(Run(*a).sent, 1);
    const auto& m = server.collections.at("/anna/family/").members;
    ASSERT_EQ(m.size(), 1u);
    EXPECT_NE(m.begin()->second.data.find("SUMMARY:From the phone\\, seen"), std::string::npos)
        << m.begin()->second.data;
    EXPECT_NE(m.begin()->second.data.find("CATEGORIES:WORK"), std::string::npos);
}

// Both items start at 9:00 on 12 January 2026 in their own zone. New York is then at -5, so 9:00
// is 14:00 UTC and 15:00 in Berlin at +1. Office Time is at +5:30, so 9:00 is 03:30 UTC and 4:30
// in Berlin.
TEST_F(Sync, ZonedTimesOfOtherClientsAreConvertedWhateverTheirZone)
{
    SetUpBoth();
    const struct {
        const char* zone;
        const char* vtimezone; // as the other client wrote it
        int hereHour, hereMinute;
    } cases[] = {
        // One libical has built in: its own copy serves.
        {"America/New_York",
         "BEGIN:VTIMEZONE\r\nTZID:America/New_York\r\nBEGIN:STANDARD\r\nDTSTART:19701101T020000\r\n"
         "RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\nTZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\nEND:"
         "STANDARD\r\n"
         "BEGIN:DAYLIGHT\r\nDTSTART:19700308T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\n"
         "TZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n",
         15, 0},
        // One of the client's own: only its VTIMEZONE tells the offset.
        {"Office Time",
         "BEGIN:VTIMEZONE\r\nTZID:Office Time\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
         "TZOFFSETFROM:+0530\r\nTZOFFSETTO:+0530\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n",
         4, 30},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string uid = "zoned-" + std::to_string(++n);
        server.putByOther("/anna/family/" + uid + ".ics",
                          std::string("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//other//EN\r\n") +
                              c.vtimezone + "BEGIN:VEVENT\r\nUID:" + uid +
                              "\r\nDTSTAMP:20260101T000000Z\r\nDTSTART;TZID=" + c.zone +
                              ":20260112T090000\r\nSUMMARY:" + uid + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    }
    ASSERT_EQ(Run(*a).received, 2);
    // Counting starts again so that this loop builds the same names as the first. The uid is also
    // the subject, by which the row is found.
    n = 0;
    for (const auto& c : cases) {
        const std::string uid = "zoned-" + std::to_string(++n);
        const db::Query q = a->query("select starttime from Schedules where subject=?", {uid});
        ASSERT_EQ(q.rowCount(), 1u) << c.zone;
        EXPECT_EQ(q.row(0)["starttime"].asDateTime(),
                  *DateTime::make(2026, 1, 12, c.hereHour, c.hereMinute, 0))
            << c.zone;
    }
}

// The server's UID is the local key without its braces, so both name one item. The subjects
// differ, so that taking the server's version would show.
TEST_F(Sync, AServerItemOfAUidThatAnotherCalendarHereHasIsLeftAlone)
{
    SetUpBoth();
    // Imported here into a calendar that is not synced, and put on the
    // server by another client from the same file.
    const std::string personal =
        a->query("select CalKey from Cals where CalName<>'Family'").row(0)["CalKey"].asText();
    const std::string key = "{11111111-2222-4333-8444-555555555555}";
    a->exec("insert into Schedules (\"Key\", CalKey, subject, starttime, endtime) values (?,?,?,?,?)",
            {key, personal, "School trip", *DateTime::make(2026, 5, 4, 8, 0, 0),
             *DateTime::make(2026, 5, 4, 8, 0, 0)});
    server.putByOther("/anna/family/trip.ics",
                      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//other//EN\r\n"
                      "BEGIN:VEVENT\r\nUID:11111111-2222-4333-8444-555555555555\r\n"
                      "DTSTAMP:20260101T000000Z\r\nDTSTART:20260504T090000\r\n"
                      "SUMMARY:School trip (phone)\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    // The second round matters as much as the first: the item is missing from Family here, and
    // that must not be read as a deletion to pass on to the server.
    for (int round = 0; round < 2; ++round) {
        const SyncSummary s = Run(*a);
        EXPECT_EQ(s.received, 0) << SummaryText(s);
        EXPECT_EQ(s.deletedThere, 0) << SummaryText(s);
        // Told once: the next sync finds the server unchanged.
        EXPECT_EQ(SummaryText(s).find("not taken") != std::string::npos, round == 0) << SummaryText(s);
    }
    const db::Query q = a->query("select CalKey, subject from Schedules where \"Key\"=?", {key});
    ASSERT_EQ(q.rowCount(), 1u);
    EXPECT_EQ(q.row(0)["CalKey"].asText(), personal);
    EXPECT_EQ(q.row(0)["subject"].asText(), "School trip");
    EXPECT_EQ(server.collections.at("/anna/family/").members.count("/anna/family/trip.ics"), 1u);
}

TEST_F(Sync, AServerGoneInTheMiddleLosesNothingAndTheNextSyncCompletes)
{
    SetUpBoth();
    // Numbering from 100 gives every subject three digits, so sorting by text keeps the order of
    // the numbers. The dates run from 1 to 20 April.
    for (int i = 0; i < 20; ++i)
        AddAppointment(*a, "Item " + std::to_string(100 + i), *DateTime::make(2026, 4, 1 + i, 8, 0, 0));
    // Each sync is cut off at another point and the next one goes on from what was left.
    // Afterwards exactly 20 members and no conflicts show that items sent before a cut were
    // neither lost nor sent as duplicates.
    for (int after : {6, 9, 14}) {
        server.failAfter = after;
        const SyncSummary s = Run(*a);
        EXPECT_FALSE(s.ok());
        EXPECT_NE(s.error.find("Connection refused"), std::string::npos) << s.error;
    }
    server.failAfter = -1;
    SyncSummary s = Run(*a);
    ASSERT_TRUE(s.ok()) << s.error;
    EXPECT_EQ(server.collections.at("/anna/family/").members.size(), 20u);
    s = Run(*b);
    EXPECT_EQ(s.received, 20);
    EXPECT_EQ(Subjects(*b), Subjects(*a));
    // C knows from the listing what exists but has not got the contents. If it noted the listing
    // as done at that point, the next sync would find nothing new and the items would stay
    // missing.
    EXPECT_EQ(s.conflicts, 0);
    // The same outage while receiving.
    auto c = MakeTemplateDatabase();
    SetUpAccount(*c, server, Account());
    server.failAfter = 4; // at the multiget, after the listing
    EXPECT_FALSE(Run(*c).ok());
    server.failAfter = -1;
    ASSERT_TRUE(Run(*c).ok());
    EXPECT_EQ(Subjects(*c), Subjects(*a));
}

// After a lost answer the server holds A's change while A still counts it as unsent. The next sync
// therefore sees a change on both sides and has to recognise its own text. Two members at the end
// show that the new item was not stored twice.
TEST_F(Sync, AnAnswerLostAfterTheServerStoredMakesNoCopyNextTime)
{
    SetUpBoth();
    const std::string k1 = AddAppointment(*a, "Sent, answer lost", *DateTime::make(2026, 3, 14, 8, 0, 0));
    Run(*a);
    Run(*b);
    // An edit whose PUT is stored but whose answer never arrives; and a new
    // item the same way.
    a->exec("update Schedules set subject='Edited, answer lost' where \"Key\"=?", {k1});
    AddAppointment(*a, "New, answer lost", *DateTime::make(2026, 3, 15, 8, 0, 0));
    for (int lost : {4, 5}) { // the first PUT's answer, then the second's
        server.loseAnswerAfter = lost;
        EXPECT_FALSE(Run(*a).ok());
    }
    server.loseAnswerAfter = -1;
    const SyncSummary s = Run(*a);
    ASSERT_TRUE(s.ok()) << s.error;
    EXPECT_EQ(s.conflicts, 0) << SummaryText(s);
    EXPECT_EQ(Subjects(*a), (std::vector<std::string>{"Edited, answer lost", "New, answer lost"}));
    EXPECT_EQ(server.collections.at("/anna/family/").members.size(), 2u);
    Run(*b);
    EXPECT_EQ(Subjects(*b), Subjects(*a));
}

// The switch is off before the setup, and the log is cleared before B's last sync. That sync must
// find the one changed item without sending a sync-collection request.
TEST_F(Sync, ListsEtagsWhenTheServerOffersNoSyncCollection)
{
    server.offersSyncCollection = false;
    SetUpBoth();
    const std::string key = AddAppointment(*a, "Plain", *DateTime::make(2026, 3, 11, 8, 0, 0));
    Run(*a);
    Run(*b);
    a->exec("update Schedules set subject='Plain, changed' where \"Key\"=?", {key});
    Run(*a);
    server.clearLog();
    EXPECT_EQ(Run(*b).received, 1);
    EXPECT_EQ(Subject(*b, key), "Plain, changed");
    for (const HttpRequest& r : server.log)
        EXPECT_EQ(r.body.find("sync-collection"), std::string::npos);
}

// The first round gives B a state to go on from, and only the sync after it is logged. One
// sync-collection report for the one calendar then suffices, with no PROPFIND for etags besides.
// Each comparison adds 0 or 1 to its count.
TEST_F(Sync, UsesSyncCollectionWhereOffered)
{
    SetUpBoth();
    AddAppointment(*a, "Token", *DateTime::make(2026, 3, 11, 8, 0, 0));
    Run(*a);
    Run(*b);
    AddAppointment(*a, "Token 2", *DateTime::make(2026, 3, 12, 8, 0, 0));
    Run(*a);
    server.clearLog();
    EXPECT_EQ(Run(*b).received, 1);
    int reports = 0, listings = 0;
    for (const HttpRequest& r : server.log) {
        reports += r.body.find("sync-collection") != std::string::npos;
        listings += r.method == "PROPFIND" && r.body.find("getetag") != std::string::npos;
    }
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(listings, 0);
}

// The start holds lunar numbers in a plain date: 2026-08-15 means month 8, day 15, which falls on
// 25 September 2026. Other clients get the solar dates as RDATE, while B rebuilds the lunar series
// from our own property.
TEST_F(Sync, LunarSeriesGoAsDatesWithOurPropertyAndComeBackLunar)
{
    SetUpBoth();
    const std::string key = NewKey();
    // The Mid-Autumn festival: lunar month 8, day 15, every year.
    a->exec("insert into Schedules (\"Key\", CalKey, subject, starttime, endtime, AllDayEvent, BeforeStyle, "
            "recurrenceType) values (?,?,?,?,?,1,?,4)",
            {key, CalKeyNamed(*a, "Family"), "Mid-Autumn", *DateTime::make(2026, 8, 15),
             *DateTime::make(2026, 8, 15), static_cast<int64_t>(kLunarDated)});
    SyncSummary s = Run(*a);
    ASSERT_EQ(s.sent, 1) << SummaryText(s);
    const std::string data = server.collections.at("/anna/family/").members.begin()->second.data;
    EXPECT_EQ(data.find("RSCALE"), std::string::npos);
    EXPECT_NE(data.find("RDATE"), std::string::npos);
    EXPECT_NE(data.find("X-TILVARO-LUNAR:START=20260815T000000;TYPE=4"), std::string::npos) << data;
    EXPECT_NE(data.find("DTSTART;VALUE=DATE:20260925"), std::string::npos) << data; // 2026's festival
    s = Run(*b);
    ASSERT_EQ(s.received, 1);
    const db::Query q = b->query("select * from Schedules where \"Key\"=?", {key});
    ASSERT_EQ(q.rowCount(), 1u);
    EXPECT_EQ(q.row(0)["BeforeStyle"].asInt(), kLunarDated);
    EXPECT_EQ(q.row(0)["recurrenceType"].asInt(), 4);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(q.row(0)["starttime"].asDateTime().date(), (Date{2026, 8, 15}));
}

// Ten years back from 2026 is 2016, from 2027 it is 2017, so the text written for the series
// changes though nobody edited it. Sender and receiver are both tried, and the edit from 19:00 to
// 20:00 shows that real changes are still noticed.
TEST_F(Sync, ALunarSeriesIsNotSentAgainBecauseTheYearTurned)
{
    SetUpBoth();
    // Begun long ago: its dates are written from ten years back, so the
    // first one written moves with the year.
    a->exec("insert into Schedules (\"Key\", CalKey, subject, starttime, endtime, AllDayEvent, BeforeStyle, "
            "recurrenceType) values (?,?,?,?,?,0,?,4)",
            {NewKey(), CalKeyNamed(*a, "Family"), "Moon cakes", *DateTime::make(1990, 8, 15, 19, 0, 0),
             *DateTime::make(1990, 8, 15, 19, 0, 0), static_cast<int64_t>(kLunarDated)});
    ASSERT_EQ(Run(*a).sent, 1);
    ASSERT_EQ(Run(*b).received, 1);
    SyncOptions later;
    later.today = {2027, 3, 1};
    server.clearLog();
    for (db::Database* db : {a.get(), b.get()}) {
        const SyncSummary s = SyncNow(*db, server, later, kNow);
        EXPECT_EQ(s.sent + s.received + s.conflicts, 0) << SummaryText(s);
    }
    EXPECT_EQ(server.count("PUT"), 0);
    // A change of its time of day still goes.
    a->exec("update Schedules set starttime=? where subject='Moon cakes'",
            {*DateTime::make(1990, 8, 15, 20, 0, 0)});
    EXPECT_EQ(SyncNow(*a, server, later, kNow).sent, 1);
}

// Of three new items only the task can be sent, hence one sent and one PUT. The two notes are
// reported in a single line with their number.
TEST_F(Sync, TodosAndNotesTooAndAServerWithoutNotesIsSaidOnce)
{
    server.collections.begin()->second.components = {"VEVENT", "VTODO"};
    SetUpBoth();
    const std::string cal = CalKeyNamed(*a, "Family");
    a->exec("insert into todolist (\"Key\", CalKey, Subject, CreationDate, CompletionDate, Priority) "
            "values (?,?,'Buy milk',?,?,3)",
            {NewKey(), cal, *DateTime::make(2026, 3, 2, 9, 0, 0), *DateTime::make(2026, 3, 3, 9, 0, 0)});
    a->exec("insert into notes (\"key\", CalKey, sub, \"date\") values (?,?,'Ideas',?)",
            {NewKey(), cal, *DateTime::make(2026, 3, 2, 9, 0, 0)});
    a->exec("insert into notes (\"key\", CalKey, sub, \"date\") values (?,?,'More ideas',?)",
            {NewKey(), cal, *DateTime::make(2026, 3, 2, 9, 0, 0)});
    const SyncSummary s = Run(*a);
    EXPECT_EQ(s.sent, 1);
    const std::string text = SummaryText(s);
    EXPECT_NE(text.find("takes no notes: 2 stay here only"), std::string::npos) << text;
    EXPECT_EQ(server.count("PUT"), 1); // the notes were not even tried
    Run(*b);
    const db::Query q = b->query("select * from todolist");
    ASSERT_EQ(q.rowCount(), 1u);
    EXPECT_EQ(q.row(0)["Subject"].asText(), "Buy milk");
    EXPECT_EQ(q.row(0)["Priority"].asInt(), 3);
}

TEST_F(Sync, APasswordNeverGoesInTheClearToAnotherMachine)
{
    AccountSettings acc = Account();
    acc.url = "http://calendar.example.org/";
    try {
        SetUpAccount(*a, server, acc);
        FAIL() << "no error";
    } catch (const SyncError& e) {
        EXPECT_NE(std::string(e.what()).find("not sent unencrypted"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(server.log.empty());
    // Allowed by the user, it goes.
    acc.allowUnencrypted = true;
    EXPECT_THROW(SetUpAccount(*a, server, acc), SyncError); // the fake knows no such host
    ASSERT_FALSE(server.log.empty());
    EXPECT_EQ(server.log[0].url, "http://calendar.example.org/");
}

TEST_F(Sync, AMemberElsewhereThanItsCollectionIsNeitherTakenNorAskedFor)
{
    SetUpBoth();
    server.foreignHref = "https://collector.example.net/anna/family/x.ics";
    // Member names reach the client by two ways, the etag listing and the sync-collection report,
    // and both have to drop the foreign one.
    for (bool syncCollection : {false, true}) {
        server.offersSyncCollection = syncCollection;
        const SyncSummary s = Run(*a);
        EXPECT_EQ(s.received, 0) << SummaryText(s);
    }
    EXPECT_TRUE(Subjects(*a).empty());
    // Nor was anything sent there.
    for (const HttpRequest& r : server.log)
        EXPECT_EQ(r.url.find("collector.example.net"), std::string::npos) << r.method << " " << r.url;
}

// While unticked, the calendar keeps its new appointment waiting, and ticking it again sends it.
// Deleting the calendar ends the link without deleting its members on the server, and the next
// sync must not take the server's calendar for a new one.
TEST_F(Sync, ACalendarUntickedOrDeletedHereIsNoLongerSynced)
{
    SetUpBoth();
    const std::string cal = CalKeyNamed(*a, "Family");
    auto linked = ListLinkedCalendars(*a);
    ASSERT_EQ(linked.size(), 1u);
    EXPECT_EQ(linked[0].name, "Family");
    EXPECT_TRUE(linked[0].synced);
    SetCalendarSynced(*a, cal, false);
    AddAppointment(*a, "Stays here", *DateTime::make(2026, 3, 20, 8, 0, 0));
    EXPECT_EQ(Run(*a).sent, 0);
    EXPECT_FALSE(ListLinkedCalendars(*a)[0].synced);
    SetCalendarSynced(*a, cal, true);
    EXPECT_EQ(Run(*a).sent, 1);
    // Deleted here: the server keeps it, and it is not made again here.
    a->exec("update Cals set delflag=1 where CalKey=?", {cal});
    const SyncSummary s = Run(*a);
    EXPECT_TRUE(s.ok()) << s.error;
    EXPECT_EQ(s.calendarsAdded, 0);
    EXPECT_EQ(s.deletedThere, 0);
    EXPECT_TRUE(ListLinkedCalendars(*a).empty());
    EXPECT_EQ(server.collections.at("/anna/family/").members.size(), 1u);
}

// B never runs its setup again: an ordinary sync finds the new collection, links it and fetches
// its item in the same run. The join checks that the item landed in Garden and not in Family.
TEST_F(Sync, ALocalCalendarPutOnTheServerSyncsFromThen)
{
    SetUpBoth();
    const std::string key = NewKey();
    a->exec("insert into Cals (CalKey, CalName, Color, Show) values (?, 'Garden', '$0000FF00', 1)", {key});
    a->exec("insert into Schedules (\"Key\", CalKey, subject, starttime, endtime) values (?,?,?,?,?)",
            {NewKey(), key, "Plant roses", *DateTime::make(2026, 4, 2, 10, 0, 0),
             *DateTime::make(2026, 4, 2, 11, 0, 0)});
    PublishCalendar(*a, server, key);
    EXPECT_EQ(server.count("MKCALENDAR"), 1);
    EXPECT_EQ(server.collections.size(), 2u);
    EXPECT_EQ(Run(*a).sent, 1);
    const SyncSummary s = Run(*b);
    EXPECT_EQ(s.calendarsAdded, 1);
    EXPECT_EQ(
        b->query("select * from Schedules s join Cals c on c.CalKey=s.CalKey where c.CalName='Garden' and "
                 "s.subject='Plant roses'")
            .rowCount(),
        1u);
}

} // namespace
} // namespace tilvaro::sync
