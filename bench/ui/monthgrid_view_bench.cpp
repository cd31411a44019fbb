// The month grid widget's part of a redraw: taking the 42 cell texts and
// painting the grid, for a month full of entries.
#include "core/calendar/MonthGrid.h"
#include "ui/mainwindow/MonthGridView.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

using namespace tilvaro;

namespace {

// Spreads the entries evenly over the month by taking remainders of i. Entry 33, for example,
// falls on day 3 at 11:15 in calendar {A}, without an alarm. Days stay within 1 to 31, hours
// within 8 to 17 and minutes within 0 to 45, so each date exists in May and the result of make can
// be dereferenced unchecked.
MonthGridText monthOf(int entries)
{
    MonthGridText text;
    text.setCalendars({{"{A}", "#FF0000"}, {"{B}", "#00AA00"}, {"{C}", "#0000FF"}});
    text.setOptions({.wantIcon = true, .wantTime = true, .wantLunar = true});
    text.begin({2005, 5, 10}, {2005, 5, 10});
    const char* const cals[] = {"{A}", "{B}", "{C}"};
    for (int i = 0; i < entries; ++i) {
        TPlanData p;
        // The base already has twelve digits, so adding i keeps the last group at full length and
        // each key distinct.
        p.Key = "{00000000-0000-0000-0000-" + std::to_string(100000000000 + i) + "}";
        p.CalKey = cals[i % 3];
        p.Start = *DateTime::make(2005, 5, i % 31 + 1, 8 + i % 10, (i % 4) * 15);
        p.Subject = "Appointment number " + std::to_string(i);
        p.Alarm = i % 7 == 0;
        text.addPlan(p);
    }
    return text;
}

void BM_MonthGridViewShowAndPaint(benchmark::State& state)
{
    const MonthGridText text = monthOf(static_cast<int>(state.range(0)));
    ui::MonthGridView view;
    view.resize(800, 560);
    QImage icon(16, 16, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::darkCyan);
    view.setImages({QPixmap::fromImage(icon), QPixmap::fromImage(icon), QPixmap::fromImage(icon),
                    QPixmap::fromImage(icon)});
    view.show();
    view.sizeMonthGrid();
    QImage target(view.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        view.setMonth(text);
        QPainter p(&target);
        view.render(&p);
    }
}
// Spread over 31 days, the three sizes come to about 10, 320 and 840 entries a day.
BENCHMARK(BM_MonthGridViewShowAndPaint)->Arg(300)->Arg(10000)->Arg(26000)->Unit(benchmark::kMillisecond);

} // namespace

namespace tilvaro::bench {
void ReleaseMainWindow();
}

int main(int argc, char** argv)
{
    // Has to come before the QApplication, whose constructor loads the platform plugin. A platform
    // named by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Takes Qt's own options out of argc and argv, leaving the rest for the benchmark library.
    QApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    // Windows kept between benchmarks go before the application does.
    tilvaro::bench::ReleaseMainWindow();
    return 0;
}
