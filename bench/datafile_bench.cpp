// The sealed data file: key derivation, opening and saving files of 1 to
// 50 MB, and appending appointments. Files go to $TILVARO_BENCH_DIR, else the
// system's temporary folder (use a real disk: the save includes fsync).
#include "bench_files.h"
#include "core/store/DataFile.h"
#include "core/store/Schema.h"

#include <benchmark/benchmark.h>
#include <filesystem>

namespace fs = std::filesystem;
using namespace tilvaro;

namespace {

const std::string& kPass = bench::kBenchPassphrase;

fs::path benchFolder()
{
    return bench::BenchFolder("tilvaro-bench-");
}

void appendAppointment(db::Database& db, const std::string& calKey, int i)
{
    const DateTime start = DateTime::make(2024, 1, 1, 9, 0, 0)->addDays(i % 365);
    db.exec("insert into Schedules (\"Key\", CalKey, subject, Notes, starttime, endtime, alarm, AlarmText) "
            "values (?, ?, ?, ?, ?, ?, ?, ?)",
            {NewKey(), calKey, "Appointment " + std::to_string(i), "Some notes about it", start, start, true,
             "ring.wav"});
}

void BM_DeriveKey(benchmark::State& state)
{
    DataFileSalt salt{};
    for (auto _ : state)
        benchmark::DoNotOptimize(DeriveDataFileKey(kPass, salt, KdfParams{}));
}
BENCHMARK(BM_DeriveKey)->Unit(benchmark::kMillisecond);

/// One save: serialize, seal, write a temporary file, fsync, rename, fsync
/// the folder.
void BM_Save(benchmark::State& state)
{
    const fs::path dir = benchFolder();
    const size_t mb = static_cast<size_t>(state.range(0));
    auto f = DataFile::create((dir / "save.qvdat").string(), kPass, bench::NotesDatabaseOfSize(mb << 20),
                              IfExists::Replace);
    for (auto _ : state)
        f->save();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fs::file_size(f->path())));
    state.counters["file_MB"] = static_cast<double>(fs::file_size(f->path())) / (1 << 20);
    f.reset();
    fs::remove_all(dir);
}
BENCHMARK(BM_Save)->Arg(1)->Arg(5)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

/// Opening: read, derive the key (the same scrypt as BM_DeriveKey), authenticate,
/// decrypt, load into SQLite.
void BM_Open(benchmark::State& state)
{
    const fs::path dir = benchFolder();
    const size_t mb = static_cast<size_t>(state.range(0));
    const std::string path = (dir / "open.qvdat").string();
    DataFile::create(path, kPass, bench::NotesDatabaseOfSize(mb << 20), IfExists::Replace);
    for (auto _ : state)
        benchmark::DoNotOptimize(DataFile::open(path, kPass));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fs::file_size(path)));
    fs::remove_all(dir);
}
BENCHMARK(BM_Open)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

/// 10,000 appointments in one batch: one save at the end.
void BM_Append10000Batched(benchmark::State& state)
{
    const fs::path dir = benchFolder();
    auto f = DataFile::create((dir / "append.qvdat").string(), kPass, bench::NotesDatabaseOfSize(1 << 20),
                              IfExists::Replace);
    const std::string calKey = NewKey();
    int n = 0;
    for (auto _ : state) {
        db::Database::Batch batch(f->database());
        for (int i = 0; i < 10000; ++i)
            appendAppointment(f->database(), calKey, n++);
        batch.commit();
    }
    state.counters["file_MB"] = static_cast<double>(fs::file_size(f->path())) / (1 << 20);
    f.reset();
    fs::remove_all(dir);
}
BENCHMARK(BM_Append10000Batched)->Unit(benchmark::kMillisecond)->UseRealTime();

/// One appointment, saved on its own (as the editors do), into a file of the
/// given size.
void BM_AppendOneSaved(benchmark::State& state)
{
    const fs::path dir = benchFolder();
    const size_t mb = static_cast<size_t>(state.range(0));
    auto f = DataFile::create((dir / "one.qvdat").string(), kPass, bench::NotesDatabaseOfSize(mb << 20),
                              IfExists::Replace);
    const std::string calKey = NewKey();
    int n = 0;
    for (auto _ : state)
        appendAppointment(f->database(), calKey, n++);
    f.reset();
    fs::remove_all(dir);
}
BENCHMARK(BM_AppendOneSaved)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
