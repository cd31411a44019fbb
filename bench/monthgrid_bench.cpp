// The month grid's redraw: collecting a month's occurrences from the data and
// writing them into the 42 cell texts, as ShowMonth does.
#include "core/calendar/MonthGrid.h"
#include "core/calendar/Occurrences.h"
#include "core/store/Schema.h"

#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

using namespace tilvaro;

namespace {

struct MonthData {
    db::Database db;
    std::vector<std::string> calendars;
};

// `inMonth` appointments in May 2005 in three calendars, one in `recurEvery`
// of them recurring (daily, weekly, monthly, yearly, started in April; 0:
// none), the rest single; `elsewhere` single appointments in the years
// around it.
MonthData& data(int inMonth, int elsewhere, int recurEvery)
{
    static std::map<std::tuple<int, int, int>, std::unique_ptr<MonthData>> cache;
    auto& slot = cache[{inMonth, elsewhere, recurEvery}];
    if (slot)
        return *slot;
    slot = std::make_unique<MonthData>();
    MonthData& d = *slot;
    CreateSchema(d.db);
    for (const char* name : {"Personal", "Work", "Family"}) {
        d.calendars.push_back(NewKey());
        d.db.exec("insert into Cals (CalKey, CalName, Color, Show) values (?, ?, 'clRed', 1)",
                  {d.calendars.back(), name});
    }
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> day(1, 31), hour(7, 20), minute(0, 3);
    db::Database::Batch batch(d.db);
    auto insert = [&](int i, DateTime start, int recurrence) {
        d.db.exec(
            "insert into Schedules (\"Key\", CalKey, subject, starttime, endtime, alarm, recurrenceType) "
            "values (?, ?, ?, ?, ?, ?, ?)",
            {NewKey(), d.calendars[static_cast<size_t>(i) % 3], "Appointment number " + std::to_string(i),
             start, start, i % 7 == 0, recurrence});
    };
    for (int i = 0; i < inMonth; ++i) {
        if (recurEvery > 0 && i % recurEvery == 0) {
            // Recurring series started before the month; each falls into it.
            insert(i, *DateTime::make(2005, 4, day(rng) % 28 + 1, hour(rng), minute(rng) * 15),
                   1 + (i / recurEvery) % 4);
        } else {
            insert(i, *DateTime::make(2005, 5, day(rng), hour(rng), minute(rng) * 15), 0);
        }
    }
    for (int i = 0; i < elsewhere; ++i)
        insert(inMonth + i, *DateTime::make(2000 + i % 10, 1 + i % 12, day(rng) % 28 + 1, hour(rng)), 0);
    batch.commit();
    return d;
}

void BM_MonthGridRedraw(benchmark::State& state)
{
    MonthData& d = data(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                        static_cast<int>(state.range(2)));
    MonthGridText grid;
    std::vector<GridCalendar> cals;
    for (const auto& k : d.calendars)
        cals.push_back({k, "#FF0000"});
    grid.setCalendars(cals);
    grid.setOptions({.wantIcon = true, .wantTime = true, .wantLunar = true});
    size_t entries = 0;
    for (auto _ : state) {
        entries = 0;
        grid.begin({2005, 5, 10}, {2005, 5, 10});
        CollectOccurrences(d.db, {2005, 5, 1}, {2005, 5, 31}, d.calendars, [&](const TPlanData& p) {
            grid.addPlan(p);
            ++entries;
        });
        benchmark::DoNotOptimize(grid.cellText(3, 3).data());
    }
    state.counters["occurrences"] = static_cast<double>(entries);
}
// Arguments: appointments in the month, appointments elsewhere, one in how
// many recurs (0: none).
BENCHMARK(BM_MonthGridRedraw)
    ->Args({1000, 0, 5})
    ->Args({10000, 0, 0})
    ->Args({10000, 0, 5})
    ->Args({10000, 40000, 0})
    ->Args({10000, 40000, 5})
    ->Args({10000, 90000, 0})
    ->Args({10000, 90000, 5})
    ->Unit(benchmark::kMillisecond);

// Only the cell writing, for occurrences already collected.
void BM_MonthGridWriteCells(benchmark::State& state)
{
    MonthData& d = data(10000, 0, 5);
    std::vector<TPlanData> occurrences;
    CollectOccurrences(d.db, {2005, 5, 1}, {2005, 5, 31}, d.calendars,
                       [&](const TPlanData& p) { occurrences.push_back(p); });
    MonthGridText grid;
    std::vector<GridCalendar> cals;
    for (const auto& k : d.calendars)
        cals.push_back({k, "#FF0000"});
    grid.setCalendars(cals);
    for (auto _ : state) {
        grid.begin({2005, 5, 10}, {2005, 5, 10});
        for (const auto& p : occurrences)
            grid.addPlan(p);
        benchmark::DoNotOptimize(grid.cellText(3, 3).data());
    }
    state.counters["occurrences"] = static_cast<double>(occurrences.size());
}
BENCHMARK(BM_MonthGridWriteCells)->Unit(benchmark::kMillisecond);

} // namespace
