// The whole search of a big account (search_bench_data.h); the notes are
// stored compressed and inflated for every search with a keyword.
#include "core/search/ItemSearch.h"
#include "search_bench_data.h"

#include <benchmark/benchmark.h>

using namespace tilvaro;
using namespace tilvaro::bench;

namespace {

void Search(benchmark::State& state, SearchKind kind, const char* keyword)
{
    db::Database& db = SearchAccount();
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
