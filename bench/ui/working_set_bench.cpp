// The quiet trim of the working set (LinuxWorkingSet::trimMapped) in a
// process with Qt's libraries mapped, as the program's: reading
// /proc/self/smaps, choosing the mappings and dropping their pages. The
// program runs it once, a second after a burst of work. And what the next
// piece of work pays for it: a month grid set and painted right after a trim
// (Arg 1), its code and data faulted back in, against the same without (Arg 0).
#include "core/calendar/MonthGrid.h"
#include "platform/Services.h"
#include "ui/mainwindow/MonthGridView.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

using namespace tilvaro;

namespace {

void BM_TrimMapped(benchmark::State& state)
{
    platform::LinuxWorkingSet workingSet;
    for (auto _ : state)
        workingSet.trimMapped();
}
BENCHMARK(BM_TrimMapped)->Unit(benchmark::kMillisecond);

void BM_MonthPaintAfterTrim(benchmark::State& state)
{
    MonthGridText text;
    text.setCalendars({{"{A}", "#FF0000"}});
    text.setOptions({.wantIcon = true, .wantTime = true, .wantLunar = true});
    text.begin({2005, 5, 10}, {2005, 5, 10});
    for (int i = 0; i < 300; ++i) {
        TPlanData p;
        p.Key = "{00000000-0000-0000-0000-" + std::to_string(100000000000 + i) + "}";
        p.CalKey = "{A}";
        p.Start = *DateTime::make(2005, 5, i % 31 + 1, 8 + i % 10, (i % 4) * 15);
        p.Subject = "Appointment number " + std::to_string(i);
        text.addPlan(p);
    }
    ui::MonthGridView view;
    view.resize(800, 560);
    view.show();
    view.sizeMonthGrid();
    QImage target(view.size(), QImage::Format_ARGB32_Premultiplied);
    platform::LinuxWorkingSet workingSet;
    for (auto _ : state) {
        if (state.range(0)) {
            state.PauseTiming();
            workingSet.trimMapped();
            state.ResumeTiming();
        }
        view.setMonth(text);
        QPainter p(&target);
        view.render(&p);
    }
}
BENCHMARK(BM_MonthPaintAfterTrim)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
