// The whole search of a big account: 10,000 appointments, 2,000 todo items
// and 2,000 notes of 0.5-4 KB (stored compressed, inflated for every search
// with a keyword), in three calendars.
#include "core/search/ItemSearch.h"
#include "core/store/ItemStore.h"
#include "items_bench_data.h"

#include <benchmark/benchmark.h>

using namespace tilvaro;
using namespace tilvaro::bench;

namespace {

std::unique_ptr<db::Database> SearchDb()
{
    auto db = std::make_unique<db::Database>();
    CreateSchema(*db);
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> day(0, 3650), cal(0, 2), secs(0, 86399);
    const DateTime start = *DateTime::make(2020, 1, 1);
    SilentMessageSink sink;
    db::Database::Batch batch(*db);
    for (int i = 0; i < 10000; ++i) {
        TPlanData p;
        p.Key = NewKey();
        p.CalKey = kCalendars[static_cast<size_t>(cal(rng))];
        p.Subject = Words(rng, 2, 6) + (i % 500 == 0 ? " Dentist" : "");
        p.Notes = Words(rng, 0, 30) + (i % 700 == 0 ? " Müller" : "");
        p.Start = start.addDays(day(rng)).addSeconds(secs(rng));
        AppendPlan(*db, p, sink);
    }
    for (int i = 0; i < 2000; ++i) {
        TTodoData t;
        t.Key = NewKey();
        t.CalKey = kCalendars[static_cast<size_t>(cal(rng))];
        t.Subject = Words(rng, 2, 6);
        t.Notes = Words(rng, 0, 30);
        t.CreationDate = start.addDays(day(rng));
        t.CompletionDate = t.CreationDate;
        AppendTodo(*db, t, sink);
    }
    // 0.5 to 4 KB of text each: 80 to 650 words of about six bytes.
    for (int i = 0; i < 2000; ++i) {
        TNoteData n{NewKey(), kCalendars[static_cast<size_t>(cal(rng))], Words(rng, 1, 4),
                    start.addDays(day(rng)).addSeconds(secs(rng)),
                    Words(rng, 80, 650) + (i % 400 == 0 ? "\nWi-Fi: hunter2" : "")};
        AppendNote(*db, n, sink);
    }
    batch.commit();
    return db;
}

db::Database& Db()
{
    static std::unique_ptr<db::Database> db = SearchDb();
    return *db;
}

void Search(benchmark::State& state, SearchKind kind, const char* keyword)
{
    db::Database& db = Db();
    size_t hits = 0;
    for (auto _ : state) {
        SearchResult r = SearchItems(db, kind, kCalendars, keyword);
        hits = r.hits.size();
        benchmark::DoNotOptimize(r.hits.data());
    }
    state.counters["hits"] = static_cast<double>(hits);
}

// A rare word, a word in every other row, a non-ASCII one, and the "View
// All" list (no keyword).
BENCHMARK_CAPTURE(Search, appointments_rare, SearchKind::Appointments, "dentist")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Search, appointments_common, SearchKind::Appointments, "the")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Search, appointments_folded, SearchKind::Appointments, "MÜLLER")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Search, appointments_all, SearchKind::Appointments, "")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Search, todo_rare, SearchKind::TodoItems, "invoice June")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Search, notes_rare, SearchKind::Notes, "Wi-Fi")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Search, notes_absent, SearchKind::Notes, "no such words")->Unit(benchmark::kMillisecond);

} // namespace
