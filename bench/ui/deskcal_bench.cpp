// One picture of the desktop calendar with the shipped default skin: the
// month grid, the date texts and the panel with three lists of `n` rows each.
#include "ui/widgets/desktop/DeskCalComposer.h"

#include <benchmark/benchmark.h>

using namespace tilvaro;

namespace {

desk::DeskCalLists listsOf(int n)
{
    desk::DeskCalLists lists;
    for (int i = 0; i < n; ++i) {
        TTodoData t;
        t.Subject = "Todo item number " + std::to_string(i);
        t.Complete = i % 3 == 0;
        lists.todos.push_back(t);
        TPlanData p;
        p.Subject = "Appointment " + std::to_string(i);
        p.Start = *DateTime::make(2024, 3, 5 + i % 25, 8 + i % 10, 5);
        p.Alarm = i % 2 == 0;
        lists.appointments.push_back(p);
        TNoteData note;
        note.Sub = "Note about something " + std::to_string(i);
        lists.notes.push_back(note);
    }
    return lists;
}

void BM_ComposeDeskCal(benchmark::State& state)
{
    ui::DeskCalSkinPictures skin =
        ui::LoadDeskCalSkin(std::string(TILVARO_STAGE_DIR) + "/PluginSkins/Cal/AeroGlass/");
    const desk::DeskCalLists lists = listsOf(static_cast<int>(state.range(0)));
    ui::DeskCalView view;
    view.selected = view.today = {2024, 3, 5};
    view.highlightedDay = 12;
    view.active = true;
    view.lists = &lists;
    ui::DeskCalHitAreas areas;
    int height = 0;
    // The first composition loads the fonts; the figure is for the ones after.
    benchmark::DoNotOptimize(ui::ComposeDeskCal(skin, view, areas));
    for (auto _ : state) {
        auto pic = ui::ComposeDeskCal(skin, view, areas);
        benchmark::DoNotOptimize(pic);
        height = pic ? pic->height() : 0;
    }
    state.counters["height"] = height;
}
// 10 rows per list fill a desktop calendar; 30 is the appointment list of a
// busy month; 200 tests how composing grows.
BENCHMARK(BM_ComposeDeskCal)->Arg(0)->Arg(10)->Arg(30)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace
