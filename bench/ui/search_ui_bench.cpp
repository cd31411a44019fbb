// From Enter to the result list on screen: the core search of the big account
// (search_bench_data.h), the rows made as the main window makes them, the
// result panel filled, laid out and painted.
#include "../search_bench_data.h"
#include "core/search/ItemSearch.h"
#include "core/util/FormatDateTime.h"
#include "ui/mainwindow/SearchPanel.h"

#include <QApplication>

#include <benchmark/benchmark.h>

using namespace tilvaro;
using namespace tilvaro::bench;

namespace {

// Each timed pass covers the search, the conversion of hits to rows and the painting. The database
// and the panel are obtained before the loop, so their set-up is not timed, and the one panel is
// emptied and refilled in each pass.
void SearchToList(benchmark::State& state, SearchKind kind, const char* keyword)
{
    db::Database& db = SearchAccount();
    ui::SearchPanel panel;
    panel.resize(900, 200);
    panel.show();
    // Handles the events left by show, which would otherwise be counted in the first pass.
    QApplication::processEvents();
    const QList<QPixmap> icons(3, QPixmap(16, 16));
    size_t shown = 0;
    for (auto _ : state) {
        const SearchResult r = SearchItems(db, kind, kCalendars, keyword);
        std::vector<ui::SearchRow> rows;
        rows.reserve(r.hits.size());
        for (const SearchHit& h : r.hits) {
            ui::SearchRow row;
            row.kind = static_cast<int>(kind);
            row.caption = QString::fromStdString(FormatDateTime("yyyy-mm-dd hh:nn (ddd)", h.date));
            row.subject = QString::fromStdString(h.subject);
            row.sub1 = QString::fromStdString(FormatDateTime("yyyy-mm-dd hh:nn:ss", h.date));
            row.sub2 = QString::fromStdString(h.key);
            rows.push_back(std::move(row));
        }
        panel.clear();
        panel.addRows(rows, icons);
        // repaint paints at once instead of queueing an update, and processEvents then works off
        // what filling the panel has posted, so both costs stay inside the pass.
        panel.repaint();
        QApplication::processEvents();
        shown = static_cast<size_t>(panel.rowCount());
    }
    // Reports the row count of the last pass, so a time can be read against the size of its list.
    state.counters["rows"] = static_cast<double>(shown);
}

// The arguments after the name are bound behind state, as kind and keyword.
BENCHMARK_CAPTURE(SearchToList, appointments_rare, SearchKind::Appointments, "dentist")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchToList, appointments_all, SearchKind::Appointments, "")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchToList, notes_rare, SearchKind::Notes, "Wi-Fi")->Unit(benchmark::kMillisecond);

} // namespace
