// Calendar logic: occurrences of a window, lunar dates, the reminder lists.
#include "core/calendar/Lunar.h"
#include "core/calendar/Occurrences.h"
#include "core/calendar/ReminderScheduler.h"
#include "core/store/Schema.h"

#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <random>

using namespace tilvaro;

namespace {

const std::vector<std::string> kCals = {"{10000000-0000-4000-8000-000000000001}",
                                        "{20000000-0000-4000-8000-000000000002}",
                                        "{30000000-0000-4000-8000-000000000003}"};

// DateTime::make's result is dereferenced unchecked, so the arguments must form a valid date and
// time.
DateTime At(int y, int m, int d, int h = 0, int n = 0, int s = 0)
{
    return *DateTime::make(y, m, d, h, n, s);
}

// n appointments over the years 2007 and 2008 in three visible calendars. A
// fifth recur: daily, weekly, monthly and yearly alike, started in the year
// before, a third of them with a series end, some dailies with a step; one in
// fifty of the recurring ones is lunar-dated. The rest are single
// appointments, a tenth of them all-day.
std::unique_ptr<db::Database> MakeAppointments(int n)
{
    // batch refers to the Database on the heap. Returning db moves only the pointer, so the batch,
    // destroyed after the move, still refers to a live object.
    auto db = std::make_unique<db::Database>();
    CreateSchema(*db);
    // The fixed seed gives the same dates and types in each run. Adding, dropping or reordering a
    // draw shifts the rows after it, and figures then no longer compare with earlier ones.
    std::mt19937 rng(20080301);
    const int64_t firstDay = At(2007, 1, 1).dayNumber();
    // 365 days of 2007 and 366 of the leap year 2008.
    const int days = 731;
    db::Database::Batch batch(*db);
    for (int i = 0; i < n; ++i) {
        // 5 and 3 share no factor, so the recurring rows still reach all three calendars: i = 0,
        // 5, 10 fall into calendars 0, 2, 1.
        const bool recurs = i % 5 == 0;
        const int type = recurs ? 1 + static_cast<int>(rng() % 4) : 0;
        // A series starts in the first 365 days, that is in 2007, and so before the March 2008
        // windows; a single appointment may fall on any of the 731 days.
        const int64_t day = recurs ? firstDay + static_cast<int>(rng() % 365) : firstDay + rng() % days;
        // A quarter hour of the day: at most 95 * 900 = 85,500 seconds, which is 23:45, so the
        // start never slips into the next day.
        const DateTime start = DateTime::fromSeconds(day * 86400 + (rng() % 96) * 900);
        const bool lunar = recurs && rng() % 50 == 0;
        // The end lies 200 to 799 days after the start. A series from 1 January 2007 may thus end
        // on 20 July 2007, long before the windows asked for, while others run on past them.
        const db::Param rang = recurs && rng() % 3 == 0
                                   ? db::Param(start.addDays(200 + rng() % 600).endOfDay())
                                   : db::Param(nullptr);
        // Only type 1, the daily one, gets a step, of 2 to 4, and only about one in four of these;
        // null stands for no step.
        const db::Param jump =
            type == 1 && rng() % 4 == 0 ? db::Param(2 + static_cast<int>(rng() % 3)) : db::Param(nullptr);
        // Values in a braced list are evaluated from left to right, so the draws in it keep a
        // fixed order. The all-day draw is made for single appointments only, since && stops at
        // !recurs. Start and end are the same moment.
        db->exec("insert into Schedules (\"Key\", CalKey, subject, Notes, starttime, endtime, AllDayEvent, "
                 "BeforeStyle, recurrenceType, recurrenceRang, recurrenceJump, alarm, AlarmText) "
                 "values (?,?,?,?,?,?,?,?,?,?,?,?,?)",
                 {NewKey(), kCals[i % 3], "Appointment " + std::to_string(i),
                  "Some notes for the appointment", start, start, !recurs && rng() % 10 == 0, lunar ? 1 : 0,
                  type, rang, jump, rng() % 2 == 0, "ring.wav"});
    }
    batch.commit();
    return db;
}

// Builds the database for each n once and keeps it until the program ends. The library calls a
// benchmark function several times while it settles the iteration count, and three benchmarks
// share the 10,000 rows, so callers must only read from it.
db::Database& Appointments(int n)
{
    static std::map<int, std::unique_ptr<db::Database>> made;
    auto& db = made[n];
    if (!db)
        db = MakeAppointments(n);
    return *db;
}

// Both days belong to the window: the one-day benchmark passes the same date twice.
void Collect(benchmark::State& state, Date first, Date last)
{
    // Fetched before the loop, so that filling the database is not timed.
    db::Database& db = Appointments(static_cast<int>(state.range(0)));
    int64_t occurrences = 0;
    for (auto _ : state) {
        // Counted afresh in each pass, so the counter shows the occurrences of one window, not a
        // sum that grows with the iterations.
        int64_t count = 0;
        CollectOccurrences(db, first, last, kCals, [&](const TPlanData& p) {
            benchmark::DoNotOptimize(p.Start);
            ++count;
        });
        occurrences = count;
    }
    state.counters["occurrences"] = static_cast<double>(occurrences);
}

// The month grid's window: six weeks.
void BM_CollectOccurrences_42Days(benchmark::State& state)
{
    // 5 days of February, 31 of March and 6 of April make the 42.
    Collect(state, {2008, 2, 25}, {2008, 4, 6});
}
BENCHMARK(BM_CollectOccurrences_42Days)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_CollectOccurrences_OneDay(benchmark::State& state)
{
    Collect(state, {2008, 3, 12}, {2008, 3, 12});
}
BENCHMARK(BM_CollectOccurrences_OneDay)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_BuildTodayAppointments(benchmark::State& state)
{
    db::Database& db = Appointments(static_cast<int>(state.range(0)));
    ReminderScheduler s;
    for (auto _ : state) {
        // The moment is passed in rather than read from the clock, so the result does not depend
        // on the day of the run.
        s.BuildTodayAppointments(db, At(2008, 3, 12, 9, 0), kCals);
        benchmark::DoNotOptimize(s.TodayAppointments.data());
    }
    state.counters["records"] = static_cast<double>(s.TodayAppointments.size());
}
BENCHMARK(BM_BuildTodayAppointments)->Arg(10000)->Unit(benchmark::kMillisecond);

// Every day of the table's 150 years.
void BM_LunarDateOf_150Years(benchmark::State& state)
{
    const int64_t first = DayNumberOf(Date{1901, 1, 1});
    const int64_t last = DayNumberOf(Date{2050, 12, 31});
    for (auto _ : state) {
        int sum = 0;
        // Both ends count, which gives 54,787 days: 150 * 365 and 37 leap days. The sum is handed
        // to DoNotOptimize so that the conversions cannot be dropped as unused.
        for (int64_t n = first; n <= last; ++n)
            sum += PackLunarDate(LunarDateOf(DateOfDayNumber(n)));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * (last - first + 1));
}
BENCHMARK(BM_LunarDateOf_150Years)->Unit(benchmark::kMillisecond);

void BM_LunarDateText_150Years(benchmark::State& state)
{
    const int64_t first = DayNumberOf(Date{1901, 1, 1});
    const int64_t last = DayNumberOf(Date{2050, 12, 31});
    for (auto _ : state) {
        size_t bytes = 0;
        for (int64_t n = first; n <= last; ++n)
            bytes += LunarDateText(DateOfDayNumber(n)).size() + LunarYearName(DateOfDayNumber(n)).size();
        benchmark::DoNotOptimize(bytes);
    }
    // An item is one day, so it covers both texts, the date and the year name.
    state.SetItemsProcessed(state.iterations() * (last - first + 1));
}
BENCHMARK(BM_LunarDateText_150Years)->Unit(benchmark::kMillisecond);

// One search per day of a year: some find their date within weeks, day 31
// and others walk all 751 days.
void BM_LunarSearch(benchmark::State& state)
{
    const int64_t first = DayNumberOf(Date{2008, 1, 1});
    for (auto _ : state) {
        // 2008 is a leap year, hence 366 searches, each starting at 01:00 of its day.
        for (int64_t n = first; n < first + 366; ++n)
            benchmark::DoNotOptimize(LunarSearch(DateTime::fromSeconds(n * 86400 + 3600)));
    }
    state.SetItemsProcessed(state.iterations() * 366);
}
BENCHMARK(BM_LunarSearch)->Unit(benchmark::kMicrosecond);

void BM_BuildTodoReminders(benchmark::State& state)
{
    static std::unique_ptr<db::Database> db;
    const int n = static_cast<int>(state.range(0));
    // Filled once, with the n of the first call. Unlike Appointments it is not kept by size, so
    // each registered argument must be the same number.
    if (!db) {
        db = std::make_unique<db::Database>();
        CreateSchema(*db);
        std::mt19937 rng(7);
        db::Database::Batch batch(*db);
        for (int i = 0; i < n; ++i) {
            const DateTime created = At(2007, 1, 1).addDays(rng() % 730);
            // Half of the items have an alarm, at 09:00 on the day of creation. Since i % 4 == 0
            // implies i % 2 == 0, half of those are complete: of 10,000 items 5,000 have an alarm,
            // and 2,500 of these are still open.
            db->exec("insert into todolist (\"Key\", CalKey, Subject, Notes, CreationDate, CompletionDate, "
                     "Complete, "
                     "Completion, Priority, Alarm, AlarmDate, SoundAlarm, SoundPath) values "
                     "(?,?,?,?,?,?,?,?,?,?,?,?,?)",
                     {NewKey(), kCals[i % 3], "Todo " + std::to_string(i), "notes", created,
                      created.addDays(7), i % 4 == 0, 50, 2, i % 2 == 0, created.addSeconds(9 * 3600), true,
                      "ding.wav"});
        }
        batch.commit();
    }
    ReminderScheduler s;
    for (auto _ : state) {
        s.BuildTodoReminders(*db, kCals);
        benchmark::DoNotOptimize(s.PendingTodoReminders.data());
    }
    state.counters["records"] = static_cast<double>(s.PendingTodoReminders.size());
}
BENCHMARK(BM_BuildTodoReminders)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
