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

// Times the calendar logic on synthetic data held in in-memory databases. Builders fill Schedules
// from seeded random numbers, and two caches keep each finished database for the life of the
// process, so benchmarks with the same arguments share one. The timed loops then run the
// occurrence collector or the reminder scheduler over fixed windows in 2008, passing the same
// three calendar keys the rows were spread over. The lunar benchmarks need no database and walk
// day numbers directly. Counters report how much each call found, which shows whether two timings
// did the same work.
const std::vector<std::string> kCals = {"{10000000-0000-4000-8000-000000000001}",
                                        "{20000000-0000-4000-8000-000000000002}",
                                        "{30000000-0000-4000-8000-000000000003}"};

// Dereferences the result of make without checking it, so the arguments must form a real date and
// time; the callers here pass constants.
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
    auto db = std::make_unique<db::Database>();
    CreateSchema(*db);
    // The fixed seed makes the dates and patterns repeat from run to run. Each row's values depend
    // on how many numbers were drawn before it, so adding, removing or reordering an rng() call
    // changes the data and makes older timings incomparable.
    std::mt19937 rng(20080301);
    const int64_t firstDay = At(2007, 1, 1).dayNumber();
    // 365 days of 2007 plus 366 of the leap year 2008; offsets 0 to 730 therefore end on 31
    // December 2008.
    const int days = 731;
    db::Database::Batch batch(*db);
    for (int i = 0; i < n; ++i) {
        // Five and three share no factor, so the recurring rows still rotate through the three
        // calendars: i = 0, 5, 10 go to calendars 0, 2, 1.
        const bool recurs = i % 5 == 0;
        const int type = recurs ? 1 + static_cast<int>(rng() % 4) : 0;
        // A series starts within 2007, so it is already under way when the 2008 windows are
        // collected; a single appointment may fall on any of the 731 days.
        const int64_t day = recurs ? firstDay + static_cast<int>(rng() % 365) : firstDay + rng() % days;
        // Picks one of the day's 96 quarter hours: 0 gives midnight, 95 gives 95 * 900 = 85500
        // seconds, or 23:45.
        const DateTime start = DateTime::fromSeconds(day * 86400 + (rng() % 96) * 900);
        const bool lunar = recurs && rng() % 50 == 0;
        // Set after construction: the optimizer took a conditional Param for
        // one it might read uninitialised.
        db::Param rang;
        // The end lies 200 to 799 days after the start, at the end of that day so that the day
        // itself still counts. A series begun on 1 January 2007 can thus end as early as 20 July
        // 2007, before the windows measured, while others run past them.
        if (recurs && rng() % 3 == 0)
            rang = db::Param(start.addDays(200 + rng() % 600).endOfDay());
        db::Param jump;
        // Only type 1, the daily series, gets a step, of 2 to 4; the other types keep the default
        // Param.
        if (type == 1 && rng() % 4 == 0)
            jump = db::Param(2 + static_cast<int>(rng() % 3));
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

// Builds the database for n on first use and returns the same one afterwards. The library may call
// a benchmark function several times while it settles on an iteration count, and this spares
// rebuilding each time. The map owns the databases by pointer, so a returned reference stays valid
// when other sizes are added.
db::Database& Appointments(int n)
{
    static std::map<int, std::unique_ptr<db::Database>> made;
    auto& db = made[n];
    if (!db)
        db = MakeAppointments(n);
    return *db;
}

void Collect(benchmark::State& state, Date first, Date last)
{
    // Fetched before the loop, because the timer starts with the loop and building the rows must
    // not be measured.
    db::Database& db = Appointments(static_cast<int>(state.range(0)));
    int64_t occurrences = 0;
    for (auto _ : state) {
        int64_t count = 0;
        CollectOccurrences(db, first, last, kCals, [&](const TPlanData& p) {
            benchmark::DoNotOptimize(p.Start);
            ++count;
        });
        // Every pass collects the same window, so the last count stands for all of them.
        occurrences = count;
    }
    state.counters["occurrences"] = static_cast<double>(occurrences);
}

// The month grid's window: six weeks.
void BM_CollectOccurrences_42Days(benchmark::State& state)
{
    // Monday 25 February to Sunday 6 April, both included: 5 + 31 + 6 = 42 days around March 2008.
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
        s.BuildTodayAppointments(db, At(2008, 3, 12, 9, 0), kCals);
        benchmark::DoNotOptimize(s.TodayAppointments.data());
    }
    state.counters["records"] = static_cast<double>(s.TodayAppointments.size());
}
BENCHMARK(BM_BuildTodayAppointments)->Arg(10000)->Unit(benchmark::kMillisecond);

// An account grown over ten years: n appointments spread from March 2003 to
// March 2013 around 12 March 2008, one in `recurEvery` of them a weekly series
// of twenty (RepeatCount), the rest single appointments, a tenth of them
// all-day; a third remind, half of those a quarter of an hour ahead.
std::unique_ptr<db::Database> MakeTenYears(int n, int recurEvery)
{
    auto db = std::make_unique<db::Database>();
    CreateSchema(*db);
    std::mt19937 rng(20080312);
    const int64_t firstDay = At(2003, 3, 12).dayNumber();
    // Ten years with three leap days (2004, 2008, 2012) make 3653 days, so the last possible start
    // is on 11 March 2013.
    const int days = static_cast<int>(At(2013, 3, 12).dayNumber() - firstDay);
    db::Database::Batch batch(*db);
    for (int i = 0; i < n; ++i) {
        const bool recurs = i % recurEvery == 0;
        const int64_t day = firstDay + rng() % days;
        // Starts lie between quarter hours 28 and 79 of the day, that is from 07:00 to 19:45.
        const DateTime start = DateTime::fromSeconds(day * 86400 + (7 * 4 + rng() % 52) * 900);
        // The calendar is also chosen by i % 3, so all reminding appointments land in the first
        // calendar.
        const bool alarm = i % 3 == 0;
        db::Param count;
        if (recurs)
            count = db::Param(20);
        db::Param lead;
        // Together with the alarm test this means every sixth row. With recurEvery 10 each
        // reminding series (i = 0, 30, 60) has a lead; with 5, only every other one does (i = 0
        // but not 15).
        if (alarm && i % 2 == 0)
            lead = db::Param(15);
        db->exec("insert into Schedules (\"Key\", CalKey, subject, Notes, starttime, endtime, AllDayEvent, "
                 "recurrenceType, RepeatCount, alarm, AlarmLead, AlarmText) values (?,?,?,?,?,?,?,?,?,?,?,?)",
                 {NewKey(), kCals[i % 3], "Appointment " + std::to_string(i),
                  "Some notes for the appointment", start, start.addSeconds(3600), !recurs && rng() % 10 == 0,
                  recurs ? 2 : 0, count, alarm, lead, "ring.wav"});
    }
    batch.commit();
    return db;
}

// Cached like Appointments, but keyed by both arguments, since the share of series changes the
// data as much as the size does.
db::Database& TenYears(int n, int recurEvery)
{
    static std::map<std::pair<int, int>, std::unique_ptr<db::Database>> made;
    auto& db = made[{n, recurEvery}];
    if (!db)
        db = MakeTenYears(n, recurEvery);
    return *db;
}

// With edit set, the update is part of the timed pass. It changes the shared database for good,
// but only the subjects, so later benchmarks on the same data still find the same occurrences.
void CollectTenYears(benchmark::State& state, Date first, Date last, bool edit)
{
    db::Database& db = TenYears(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    int64_t occurrences = 0;
    int64_t k = 0;
    for (auto _ : state) {
        // An edit before each window: what a save and the redraw after it cost.
        if (edit)
            db.exec("update Schedules set subject=? where rowid=?",
                    {"Edited " + std::to_string(k), 1 + k % state.range(0)});
        // Moves the edit to another row each pass; row ids run from 1 to n and wrap, so with 10000
        // rows k = 9999 edits row 10000 and k = 10000 row 1 again.
        ++k;
        int64_t count = 0;
        CollectOccurrences(db, first, last, kCals, [&](const TPlanData& p) {
            benchmark::DoNotOptimize(p.Start);
            ++count;
        });
        occurrences = count;
    }
    state.counters["occurrences"] = static_cast<double>(occurrences);
}

// Arguments: appointments, one in how many is a series.
void BM_TenYears_42Days(benchmark::State& state)
{
    CollectTenYears(state, {2008, 2, 25}, {2008, 4, 6}, false);
}
BENCHMARK(BM_TenYears_42Days)
    ->Args({10000, 10})
    ->Args({100000, 10})
    ->Args({10000, 5})
    ->Args({100000, 5})
    ->Unit(benchmark::kMillisecond);

// Next month after the one shown: the window moves on, the data stay.
void BM_TenYears_NextMonth(benchmark::State& state)
{
    db::Database& db = TenYears(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    // Two six-week windows that share the week from 31 March to 6 April.
    const Date firsts[2][2] = {{{2008, 2, 25}, {2008, 4, 6}}, {{2008, 3, 31}, {2008, 5, 11}}};
    int64_t occurrences = 0;
    int k = 0;
    for (auto _ : state) {
        const auto& w = firsts[k++ % 2];
        int64_t count = 0;
        CollectOccurrences(db, w[0], w[1], kCals, [&](const TPlanData& p) {
            benchmark::DoNotOptimize(p.Start);
            ++count;
        });
        occurrences += count;
    }
    // The two windows hold different numbers of occurrences, so this reports the average over all
    // passes; k equals the number of passes here.
    state.counters["occurrences"] = static_cast<double>(occurrences) / static_cast<double>(k);
}
BENCHMARK(BM_TenYears_NextMonth)->Args({10000, 10})->Args({100000, 10})->Unit(benchmark::kMillisecond);

void BM_TenYears_42DaysAfterEdit(benchmark::State& state)
{
    CollectTenYears(state, {2008, 2, 25}, {2008, 4, 6}, true);
}
BENCHMARK(BM_TenYears_42DaysAfterEdit)->Args({10000, 10})->Args({100000, 10})->Unit(benchmark::kMillisecond);

void BM_TenYears_OneDay(benchmark::State& state)
{
    CollectTenYears(state, {2008, 3, 12}, {2008, 3, 12}, false);
}
BENCHMARK(BM_TenYears_OneDay)->Args({10000, 10})->Args({100000, 10})->Unit(benchmark::kMillisecond);

// Today's list and its reminders, as the scheduler builds them.
void BM_TenYears_BuildToday(benchmark::State& state)
{
    db::Database& db = TenYears(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    ReminderScheduler s;
    for (auto _ : state) {
        s.BuildTodayAppointments(db, At(2008, 3, 12, 9, 0), kCals);
        benchmark::DoNotOptimize(s.TodayAppointments.data());
    }
    state.counters["records"] = static_cast<double>(s.TodayAppointments.size());
    state.counters["reminders"] = static_cast<double>(s.AppointmentReminders.size());
}
BENCHMARK(BM_TenYears_BuildToday)->Args({10000, 10})->Args({100000, 10})->Unit(benchmark::kMillisecond);

// Only the reminders with a lead time (four weeks either way of the day).
void BM_TenYears_RemindersOfDay(benchmark::State& state)
{
    db::Database& db = TenYears(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    size_t n = 0;
    for (auto _ : state) {
        const auto list = AppointmentRemindersOfDay(db, At(2008, 3, 12), kCals);
        // The list is rebuilt and dropped in each pass, so its size is kept outside the loop for
        // the counter.
        n = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["reminders"] = static_cast<double>(n);
}
BENCHMARK(BM_TenYears_RemindersOfDay)->Args({10000, 10})->Args({100000, 10})->Unit(benchmark::kMillisecond);

// Every day of the table's 150 years.
void BM_LunarDateOf_150Years(benchmark::State& state)
{
    const int64_t first = DayNumberOf(Date{1901, 1, 1});
    const int64_t last = DayNumberOf(Date{2050, 12, 31});
    for (auto _ : state) {
        int sum = 0;
        for (int64_t n = first; n <= last; ++n)
            sum += PackLunarDate(LunarDateOf(DateOfDayNumber(n)));
        benchmark::DoNotOptimize(sum);
    }
    // Counts days, 54787 per pass (150 * 365 plus 37 leap days), so the reported rate is dates
    // converted per second.
    state.SetItemsProcessed(state.iterations() * (last - first + 1));
}
BENCHMARK(BM_LunarDateOf_150Years)->Unit(benchmark::kMillisecond);

void BM_LunarDateText_150Years(benchmark::State& state)
{
    const int64_t first = DayNumberOf(Date{1901, 1, 1});
    const int64_t last = DayNumberOf(Date{2050, 12, 31});
    for (auto _ : state) {
        size_t bytes = 0;
        // Each day builds two strings, the date text and the year name; adding up their sizes
        // keeps both results in use.
        for (int64_t n = first; n <= last; ++n)
            bytes += LunarDateText(DateOfDayNumber(n)).size() + LunarYearName(DateOfDayNumber(n)).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * (last - first + 1));
}
BENCHMARK(BM_LunarDateText_150Years)->Unit(benchmark::kMillisecond);

// One search per day of a year: some find their date within weeks, day 31
// and others walk all 751 days.
void BM_LunarSearch(benchmark::State& state)
{
    const int64_t first = DayNumberOf(Date{2008, 1, 1});
    for (auto _ : state) {
        // 366 covers all of the leap year 2008; each search starts from 01:00 of its day. The time
        // shown is for the whole year of searches, and the item rate gives single ones.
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
    // Filled only on the first call and not keyed by n, which holds as long as one size is
    // registered; a second Arg would need a map as in Appointments.
    if (!db) {
        db = std::make_unique<db::Database>();
        CreateSchema(*db);
        std::mt19937 rng(7);
        db::Database::Batch batch(*db);
        for (int i = 0; i < n; ++i) {
            const DateTime created = At(2007, 1, 1).addDays(rng() % 730);
            // Alarms go to even rows and completion to every fourth, so of 10000 items 5000 have
            // an alarm and 2500 of those are already complete. The alarm is at 09:00 on the
            // creation day, since created is a midnight.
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
