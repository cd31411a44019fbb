// The reminder timer with a clock the test sets: what falls due at which
// tick, that the windows' turn comes after the tick and in firing order, and
// the change of day as the one place that notices it.
#include "ui/calendar/ReminderTimer.h"

#include "support/FakeMinuteAlarm.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>
#include <memory>

using namespace tilvaro;

namespace {

// For valid dates and times only, since the result of make() is dereferenced directly.
DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return *DateTime::make(y, mo, d, h, mi, s);
}

TPlanData Plan(const std::string& key, DateTime start)
{
    // Key and subject are the same, so the lists of fired keys read like the entries set up by the
    // test.
    TPlanData p;
    p.Key = key;
    p.Subject = key;
    p.Start = start;
    p.Alarm = true;
    return p;
}

TTodoData TodoAt(const std::string& key, DateTime at)
{
    TTodoData t;
    t.Key = key;
    t.Subject = key;
    t.AlarmDate = at;
    t.Alarm = true;
    return t;
}

class ReminderTimerTest : public ::testing::Test {
protected:
    ReminderTimerTest()
    {
        QObject::connect(&timer, &ui::ReminderTimer::reminderDue, [this](const DueReminder& r) {
            fired.push_back(r.isTodo ? "T:" + r.todo.Key : r.plan.Key);
        });
    }

    /// One tick at the given moment, then the events it posted.
    std::vector<std::string> tickAt(DateTime t)
    {
        // The events are processed after the tick because the reminders are posted, not delivered
        // inside it. The result covers this one tick alone.
        fired.clear();
        now = t;
        timer.tick();
        QApplication::processEvents();
        return fired;
    }

    DateTime now = At(2005, 5, 10, 9, 0, 0);
    ReminderScheduler scheduler;
    // Declared after the clock value and the scheduler, as it keeps using both: the test moves
    // time by assigning to "now".
    ui::ReminderTimer timer{scheduler, [this] { return now; }};
    std::vector<std::string> fired;
};

using Keys = std::vector<std::string>;

} // namespace

TEST_F(ReminderTimerTest, TheWindowsComeAfterTheTickInFiringOrder)
{
    scheduler.TodayAppointments = {Plan("A", At(2005, 5, 10, 9, 30)), Plan("B", At(2005, 5, 10, 9, 30))};
    scheduler.PendingTodoReminders = {TodoAt("x", At(2005, 5, 10, 9, 29)),
                                      TodoAt("y", At(2005, 5, 10, 9, 30))};
    timer.start();
    EXPECT_TRUE(timer.active());
    now = At(2005, 5, 10, 9, 30, 0);
    timer.tick();
    EXPECT_TRUE(fired.empty()) << "a window opened inside the tick";
    QApplication::processEvents();
    EXPECT_EQ(fired, (Keys{"A", "B", "T:x", "T:y"}));
}

TEST_F(ReminderTimerTest, AnAppointmentFiresOnceAtTheFirstTickAtOrAfterItsMinute)
{
    // Ticks and expected keys run in parallel. What fires is what fell due since the last tick:
    // from 9:29:00 to 9:47:12 that takes in both 9:30 and 9:45. Setting the clock back to 9:29:50
    // moves the last tick back too, so 9:30 lies ahead once more.
    const struct {
        const char* name;
        std::vector<DateTime> ticks;
        std::vector<Keys> fired;
    } cases[] = {
        {"every second",
         {At(2005, 5, 10, 9, 29, 59), At(2005, 5, 10, 9, 30, 0), At(2005, 5, 10, 9, 30, 1)},
         {{}, {"A"}, {}}},
        {"a busy second: the tick comes late",
         {At(2005, 5, 10, 9, 29, 58), At(2005, 5, 10, 9, 30, 3), At(2005, 5, 10, 9, 30, 4)},
         {{}, {"A"}, {}}},
        {"stopped over both minutes, continued later",
         {At(2005, 5, 10, 9, 29, 0), At(2005, 5, 10, 9, 47, 12), At(2005, 5, 10, 9, 47, 13)},
         {{}, {"A", "B"}, {}}},
        {"the clock set back over the minute fires it again when it passes",
         {At(2005, 5, 10, 9, 30, 0), At(2005, 5, 10, 9, 29, 50), At(2005, 5, 10, 9, 30, 0)},
         {{"A"}, {}, {"A"}}},
    };
    for (const auto& c : cases) {
        // A scheduler and timer of its own for each case, so no last tick is carried over from the
        // case before.
        ReminderScheduler s;
        s.TodayAppointments = {Plan("A", At(2005, 5, 10, 9, 30)), Plan("B", At(2005, 5, 10, 9, 45))};
        DateTime clock = At(2005, 5, 10, 9, 0);
        ui::ReminderTimer t(s, [&] { return clock; });
        Keys got;
        QObject::connect(&t, &ui::ReminderTimer::reminderDue,
                         [&](const DueReminder& r) { got.push_back(r.plan.Key); });
        t.start();
        for (size_t i = 0; i < c.ticks.size(); ++i) {
            got.clear();
            clock = c.ticks[i];
            t.tick();
            QApplication::processEvents();
            EXPECT_EQ(got, c.fired[i]) << c.name << ", tick " << i;
        }
    }
}

TEST_F(ReminderTimerTest, RemindersDueInTheSecondOfTheStartCountButNotEarlierOnes)
{
    // With a first start at 9:00:00, the 9:00 appointment still counts and the one at 8:59 is
    // past.
    scheduler.TodayAppointments = {Plan("early", At(2005, 5, 10, 8, 59)), Plan("now", At(2005, 5, 10, 9, 0))};
    scheduler.PendingTodoReminders = {TodoAt("yesterday", At(2005, 5, 9, 8, 0))};
    now = At(2005, 5, 10, 9, 0, 0);
    timer.start();
    // A todo reminder never dismissed fires however old it is.
    EXPECT_EQ(tickAt(At(2005, 5, 10, 9, 0, 1)), (Keys{"now", "T:yesterday"}));
    EXPECT_EQ(tickAt(At(2005, 5, 10, 9, 0, 2)), Keys{});
}

TEST_F(ReminderTimerTest, StoppedWhileTheDataFileIsClosedCatchesUpOnStart)
{
    scheduler.TodayAppointments = {Plan("A", At(2005, 5, 10, 9, 30))};
    timer.start();
    EXPECT_EQ(tickAt(At(2005, 5, 10, 9, 29, 0)), Keys{});
    timer.stop();
    EXPECT_FALSE(timer.active());
    // Unlike a first start, a restart goes on from the last tick, here 9:29:00. That is why 9:30
    // still fires although the timer is started again at 9:31.
    now = At(2005, 5, 10, 9, 31, 0);
    timer.start();
    EXPECT_EQ(tickAt(At(2005, 5, 10, 9, 31, 1)), Keys{"A"});
}

// The timer looks at the turns of the minute (its alarm) and not every
// second; between two turns only when the lists change or a todo reminder
// falls due.
TEST(ReminderTimerWakeUps, TurnsOfTheMinuteListChangesAndTodoSecondsOnly)
{
    ReminderScheduler s;
    s.TodayAppointments = {Plan("A", At(2005, 5, 10, 9, 30))};
    DateTime clock = At(2005, 5, 10, 9, 29, 0);
    auto fake = std::make_unique<tilvaro::testing::FakeMinuteAlarm>();
    tilvaro::testing::FakeMinuteAlarm* alarm = fake.get();
    ui::ReminderTimer t(
        s, [&] { return clock; }, std::move(fake));
    Keys got;
    QObject::connect(&t, &ui::ReminderTimer::reminderDue,
                     [&](const DueReminder& r) { got.push_back(r.isTodo ? "T:" + r.todo.Key : r.plan.Key); });
    t.start();
    EXPECT_TRUE(alarm->running);
    QApplication::processEvents(); // the look at the start
    EXPECT_EQ(t.nextLookMs(), std::nullopt) << "a look planned with nothing due before the minute turns";

    clock = At(2005, 5, 10, 9, 30, 0);
    QTest::qWait(1500);
    EXPECT_EQ(got, Keys{}) << "a look without the minute alarm";
    alarm->ring();
    QApplication::processEvents();
    EXPECT_EQ(got, Keys{"A"});

    // A todo reminder due in 20 s is looked at in its second; one due after
    // the next turn of the minute waits for that turn.
    s.PendingTodoReminders = {TodoAt("soon", At(2005, 5, 10, 9, 30, 20)),
                              TodoAt("later", At(2005, 5, 10, 9, 31, 30))};
    got.clear();
    alarm->ring();
    ASSERT_TRUE(t.nextLookMs().has_value());
    EXPECT_GT(*t.nextLookMs(), 19000);
    EXPECT_LE(*t.nextLookMs(), 20100);
    clock = At(2005, 5, 10, 9, 30, 20);
    t.tick();
    QApplication::processEvents();
    EXPECT_EQ(got, Keys{"T:soon"});
    EXPECT_EQ(t.nextLookMs(), std::nullopt);

    // A todo item added overdue is looked at at once.
    got.clear();
    TodoListItem item;
    item.Key = "overdue";
    item.Category = "True";
    item.DueDate = At(2005, 5, 10, 8, 0);
    s.AddTodoReminder(item);
    EXPECT_EQ(t.nextLookMs(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !got.empty(); }, 1000));
    EXPECT_EQ(got, Keys{"T:overdue"});

    t.stop();
    EXPECT_FALSE(alarm->running);
    s.AddTodoReminder(item);
    EXPECT_EQ(t.nextLookMs(), std::nullopt) << "a look while stopped";
}

TEST_F(ReminderTimerTest, TheChangeOfDayComesOnceAndItsRebuiltListsAreLookedAt)
{
    // Asleep from 23:50 to 00:20: the old day's 23:55 fires, the new day's
    // lists are built in the change and its 00:10 fires after it.
    scheduler.TodayAppointments = {Plan("late", At(2005, 5, 10, 23, 55)),
                                   Plan("daily", At(2005, 5, 1, 0, 10))};
    std::vector<Date> changes;
    // Stands in for the windows' refresh: the new day's list has to be in place when this returns,
    // because the same tick goes on to look at it.
    QObject::connect(&timer, &ui::ReminderTimer::dayChanged, [&](const Date& d) {
        changes.push_back(d);
        EXPECT_TRUE(fired.empty()) << "windows opened before the day changed";
        scheduler.TodayAppointments = {Plan("daily", At(2005, 5, 1, 0, 10)),
                                       Plan("noon", At(2005, 5, 11, 12, 0))};
    });
    now = At(2005, 5, 10, 23, 50);
    timer.start();
    EXPECT_EQ(tickAt(At(2005, 5, 10, 23, 50, 1)), Keys{});
    // "daily" began on 1 May and fires by its time of day. It stands in both the old and the new
    // list but must come only once, while "noon" is not due yet.
    EXPECT_EQ(tickAt(At(2005, 5, 11, 0, 20, 0)), (Keys{"late", "daily"}));
    EXPECT_EQ(changes, (std::vector<Date>{{2005, 5, 11}}));
    EXPECT_EQ(tickAt(At(2005, 5, 11, 0, 20, 1)), Keys{});
    EXPECT_EQ(changes.size(), 1u);

    // The clock set back a day is a change of day too.
    EXPECT_EQ(tickAt(At(2005, 5, 10, 8, 0, 0)), Keys{});
    EXPECT_EQ(changes, (std::vector<Date>{{2005, 5, 11}, {2005, 5, 10}}));
}

TEST_F(ReminderTimerTest, ATickInsideTheChangeOfDayDoesNotFireTwice)
{
    // A refresh that shows a message box runs the event loop, and with it
    // further ticks, before the change is over.
    int changes = 0;
    QObject::connect(&timer, &ui::ReminderTimer::dayChanged, [&](const Date&) {
        ++changes;
        scheduler.TodayAppointments = {Plan("midnight", At(2005, 5, 11, 0, 0))};
        // Two ticks at the same moment, inside the outer one that announced the day. They must
        // neither announce it again nor make "midnight" fire a second time.
        timer.tick();
        timer.tick();
    });
    now = At(2005, 5, 10, 23, 59, 59);
    timer.start();
    EXPECT_EQ(tickAt(At(2005, 5, 11, 0, 0, 0)), Keys{"midnight"});
    EXPECT_EQ(tickAt(At(2005, 5, 11, 0, 0, 1)), Keys{});
    EXPECT_EQ(changes, 1);
}
