// Backup and restore of a 10 MB data file: deflate at level 9 into a file
// flushed and renamed into place; inflate, check the container (and, for the
// logged-in account, authenticate it), keep the previous file, rename. Files
// go to $TILVARO_BENCH_DIR, else the system's temporary folder (use a real
// disk: both include fsync).
#include "bench_files.h"
#include "core/store/Backup.h"
#include "core/store/DataFile.h"

#include <benchmark/benchmark.h>
#include <filesystem>

namespace fs = std::filesystem;
using namespace tilvaro;

namespace {

const std::string& kPass = bench::kBenchPassphrase;

/// A program folder whose account "anna" has a sealed data file of about
/// the given size.
fs::path programFolderWithAccount(size_t bytes)
{
    const fs::path home = bench::BenchFolder("tilvaro-backup-bench-");
    fs::create_directories(home / "Data");
    DataFile::create((home / "Data" / "anna.qvdat").string(), kPass, bench::NotesDatabaseOfSize(bytes),
                     IfExists::Replace);
    return home;
}

void BM_Backup(benchmark::State& state)
{
    const fs::path home = programFolderWithAccount(static_cast<size_t>(state.range(0)) << 20);
    const std::string target = (home / "b.qvbak").string();
    for (auto _ : state)
        if (BackupAccount(home.string() + "/", "anna", target) != BackupOk)
            state.SkipWithError("backup failed");
    const auto size = fs::file_size(home / "Data" / "anna.qvdat");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
    state.counters["file_MB"] = static_cast<double>(size) / (1 << 20);
    fs::remove_all(home);
}
BENCHMARK(BM_Backup)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

/// range(1): 1 when the password is at hand (the dialog restoring the
/// logged-in account), so the file is authenticated as well.
void BM_Restore(benchmark::State& state)
{
    const fs::path home = programFolderWithAccount(static_cast<size_t>(state.range(0)) << 20);
    const std::string backup = (home / "b.qvbak").string();
    if (BackupAccount(home.string() + "/", "anna", backup) != BackupOk)
        state.SkipWithError("backup failed");
    const std::optional<std::string> pass =
        state.range(1) ? std::optional<std::string>(kPass) : std::optional<std::string>();
    for (auto _ : state)
        if (!RestoreBackup(home.string() + "/", backup, "anna", pass).ok())
            state.SkipWithError("restore failed");
    const auto size = fs::file_size(home / "Data" / "anna.qvdat");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
    fs::remove_all(home);
}
BENCHMARK(BM_Restore)->Args({10, 0})->Args({10, 1})->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
