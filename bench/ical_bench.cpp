// iCalendar export and import of 10,000 appointments, 2,000 todo items and
// 2,000 notes: one VCALENDAR written, one read into an empty account as one
// batch; then the same with what the user waits for on disk: the import into
// a sealed data file, saved when its batch ends, and the export written to
// its file (fsync and rename). Files go to $TILVARO_BENCH_DIR, else the
// system's temporary folder.
#include "bench_files.h"
#include "core/ical/IcalExchange.h"
#include "core/store/DataFile.h"
#include "core/store/NoteCodec.h"
#include "core/store/Schema.h"
#include "core/util/AtomicFile.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

using namespace tilvaro;

namespace {

const char* const kCal = "{AAAAAAAA-0000-4000-8000-000000000001}";

std::unique_ptr<db::Database> EmptyAccount()
{
    auto db = std::make_unique<db::Database>();
    CreateSchema(*db);
    db->exec("insert into Cals (CalKey, CalName, Show) values (?, 'Personal', 1)", {kCal});
    return db;
}

// A year and a half of a busy calendar: a tenth of the appointments series
// (some of them lunar), texts of a few words, notes of some lines.
std::unique_ptr<db::Database> FullAccount()
{
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    auto db = EmptyAccount();
    std::mt19937 rng(4711);
    std::uniform_int_distribution<int> day(0, 540), second(0, 86399), kind(0, 19);
    const double base = 46023; // 2026-01-01
    db::Database::Batch batch(*db);
    const auto key = [](int n) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "{00000000-0000-4000-8000-%012d}", n);
        return std::string(buf);
    };
    int n = 0;
    for (int i = 0; i < 10000; ++i) {
        const double start = base + day(rng) + second(rng) / 86400.0;
        const int k = kind(rng);
        const int type = k < 18 ? 0 : 1 + k % 4;
        db->exec("insert into Schedules (\"Key\", CalKey, subject, Notes, starttime, endtime, BeforeStyle, "
                 "recurrenceType, alarm, AlarmText) values (?,?,?,?,?,?,?,?,?,?)",
                 {key(++n), kCal, "Meeting " + std::to_string(i), std::string("Room B-204, bring the report"),
                  start, start, k == 19 ? 1 : 0, type, i % 3 == 0, std::string("DefaultAlarm.wav")});
    }
    for (int i = 0; i < 2000; ++i) {
        const double created = base + day(rng);
        db->exec(
            "insert into todolist (\"Key\", CalKey, Subject, Notes, CreationDate, CompletionDate, Complete, "
            "Completion, Priority) values (?,?,?,?,?,?,?,?,?)",
            {key(++n), kCal, "Task " + std::to_string(i), std::string("details"), created, created + 3,
             i % 4 == 0, i % 4 == 0 ? 100 : 20, i % 5});
    }
    for (int i = 0; i < 2000; ++i)
        db->exec(
            "insert into notes (\"key\", CalKey, sub, \"date\", note) values (?,?,?,?,?)",
            {key(++n), kCal, "Note " + std::to_string(i), base + day(rng),
             CompressNoteText(NoteLineForm("milk\neggs\nbread and butter\ncall Anna about the garden"))});
    batch.commit();
    return db;
}

void BM_IcalExport(benchmark::State& state)
{
    const auto db = FullAccount();
    size_t bytes = 0;
    int items = 0;
    for (auto _ : state) {
        const ical::ExportResult r = ical::ExportCalendarText(*db, {});
        bytes = r.text.size();
        items = r.appointments + r.todos + r.notes;
        benchmark::DoNotOptimize(r);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["items"] = items;
}
BENCHMARK(BM_IcalExport)->Unit(benchmark::kMillisecond);

void BM_IcalImport(benchmark::State& state)
{
    const ical::ExportResult file = ical::ExportCalendarText(*FullAccount(), {});
    const int items = file.appointments + file.todos + file.notes;
    const std::string& text = file.text;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = EmptyAccount();
        state.ResumeTiming();
        const ical::ImportSummary s = ical::ImportCalendarText(*db, text, "bench");
        state.PauseTiming();
        if (s.added != items) {
            state.SkipWithError("not every item was imported");
            break;
        }
        db.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_IcalImport)->Unit(benchmark::kMillisecond);

// The export as `tilvaro-cli export FILE` does it: the text, then the file
// written whole beside its place, flushed to disk and renamed.
void BM_IcalExportToFile(benchmark::State& state)
{
    const auto db = FullAccount();
    const std::filesystem::path dir = bench::BenchFolder("tilvaro-bench-ical-");
    const std::string path = (dir / "out.ics").string();
    for (auto _ : state) {
        const ical::ExportResult r = ical::ExportCalendarText(*db, {});
        WriteFileAtomically(path, r.text);
    }
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / (1 << 20);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_IcalExportToFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// The import into an account's sealed data file: one batch, whose end seals
// and saves the file (serialize, encrypt, write, fsync, rename).
void BM_IcalImportSaved(benchmark::State& state)
{
    const ical::ExportResult file = ical::ExportCalendarText(*FullAccount(), {});
    const int items = file.appointments + file.todos + file.notes;
    const std::filesystem::path dir = bench::BenchFolder("tilvaro-bench-ical-");
    const std::string path = (dir / "import.qvdat").string();
    double fileMb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto account = DataFile::create(path, bench::kBenchPassphrase, EmptyAccount(), IfExists::Replace);
        state.ResumeTiming();
        const ical::ImportSummary s = ical::ImportCalendarText(account->database(), file.text, "bench");
        state.PauseTiming();
        if (s.added != items) {
            state.SkipWithError("not every item was imported");
            break;
        }
        fileMb = static_cast<double>(std::filesystem::file_size(path)) / (1 << 20);
        account.reset();
        state.ResumeTiming();
    }
    state.counters["file_MB"] = fileMb;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_IcalImportSaved)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
