// The desktop calendar window over the big account of the search benchmarks
// (10,000 appointments over ten years, 2,000 todo items, 2,000 notes), with
// the shipped default skin on the offscreen platform: what a change costs
// the calendar, from reading its lists again to the picture presented.
#include "../search_bench_data.h"
#include "support/FakeDesktopPinning.h"
#include "ui/widgets/desktop/DeskCalWindow.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <filesystem>

using namespace tilvaro;
using namespace tilvaro::bench;

namespace {

// One calendar window, created as at login on 10 June 2025.
struct Calendar {
    QTemporaryDir dir;
    Settings settings;
    testing::FakeDesktopPinning pinning;
    std::unique_ptr<ui::DeskCalWindow> window;
    Calendar()
    {
        namespace fs = std::filesystem;
        const std::string folder = dir.path().toStdString() + "/";
        fs::copy(fs::path(TILVARO_STAGE_DIR) / "PluginSkins", fs::path(folder) / "PluginSkins",
                 fs::copy_options::recursive);
        settings.CalAlphaValue = 255;
        ui::DeskCalSource source;
        source.database = [] { return &SearchAccount(); };
        source.visibleCalendars = [] { return kCalendars; };
        source.clock = [] { return *DateTime::make(2025, 6, 10, 10, 0); };
        window = std::make_unique<ui::DeskCalWindow>(settings, folder, pinning, source);
        window->create();
        window->finishFadeIn();
        window->setActiveForTest(true);
        window->Redraw();
    }
};

void Report(benchmark::State& state, const ui::DeskCalWindow& w)
{
    state.counters["compositions"] = w.compositions();
    state.counters["listsDrawn"] = w.skin().listsDrawn;
    state.counters["height"] = w.height();
    state.counters["planRows"] = static_cast<double>(w.lists().appointments.size());
    state.counters["todoRows"] = static_cast<double>(w.lists().todos.size());
    state.counters["noteRows"] = static_cast<double>(w.lists().notes.size());
}

// The application lost the focus, a click that selects nothing new: the
// picture stays as it is.
void BM_DeskCalRedrawUnchanged(benchmark::State& state)
{
    Calendar c;
    for (auto _ : state)
        c.window->Redraw();
    Report(state, *c.window);
}
BENCHMARK(BM_DeskCalRedrawUnchanged)->Unit(benchmark::kMillisecond);

// The window's activation changed: the selected rows and the item buttons
// are drawn or not.
void BM_DeskCalActivation(benchmark::State& state)
{
    Calendar c;
    bool active = true;
    for (auto _ : state) {
        active = !active;
        c.window->setActiveForTest(active);
        c.window->Redraw();
    }
    Report(state, *c.window);
}
BENCHMARK(BM_DeskCalActivation)->Unit(benchmark::kMillisecond);

// An appointment was saved: its list read again and the picture redrawn.
void BM_DeskCalAppointmentsChanged(benchmark::State& state)
{
    Calendar c;
    for (auto _ : state) {
        c.window->ReloadAppointments();
        c.window->Redraw();
    }
    Report(state, *c.window);
}
BENCHMARK(BM_DeskCalAppointmentsChanged)->Unit(benchmark::kMillisecond);

// A todo item was saved.
void BM_DeskCalTodosChanged(benchmark::State& state)
{
    Calendar c;
    for (auto _ : state) {
        c.window->ReloadTodos();
        c.window->Redraw();
    }
    Report(state, *c.window);
}
BENCHMARK(BM_DeskCalTodosChanged)->Unit(benchmark::kMillisecond);

// A calendar ticked on or off: every list read again.
void BM_DeskCalEverythingChanged(benchmark::State& state)
{
    Calendar c;
    for (auto _ : state) {
        c.window->ReloadLists();
        c.window->Redraw();
    }
    Report(state, *c.window);
}
BENCHMARK(BM_DeskCalEverythingChanged)->Unit(benchmark::kMillisecond);

// Creation as at login: placement, lists, skin, the first picture.
void BM_DeskCalCreate(benchmark::State& state)
{
    SearchAccount();
    for (auto _ : state) {
        Calendar c;
        benchmark::DoNotOptimize(c.window->compositions());
    }
}
BENCHMARK(BM_DeskCalCreate)->Unit(benchmark::kMillisecond);

} // namespace
