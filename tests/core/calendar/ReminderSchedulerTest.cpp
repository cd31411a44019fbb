#include "core/calendar/ReminderScheduler.h"

#include "Fixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace tilvaro;
using namespace tilvaro::test;

namespace {

// Takes the place of the message box, so that a test can read which errors were reported. It
// answers Ok at once and never blocks. Entry i of shown and entry i of kinds belong to the same
// message.
class RecordingSink : public MessageSink {
public:
    MessageAnswer showMessage(const std::string& text, MessageKind kind) override
    {
        shown.push_back(text);
        kinds.push_back(kind);
        return MessageAnswer::Ok;
    }
    std::vector<std::string> shown;
    std::vector<MessageKind> kinds;
};

// Flattens a list to "key start" texts in list order, so one comparison checks membership, order
// and the start kept in each record.
std::vector<std::string> Keys(const std::vector<TPlanData>& list)
{
    std::vector<std::string> out;
    for (const auto& p : list)
        out.push_back(p.Key + " " + Text(p.Start));
    return out;
}

// "A" for appointment key A, "T:x" for todo key x.
std::vector<std::string> Fired(const TickResult& r)
{
    std::vector<std::string> out;
    for (const auto& d : r.due)
        out.push_back(d.isTodo ? "T:" + d.todo.Key : d.plan.Key);
    return out;
}

using Strings = std::vector<std::string>;

// An appointment with its alarm on. The tests use type 0 for a single one, 1 daily, 2 weekly, 3
// monthly and 4 yearly. Style and calendar keep their defaults, which the tests rely on being
// Gregorian and kCalA; a lunar row sets style to 1 afterwards.
Appointment Timed(const std::string& key, DateTime start, int type = 0)
{
    Appointment a;
    a.key = key;
    a.start = start;
    a.type = type;
    a.alarm = true;
    return a;
}

// Every test gets a fresh instance, so rows, lists, the current day and the rebuild counter never
// carry over from one test to another.
class SchedulerTest : public ::testing::Test {
protected:
    SchedulerTest() { CreateSchema(db); }

    // Brings the scheduler to the state it has after a start at the given time. SetToday belongs
    // to it: Tick compares dates with that day, so a first tick on the same date is no change of
    // day.
    void Build(DateTime now)
    {
        s.BuildTodayAppointments(db, now, cals);
        s.BuildTodoReminders(db, cals);
        s.SetToday(now.date());
    }

    // Rebuilds both lists at the change of day, as the main window does.
    std::function<void(DateTime)> Rebuild()
    {
        // Unlike Build, this leaves out SetToday, because Tick moves the current day itself;
        // ChangeOfDay checks that through Today(). The lambda holds this, so it must not outlive
        // the fixture.
        return [this](DateTime now) {
            ++rebuilds;
            s.BuildTodayAppointments(db, now, cals);
            s.BuildTodoReminders(db, cals);
        };
    }

    db::Database db;
    ReminderScheduler s;
    std::vector<std::string> cals{kCalA};
    int rebuilds = 0;
};

} // namespace

// Which appointments are on today's list, with the start each record keeps.
TEST_F(SchedulerTest, TodayListRules)
{
    // The rows below sit on both sides of each rule for this date. For example, 27 February plus
    // 14 days is 12 March, so "weekly" is listed, while "weeklyThu" falls on the 13th. "future"
    // starts at the very first second of the next day and must stay out.
    const DateTime today = At(2008, 3, 12, 10, 0); // a Wednesday
    Appointment dailyLastWeek = Timed("daily", At(2008, 3, 5, 18, 0), 1);
    Appointment endedYesterday = Timed("ended", At(2008, 3, 1, 8, 0), 1);
    endedYesterday.rang = At(2008, 3, 11, 23, 59, 59);
    // The series end counts only when it lies before the day: an end earlier
    // today does not keep the row off today's list.
    Appointment endsThisMorning = Timed("endsToday", At(2008, 3, 1, 20, 0), 1);
    endsThisMorning.rang = At(2008, 3, 12, 8, 0);
    Appointment stepped = Timed("stepped", At(2008, 3, 11, 7, 0), 1);
    stepped.jump = 2;                                               // not used here: every day
    Appointment weekly = Timed("weekly", At(2008, 2, 27, 9, 0), 2); // Wednesdays
    Appointment weeklyOther = Timed("weeklyThu", At(2008, 2, 28, 9, 0), 2);
    Appointment monthly = Timed("monthly", At(2007, 1, 12, 11, 0), 3);
    Appointment yearly = Timed("yearly", At(2000, 3, 12, 12, 0), 4);
    Appointment future = Timed("future", At(2008, 3, 13, 0, 0), 1);
    Appointment single = Timed("single", At(2008, 3, 12, 14, 0));
    Appointment singleTomorrow = Timed("tomorrow", At(2008, 3, 13, 14, 0));
    Appointment lunarYearly = Timed("lunarYearly", At(1999, 2, 5, 19, 0), 4); // lunar 2/5 = 12 March 2008
    lunarYearly.style = 1;
    Appointment lunarOnce = Timed("lunarOnce", At(2008, 2, 5, 6, 45));
    lunarOnce.style = 1;
    Appointment hidden = Timed("hidden", At(2008, 3, 12, 15, 0));
    hidden.cal = kCalB;
    for (const auto& a : {dailyLastWeek, endedYesterday, endsThisMorning, stepped, weekly, weeklyOther,
                          monthly, yearly, future, single, singleTomorrow, lunarYearly, lunarOnce, hidden})
        Insert(db, a);

    s.BuildTodayAppointments(db, today, cals);
    // Recurring rows keep their stored start instead of moving to today. The two lunar rows come
    // first, then the Gregorian ones ordered by that full start and not by time of day: "yearly"
    // at 12:00 stands before "monthly" at 11:00 because 2000 is before 2007.
    EXPECT_EQ(
        Keys(s.TodayAppointments),
        (Strings{"lunarYearly 1999-03-22 19:00:00", "lunarOnce 2008-03-12 06:45:00",
                 "yearly 2000-03-12 12:00:00", "monthly 2007-01-12 11:00:00", "weekly 2008-02-27 09:00:00",
                 "endsToday 2008-03-01 20:00:00", "daily 2008-03-05 18:00:00", "stepped 2008-03-11 07:00:00",
                 "single 2008-03-12 14:00:00"}));
    // A lunar yearly row starts at the first namesake of its stored date, years
    // ago: only its time of day counts for the reminder.
    const TPlanData& first = s.TodayAppointments.front();
    EXPECT_EQ(first.Subject, "lunarYearly");
    EXPECT_EQ(first.AlarmText, "ring.wav");
    EXPECT_EQ(first.CalKey, kCalA);
    EXPECT_TRUE(first.Alarm);

    // With no calendar visible the build must empty the list, not leave the nine records of the
    // call before.
    s.BuildTodayAppointments(db, today, {});
    EXPECT_TRUE(s.TodayAppointments.empty());
}

TEST_F(SchedulerTest, LunarYearlyRemindsAtItsStoredTime)
{
    // With style 1 the month and day are lunar, so this is lunar 8/15 and not 15 August. In 2008
    // that day fell on 14 September, which is why the list holds the row on that date and is empty
    // on the 15th.
    Appointment a = Timed("moon", At(1990, 8, 15, 19, 0), 4);
    a.style = 1;
    Insert(db, a);
    Build(At(2008, 9, 14, 8, 0));
    ASSERT_EQ(s.TodayAppointments.size(), 1u);
    EXPECT_TRUE(s.Tick(At(2008, 9, 14, 18, 59, 59), At(2008, 9, 14, 19, 0, 0)).due.size() == 1);
    Build(At(2008, 9, 15, 8, 0));
    EXPECT_TRUE(s.TodayAppointments.empty());
}

// Ticks over an appointment at 09:30: (previous tick, now, fires?).
TEST_F(SchedulerTest, AppointmentFiresAtTheFirstTickAtOrAfterItsMinute)
{
    Insert(db, Timed("A", At(2008, 3, 12, 9, 30, 40))); // the seconds of the start do not count
    Build(At(2008, 3, 12, 8, 0));
    struct Case {
        const char* name;
        std::optional<DateTime> previous;
        DateTime now;
        bool fires;
    };
    const Case cases[] = {
        {"the tick at second 0", At(2008, 3, 12, 9, 29, 59), At(2008, 3, 12, 9, 30, 0), true},
        {"the tick after it", At(2008, 3, 12, 9, 30, 0), At(2008, 3, 12, 9, 30, 1), false},
        {"a tick that misses second 0", At(2008, 3, 12, 9, 29, 59), At(2008, 3, 12, 9, 30, 1), true},
        {"a late timer", At(2008, 3, 12, 9, 29, 58), At(2008, 3, 12, 9, 31, 30), true},
        {"before", At(2008, 3, 12, 9, 29, 58), At(2008, 3, 12, 9, 29, 59), false},
        {"a minute later", At(2008, 3, 12, 9, 30, 59), At(2008, 3, 12, 9, 31, 0), false},
        {"first tick exactly at second 0", std::nullopt, At(2008, 3, 12, 9, 30, 0), true},
        {"first tick after it: passed before the start", std::nullopt, At(2008, 3, 12, 9, 30, 1), false},
        {"clock set back over it", At(2008, 3, 12, 9, 35, 0), At(2008, 3, 12, 9, 29, 0), false},
    };
    // All cases share one scheduler without a rebuild. That works because a fired appointment is
    // not marked: whether it fires depends on the two times alone. Its minute must lie after the
    // previous tick and not after now, so 09:29:58 to 09:31:30 includes 09:30:00, while 09:30:00
    // to 09:30:01 does not. Without a previous tick, now must be exactly 09:30:00.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Fired(s.Tick(c.previous, c.now)), c.fires ? Strings{"A"} : Strings{});
    }
}

TEST_F(SchedulerTest, SleepOverTwoReminderTimesFiresEachOnce)
{
    Insert(db, Timed("late", At(2008, 3, 12, 11, 0)));
    Insert(db, Timed("early", At(2008, 3, 12, 9, 30)));
    Insert(db, Timed("after", At(2008, 3, 12, 13, 0)));
    Appointment quiet = Timed("quiet", At(2008, 3, 12, 10, 0));
    quiet.alarm = false;
    Insert(db, quiet);
    // The four hours from 08:00 to 12:00 cover three start times, but "quiet" has no alarm and
    // "after" is still ahead. "late" was inserted first and still fires second, since the list is
    // ordered by start.
    Build(At(2008, 3, 12, 8, 0));
    // Fired in list order.
    EXPECT_EQ(Fired(s.Tick(At(2008, 3, 12, 8, 0), At(2008, 3, 12, 12, 0))), (Strings{"early", "late"}));
    // The next tick begins where the long one ended, so neither 09:30 nor 11:00 lies inside it and
    // nothing repeats.
    EXPECT_EQ(Fired(s.Tick(At(2008, 3, 12, 12, 0), At(2008, 3, 12, 12, 0, 1))), Strings{});
    EXPECT_EQ(Fired(s.Tick(At(2008, 3, 12, 12, 59, 59), At(2008, 3, 12, 13, 0))), Strings{"after"});
}

TEST_F(SchedulerTest, TodoOverdueAtStartFiresAtTheFirstTickOnce)
{
    Insert(db, Todo{"yesterday", At(2008, 3, 11, 8, 0)});
    Insert(db, Todo{"later", At(2008, 3, 12, 17, 0)});
    Insert(db, Todo{"done", At(2008, 3, 11, 8, 0), true, true});
    Insert(db, Todo{"off", At(2008, 3, 11, 8, 0), false});
    Insert(db, Todo{"gone", At(2008, 3, 11, 8, 0), true, false, kCalA, true});
    Insert(db, Todo{"hidden", At(2008, 3, 11, 8, 0), true, false, kCalB});
    Insert(db, Timed("passed", At(2008, 3, 12, 9, 0)));
    Build(At(2008, 3, 12, 10, 0, 0));
    // Rows with the reminder off, the one marked gone and the one in a hidden calendar are left
    // out. A completed item is kept with its Alarm flag off, so being on this list does not yet
    // mean that it will fire.
    ASSERT_EQ(s.PendingTodoReminders.size(), 3u); // by reminder time: yesterday, done, later
    EXPECT_EQ(s.PendingTodoReminders[1].Key, "done");
    EXPECT_FALSE(s.PendingTodoReminders[1].Alarm);

    const TickResult first = s.Tick(std::nullopt, At(2008, 3, 12, 10, 0, 1));
    EXPECT_EQ(Fired(first), Strings{"T:yesterday"});
    EXPECT_EQ(first.due[0].todo.SoundPath, "ding.wav");
    EXPECT_FALSE(s.PendingTodoReminders[0].Alarm);
    EXPECT_EQ(Fired(s.Tick(At(2008, 3, 12, 10, 0, 1), At(2008, 3, 12, 10, 0, 2))), Strings{});
    EXPECT_EQ(Fired(s.Tick(At(2008, 3, 12, 16, 59, 59), At(2008, 3, 12, 17, 0, 0))), Strings{"T:later"});
}

TEST_F(SchedulerTest, AppointmentsFireBeforeTodoItems)
{
    Insert(db, Todo{"t", At(2008, 3, 12, 9, 0)});
    Insert(db, Timed("b", At(2008, 3, 12, 9, 0)));
    Insert(db, Timed("a", At(2008, 3, 1, 9, 0), 1));
    Build(At(2008, 3, 12, 8, 0));
    EXPECT_EQ(Fired(s.Tick(At(2008, 3, 12, 8, 59, 59), At(2008, 3, 12, 9, 0))), (Strings{"a", "b", "T:t"}));
}

TEST_F(SchedulerTest, SnoozeAnAppointmentByFiveMinutes)
{
    Insert(db, Timed("A", At(2008, 3, 12, 10, 3)));
    Build(At(2008, 3, 12, 8, 0));
    EXPECT_EQ(Fired(s.Tick(At(2008, 3, 12, 10, 2, 59), At(2008, 3, 12, 10, 3, 0))), Strings{"A"});
    s.SnoozeReminder(false, "A", 5 * 60, At(2008, 3, 12, 10, 3, 27));
    // The record keeps the appointment's own start: the tray summary shows it.
    EXPECT_EQ(s.TodayAppointments[0].Start, At(2008, 3, 12, 10, 3));
    EXPECT_EQ(Fired(s.Tick(At(2008, 3, 12, 10, 7, 58), At(2008, 3, 12, 10, 7, 59))), Strings{});
    const TickResult again = s.Tick(At(2008, 3, 12, 10, 7, 59), At(2008, 3, 12, 10, 8, 0));
    EXPECT_EQ(Fired(again), Strings{"A"});
    // It still stands for the appointment at 10:03.
    EXPECT_EQ(again.due[0].at, At(2008, 3, 12, 10, 3));
    EXPECT_EQ(Fired(s.Tick(At(2008, 3, 12, 10, 8, 0), At(2008, 3, 12, 10, 8, 27))), Strings{});
    // A rebuild of today's appointments forgets the snooze.
    s.SnoozeReminder(false, "A", 5 * 60, At(2008, 3, 12, 10, 9));
    s.BuildTodayAppointments(db, At(2008, 3, 12, 10, 9), cals);
    EXPECT_EQ(Fired(s.Tick(At(2008, 3, 12, 10, 13, 59), At(2008, 3, 12, 10, 14, 0))), Strings{});
    // Snoozing an unknown key changes nothing.
    s.SnoozeReminder(false, "nope", 60, At(2008, 3, 12, 10, 10));
    EXPECT_EQ(Keys(s.TodayAppointments), Strings{"A 2008-03-12 10:03:00"});
}

// A todo reminder snoozed by "1 Day" comes back a day later: the rebuilds of
// its list in between (a new item, a calendar ticked, the change of day) do
// not bring the stored, past reminder time back.
TEST_F(SchedulerTest, ATodoSnoozeOutlivesTheRebuildsOfItsList)
{
    Insert(db, Todo{"T", At(2008, 3, 12, 9, 0)});
    Build(At(2008, 3, 12, 8, 0));
    EXPECT_EQ(Fired(s.Tick(At(2008, 3, 12, 8, 59, 59), At(2008, 3, 12, 9, 0))), Strings{"T:T"});
    s.SnoozeReminder(true, "T", 86400, At(2008, 3, 12, 9, 0, 20));
    s.ReminderClosed(true, "T"); // the window closes on the snooze
    EXPECT_TRUE(s.PendingTodoReminders[0].Alarm);
    EXPECT_EQ(s.PendingTodoReminders[0].AlarmDate, At(2008, 3, 13, 9, 0, 20));
    s.BuildTodoReminders(db, cals);
    EXPECT_EQ(Fired(s.Tick(At(2008, 3, 12, 23, 59, 58), At(2008, 3, 12, 23, 59, 59))), Strings{});
    const TickResult midnight = s.Tick(At(2008, 3, 12, 23, 59, 59), At(2008, 3, 13, 0, 0, 0), Rebuild());
    EXPECT_TRUE(midnight.dayChanged);
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(Fired(midnight), Strings{});
    EXPECT_EQ(Fired(s.Tick(At(2008, 3, 13, 9, 0, 19), At(2008, 3, 13, 9, 0, 20))), Strings{"T:T"});

    // Snoozed again, then given another reminder time in the editor: the new
    // time counts, not the snooze.
    s.SnoozeReminder(true, "T", 3600, At(2008, 3, 13, 9, 1));
    s.ReminderClosed(true, "T");
    db.exec("update todolist set AlarmDate=? where \"Key\"='T'", {At(2008, 3, 13, 9, 30)});
    s.BuildTodoReminders(db, cals);
    EXPECT_EQ(Fired(s.Tick(At(2008, 3, 13, 9, 29, 59), At(2008, 3, 13, 9, 30))), Strings{"T:T"});
}

// A todo item whose reminder window is still open does not fire again when
// its list is rebuilt, however it is rebuilt; once the window is closed
// without a dismiss or a snooze, the next rebuild brings it back.
TEST_F(SchedulerTest, AFiredTodoIsNotFiredAgainWhileItsWindowIsOpen)
{
    const TodoListItem asListed = [] {
        TodoListItem item;
        item.Key = "T";
        item.CalKey = kCalA;
        item.Subject = "todo T";
        item.Category = "True";
        item.DueDate = At(2008, 3, 12, 9, 0);
        return item;
    }();
    const struct {
        const char* what;
        std::function<void()> rebuild;
    } cases[] = {
        {"the list rebuilt (a new item, a calendar ticked)", [&] { s.BuildTodoReminders(db, cals); }},
        {"the item updated from the todo panel", [&] { s.UpdateTodoReminder(asListed); }},
        {"the change of day",
         [&] {
             EXPECT_TRUE(s.Tick(At(2008, 3, 12, 10, 0), At(2008, 3, 13, 0, 0, 5), Rebuild()).dayChanged);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        s = ReminderScheduler{};
        db.exec("delete from todolist");
        Insert(db, Todo{"T", At(2008, 3, 12, 9, 0)});
        Build(At(2008, 3, 12, 8, 0));
        EXPECT_EQ(Fired(s.Tick(At(2008, 3, 12, 8, 59, 59), At(2008, 3, 12, 9, 0))), Strings{"T:T"});
        c.rebuild();
        EXPECT_EQ(Fired(s.Tick(At(2008, 3, 13, 0, 0, 5), At(2008, 3, 13, 0, 0, 6))), Strings{});
        s.ReminderClosed(true, "T");
        EXPECT_EQ(Fired(s.Tick(At(2008, 3, 13, 0, 0, 6), At(2008, 3, 13, 0, 0, 7))), Strings{});
        s.BuildTodoReminders(db, cals);
        EXPECT_EQ(Fired(s.Tick(At(2008, 3, 13, 0, 0, 7), At(2008, 3, 13, 0, 0, 8))), Strings{"T:T"});
    }

    // A new reminder time set while the window is open counts as it is.
    s.ReminderClosed(true, "T");
    s.BuildTodoReminders(db, cals);
    EXPECT_EQ(Fired(s.Tick(At(2008, 3, 13, 0, 0, 8), At(2008, 3, 13, 0, 0, 9))), Strings{"T:T"});
    db.exec("update todolist set AlarmDate=? where \"Key\"='T'", {At(2008, 3, 13, 8, 0)});
    s.BuildTodoReminders(db, cals);
    EXPECT_EQ(Fired(s.Tick(At(2008, 3, 13, 7, 59, 59), At(2008, 3, 13, 8, 0))), Strings{"T:T"});
}

// A series' reminder stands for today's occurrence, not for the series' first
// date that the record keeps.
TEST_F(SchedulerTest, ARecurringReminderStandsForTheOccurrence)
{
    Insert(db, Timed("daily", At(2008, 3, 5, 17, 10, 30), 1));
    Appointment lunar = Timed("lunarYearly", At(1999, 2, 5, 19, 0), 4); // lunar 2/5 = 12 March 2008
    lunar.style = 1;
    Insert(db, lunar);
    Insert(db, Timed("single", At(2008, 3, 12, 14, 0)));
    Build(At(2008, 3, 12, 8, 0));
    const TickResult r = s.Tick(At(2008, 3, 12, 8, 0), At(2008, 3, 12, 20, 0));
    ASSERT_EQ(Fired(r), (Strings{"lunarYearly", "daily", "single"}));
    EXPECT_EQ(r.due[0].at, At(2008, 3, 12, 19, 0));
    EXPECT_EQ(r.due[1].at, At(2008, 3, 12, 17, 10, 30));
    EXPECT_EQ(r.due[1].plan.Start, At(2008, 3, 5, 17, 10, 30));
    EXPECT_EQ(r.due[2].at, At(2008, 3, 12, 14, 0));
}

TEST_F(SchedulerTest, ChangeOfDay)
{
    Insert(db, Timed("daily", At(2008, 3, 1, 0, 0), 1));
    Insert(db, Timed("lateEvening", At(2008, 3, 12, 23, 30)));
    Insert(db, Timed("earlyTomorrow", At(2008, 3, 13, 6, 0)));
    Build(At(2008, 3, 12, 20, 0));
    EXPECT_FALSE(s.Tick(At(2008, 3, 12, 20, 0), At(2008, 3, 12, 20, 0, 1), Rebuild()).dayChanged);
    EXPECT_EQ(rebuilds, 0);

    // At midnight the lists are rebuilt before anything fires, so the daily
    // series fires at 00:00 of the new day.
    const TickResult midnight = s.Tick(At(2008, 3, 12, 23, 59, 59), At(2008, 3, 13, 0, 0, 0), Rebuild());
    EXPECT_TRUE(midnight.dayChanged);
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(s.Today(), (Date{2008, 3, 13}));
    EXPECT_EQ(Fired(midnight), Strings{"daily"});

    // Asleep from 23:00 to 07:00: the evening's reminder of the old day, then
    // the new day's ones up to now, each once.
    Build(At(2008, 3, 12, 20, 0));
    // One tick has to serve two lists. "lateEvening" at 23:30 is on the old day's list only, so it
    // must be collected before the rebuild replaces that list; the daily row at 00:00 and the one
    // at 06:00 come from the new list.
    const TickResult wake = s.Tick(At(2008, 3, 12, 23, 0), At(2008, 3, 13, 7, 0), Rebuild());
    EXPECT_TRUE(wake.dayChanged);
    EXPECT_EQ(Fired(wake), (Strings{"lateEvening", "daily", "earlyTomorrow"}));
    EXPECT_EQ(Fired(s.Tick(At(2008, 3, 13, 7, 0), At(2008, 3, 13, 7, 0, 1), Rebuild())), Strings{});

    // A clock set back to the day before: a change of day, nothing fires.
    const TickResult back = s.Tick(At(2008, 3, 13, 7, 0, 1), At(2008, 3, 12, 23, 45), Rebuild());
    EXPECT_TRUE(back.dayChanged);
    EXPECT_EQ(s.Today(), (Date{2008, 3, 12}));
    EXPECT_EQ(Fired(back), Strings{});
}

TEST_F(SchedulerTest, FirstTickSetsTodayWithoutAChange)
{
    int calls = 0;
    // Nothing was built before this tick. The first tick takes over the date of now without
    // calling the callback, so the caller has to build the lists itself at the start.
    const TickResult r = s.Tick(std::nullopt, At(2008, 3, 12, 9, 0), [&](DateTime) { ++calls; });
    EXPECT_FALSE(r.dayChanged);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(s.Today(), (Date{2008, 3, 12}));
}

TEST_F(SchedulerTest, DismissClearsTheFlagAndDrops)
{
    Insert(db, Timed("A", At(2008, 3, 1, 9, 0), 1));
    Insert(db, Timed("B", At(2008, 3, 1, 9, 0), 1));
    Insert(db, Todo{"T", At(2008, 3, 12, 9, 0)});
    Build(At(2008, 3, 12, 8, 0));
    RecordingSink sink;
    s.DismissReminder(db, false, "A", sink);
    s.DismissReminder(db, true, "T", sink);
    EXPECT_TRUE(sink.shown.empty());
    EXPECT_EQ(Keys(s.TodayAppointments), Strings{"B 2008-03-01 09:00:00"});
    EXPECT_TRUE(s.PendingTodoReminders.empty());
    EXPECT_FALSE(db.query("select Alarm from todolist where \"Key\"='T'").row(0)["Alarm"].asBool());
    s.BuildTodoReminders(db, cals);
    EXPECT_TRUE(s.PendingTodoReminders.empty());
}

// Dismissing one occurrence of a series ends that occurrence's reminder: a
// rebuild of the day does not bring it back, the next occurrence reminds.
TEST_F(SchedulerTest, DismissingASeriesEndsThatOccurrenceOnly)
{
    Insert(db, Timed("yoga", At(2008, 3, 1, 9, 0), 1));
    Insert(db, Timed("once", At(2008, 3, 12, 9, 0)));
    Build(At(2008, 3, 12, 8, 0));
    ASSERT_EQ(Fired(s.Tick(At(2008, 3, 12, 8, 59, 59), At(2008, 3, 12, 9, 0))), (Strings{"yoga", "once"}));
    RecordingSink sink;
    s.DismissReminder(db, false, "yoga", sink);
    s.DismissReminder(db, false, "once", sink);
    EXPECT_TRUE(sink.shown.empty());
    // The single appointment's flag is cleared as ever; the series keeps its.
    EXPECT_FALSE(db.query("select alarm from Schedules where \"Key\"='once'").row(0)["alarm"].asBool());
    EXPECT_TRUE(db.query("select alarm from Schedules where \"Key\"='yoga'").row(0)["alarm"].asBool());

    // A save rebuilds the list; the dismissed occurrence stays quiet.
    Build(At(2008, 3, 12, 9, 0, 5));
    EXPECT_EQ(Fired(s.Tick(At(2008, 3, 12, 8, 59, 59), At(2008, 3, 12, 9, 0))), Strings{});
    // The next day reminds again.
    const TickResult next = s.Tick(At(2008, 3, 12, 23, 59, 59), At(2008, 3, 13, 9, 0), Rebuild());
    ASSERT_EQ(Fired(next), Strings{"yoga"});
    EXPECT_EQ(next.due[0].at, At(2008, 3, 13, 9, 0));
}

// A snooze is stored with the appointment: a save (a rebuild of the list) or
// a restart in the meantime does not lose it.
TEST_F(SchedulerTest, AStoredSnoozeOutlivesASaveAndARestart)
{
    Insert(db, Timed("yoga", At(2008, 3, 1, 17, 30), 1));
    Insert(db, Timed("other", At(2008, 3, 12, 8, 0)));
    Build(At(2008, 3, 12, 17, 0));
    ASSERT_EQ(Fired(s.Tick(At(2008, 3, 12, 17, 29, 59), At(2008, 3, 12, 17, 30))), Strings{"yoga"});
    s.SnoozeReminder(false, "yoga", 60, At(2008, 3, 12, 17, 30, 5), &db);
    // Another appointment saved at 17:30:11 rebuilds the list.
    Build(At(2008, 3, 12, 17, 30, 11));
    const TickResult again = s.Tick(At(2008, 3, 12, 17, 30, 59), At(2008, 3, 12, 17, 31));
    ASSERT_EQ(Fired(again), Strings{"yoga"});
    EXPECT_EQ(again.due[0].at, At(2008, 3, 12, 17, 30));

    // Snoozed for ten minutes, then the program ends and starts again.
    s.SnoozeReminder(false, "yoga", 600, At(2008, 3, 12, 17, 31, 10), &db);
    ReminderScheduler restarted;
    restarted.BuildTodayAppointments(db, At(2008, 3, 12, 17, 35), cals);
    restarted.SetToday(Date{2008, 3, 12});
    EXPECT_EQ(Fired(restarted.Tick(std::nullopt, At(2008, 3, 12, 17, 35))), Strings{});
    EXPECT_EQ(Fired(restarted.Tick(At(2008, 3, 12, 17, 40, 59), At(2008, 3, 12, 17, 41))), Strings{"yoga"});
    // Dismissed, the snooze is gone with the occurrence.
    RecordingSink sink;
    restarted.DismissReminder(db, false, "yoga", sink);
    restarted.BuildTodayAppointments(db, At(2008, 3, 12, 17, 42), cals);
    EXPECT_EQ(Fired(restarted.Tick(At(2008, 3, 12, 17, 40, 59), At(2008, 3, 12, 17, 41))), Strings{});
    EXPECT_TRUE(db.query("select SnoozeAt from Schedules where \"Key\"='yoga'").row(0)["SnoozeAt"].isNull());
}

// A reminder ahead of time falls due its lead before the start, once; for an
// all-day appointment before (or after) 00:00 of its day. One due before
// midnight for tomorrow's appointment fires on the old day, not again after
// the change of day.
TEST_F(SchedulerTest, LeadTimesFireOnceAheadOfTheStart)
{
    Appointment meeting = Timed("meeting", At(2008, 3, 12, 9, 0));
    meeting.end = At(2008, 3, 12, 10, 30);
    Insert(db, meeting);
    Appointment birthday = Timed("birthday", At(2008, 3, 13, 0, 0), 4);
    birthday.allDay = true;
    Insert(db, birthday);
    Appointment morning = Timed("morning", At(2008, 3, 14, 0, 0));
    morning.allDay = true;
    Insert(db, morning);
    Insert(db, Timed("early", At(2008, 3, 13, 0, 10)));
    db.exec("update Schedules set AlarmLead=15 where \"Key\"='meeting'");
    db.exec("update Schedules set AlarmLead=360 where \"Key\"='birthday'"); // 18:00 the day before
    db.exec("update Schedules set AlarmLead=-540 where \"Key\"='morning'"); // 09:00 that day
    db.exec("update Schedules set AlarmLead=30 where \"Key\"='early'");     // 23:40 the day before
    Build(At(2008, 3, 12, 8, 0));

    const TickResult at845 = s.Tick(At(2008, 3, 12, 8, 44, 59), At(2008, 3, 12, 8, 45));
    ASSERT_EQ(Fired(at845), Strings{"meeting"});
    EXPECT_EQ(at845.due[0].at, At(2008, 3, 12, 9, 0));
    ASSERT_TRUE(at845.due[0].plan.End);
    EXPECT_EQ(*at845.due[0].plan.End, At(2008, 3, 12, 10, 30));
    EXPECT_EQ(Fired(s.Tick(At(2008, 3, 12, 8, 59, 59), At(2008, 3, 12, 9, 0))), Strings{});
    const TickResult evening = s.Tick(At(2008, 3, 12, 17, 59, 59), At(2008, 3, 12, 18, 0));
    ASSERT_EQ(Fired(evening), Strings{"birthday"});
    EXPECT_EQ(evening.due[0].at, At(2008, 3, 13, 0, 0));
    EXPECT_EQ(Fired(s.Tick(At(2008, 3, 12, 23, 39, 59), At(2008, 3, 12, 23, 40))), Strings{"early"});
    // Over midnight and through the next day: nothing a second time.
    EXPECT_EQ(Fired(s.Tick(At(2008, 3, 12, 23, 40), At(2008, 3, 13, 23, 59, 0), Rebuild())), Strings{});
    EXPECT_EQ(Fired(s.Tick(At(2008, 3, 13, 23, 59), At(2008, 3, 14, 9, 0), Rebuild())), Strings{"morning"});

    // Asleep from 23:00 to 00:30 the night before: the reminder due at 23:40
    // fires once on waking.
    s.BuildTodayAppointments(db, At(2008, 3, 12, 23, 0), cals);
    s.SetToday(Date{2008, 3, 12});
    EXPECT_EQ(Fired(s.Tick(At(2008, 3, 12, 23, 0), At(2008, 3, 13, 0, 30), Rebuild())), Strings{"early"});
    EXPECT_EQ(Fired(s.Tick(At(2008, 3, 13, 0, 30), At(2008, 3, 13, 0, 31), Rebuild())), Strings{});
}

TEST_F(SchedulerTest, DismissFailureReportsAndStillDrops)
{
    Insert(db, Timed("A", At(2008, 3, 12, 9, 0)));
    Insert(db, Todo{"T", At(2008, 3, 12, 9, 0)});
    Build(At(2008, 3, 12, 8, 0));
    // Set after the inserts and Build, so that just the two dismissals run into the exception.
    // DismissReminder must catch it; the user sees a fixed text for each kind, without the "disk
    // full" of the exception.
    db.setChangeHook([] { throw std::runtime_error("disk full"); });
    RecordingSink sink;
    s.DismissReminder(db, false, "A", sink);
    s.DismissReminder(db, true, "T", sink);
    EXPECT_EQ(sink.shown, (Strings{"Update Appointment error", "Update Todo item error"}));
    EXPECT_EQ(sink.kinds[0], MessageKind::Error);
    // The records go even though the tables were not updated, so a failed write does not leave the
    // reminder ringing for the rest of the day.
    EXPECT_TRUE(s.TodayAppointments.empty());
    EXPECT_TRUE(s.PendingTodoReminders.empty());
}

TEST_F(SchedulerTest, DropRemovesTheFirstRecordOfTheKeyOnly)
{
    Insert(db, Timed("A", At(2008, 3, 12, 9, 0)));
    Insert(db, Timed("A", At(2008, 3, 12, 10, 0)));
    Build(At(2008, 3, 12, 8, 0));
    s.DropReminder(true, "A"); // the other list
    EXPECT_EQ(s.TodayAppointments.size(), 2u);
    s.DropReminder(false, "A");
    EXPECT_EQ(Keys(s.TodayAppointments), Strings{"A 2008-03-12 10:00:00"});
    s.DropReminder(false, "none");
    EXPECT_EQ(s.TodayAppointments.size(), 1u);
}

TEST_F(SchedulerTest, TodoReminderFromListItems)
{
    TodoListItem item;
    item.Key = "N";
    item.CalKey = kCalA;
    item.Subject = "Call";
    // The reminder switch travels as text in Category. DueDate becomes AlarmDate and Resource
    // becomes SoundPath, as the checks below show.
    item.Category = "True";
    item.DueDate = At(2008, 3, 12, 15, 0);
    item.Project = "True";
    item.Resource = "bell.wav";
    item.Completion = 40;
    item.Priority = 4;
    s.AddTodoReminder(item);
    ASSERT_EQ(s.PendingTodoReminders.size(), 1u);
    const TTodoData& t = s.PendingTodoReminders[0];
    EXPECT_TRUE(t.Alarm);
    EXPECT_TRUE(t.SoundAlarm);
    EXPECT_EQ(t.SoundPath, "bell.wav");
    EXPECT_EQ(t.AlarmDate, At(2008, 3, 12, 15, 0));
    EXPECT_EQ(t.Priority, 4);
    EXPECT_EQ(t.Completion, 40);

    item.Subject = "Call back";
    item.DueDate = At(2008, 3, 12, 16, 0);
    // The record is found by Key and changed in place: the size stays 1 while the subject and the
    // time move to the new values.
    s.UpdateTodoReminder(item);
    ASSERT_EQ(s.PendingTodoReminders.size(), 1u);
    EXPECT_EQ(s.PendingTodoReminders[0].Subject, "Call back");
    EXPECT_EQ(s.PendingTodoReminders[0].AlarmDate, At(2008, 3, 12, 16, 0));

    item.Complete = true; // completed: the record stays, its reminder off
    s.UpdateTodoReminder(item);
    ASSERT_EQ(s.PendingTodoReminders.size(), 1u);
    EXPECT_FALSE(s.PendingTodoReminders[0].Alarm);

    struct NewItem {
        const char* category;
        bool complete;
        bool added;
    };
    // For a key not yet listed, the update adds a record if Category reads "True" in any case and
    // the item is not complete. Each round uses a fresh scheduler, since an existing record would
    // be updated instead.
    for (const NewItem c :
         {NewItem{"True", false, true}, NewItem{"true", false, true}, NewItem{"False", false, false},
          NewItem{"True", true, false}, NewItem{"", false, false}}) {
        SCOPED_TRACE(c.category);
        ReminderScheduler fresh;
        TodoListItem n = item;
        n.Category = c.category;
        n.Complete = c.complete;
        fresh.UpdateTodoReminder(n);
        EXPECT_EQ(fresh.PendingTodoReminders.size(), c.added ? 1u : 0u);
    }
    // Added while completed (the add itself does not check): the flag is off.
    ReminderScheduler other;
    other.AddTodoReminder(item);
    ASSERT_EQ(other.PendingTodoReminders.size(), 1u);
    EXPECT_FALSE(other.PendingTodoReminders[0].Alarm);
    // 23:00 is well past the reminder time of 16:00, so an item with its flag on would fire here
    // as overdue.
    EXPECT_TRUE(other.Tick(At(2008, 3, 12, 23, 0), At(2008, 3, 12, 23, 0, 1)).due.empty());
}

TEST_F(SchedulerTest, NoVisibleCalendarNothingReminds)
{
    Insert(db, Timed("A", At(2008, 3, 12, 9, 0)));
    Insert(db, Todo{"T", At(2008, 3, 11, 9, 0)});
    cals.clear();
    Build(At(2008, 3, 12, 8, 0));
    EXPECT_TRUE(s.TodayAppointments.empty());
    EXPECT_TRUE(s.PendingTodoReminders.empty());
    EXPECT_TRUE(s.Tick(At(2008, 3, 12, 8, 0), At(2008, 3, 12, 12, 0)).due.empty());
    // And no statement runs.
    db::Database empty;
    EXPECT_TRUE(AppointmentsOfDay(empty, At(2008, 3, 12), {}).empty());
    EXPECT_TRUE(TodoRemindersOf(empty, {}).empty());
}
