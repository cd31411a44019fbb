// The todo list's and the notes list's statements over 10,000 items each (the
// panels' whole reloads and typing in a note are in ui/items_ui_bench.cpp).
#include "core/items/NoteQueries.h"
#include "core/items/TodoQueries.h"
#include "items_bench_data.h"

#include <benchmark/benchmark.h>

using namespace tilvaro;
using namespace tilvaro::bench;

namespace {

void BM_TodoListQuery(benchmark::State& state)
{
    db::Database& db = SharedDb();
    TodoFilter f;
    f.onlyCurrentDate = false;
    f.sortType = static_cast<int>(state.range(0));
    size_t n = 0;
    for (auto _ : state) {
        auto items = LoadTodoItems(db, kCalendars, f, {});
        n = items.size();
        benchmark::DoNotOptimize(items.data());
    }
    state.counters["items"] = static_cast<double>(n);
}
BENCHMARK(BM_TodoListQuery)->Arg(0)->Arg(6)->Unit(benchmark::kMillisecond);

void BM_NotesListQuery(benchmark::State& state)
{
    db::Database& db = SharedDb();
    size_t n = 0;
    for (auto _ : state) {
        auto notes = LoadNoteItems(db, kCalendars, true, {});
        n = notes.size();
        benchmark::DoNotOptimize(notes.data());
    }
    state.counters["notes"] = static_cast<double>(n);
}
BENCHMARK(BM_NotesListQuery)->Unit(benchmark::kMillisecond);

} // namespace
