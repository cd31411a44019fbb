#pragma once
// What the data file and backup benchmarks share: the folder their files go
// to, a data file's passphrase, and a database of a chosen size.
#include "core/store/Database.h"
#include "core/store/Schema.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>

namespace tilvaro::bench {

/// The passphrase of the default installation and the password "secret".
inline const std::string kBenchPassphrase = "bluemarsh41537260:0FD2FEA571E6FA7436CF18BB4F08E864";

/// A new folder named prefix + this process's id, in $TILVARO_BENCH_DIR, else
/// the system's temporary folder (use a real disk: the saves include fsync).
inline std::filesystem::path BenchFolder(const std::string& prefix)
{
    const char* env = std::getenv("TILVARO_BENCH_DIR");
    const std::filesystem::path dir =
        std::filesystem::path(env && *env ? env : std::filesystem::temp_directory_path().string()) /
        (prefix + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

/// A database of about the given size: the schema, and notes whose bodies
/// are random (incompressible, like deflated note text; sealed, the file is
/// random either way).
inline std::unique_ptr<db::Database> NotesDatabaseOfSize(size_t bytes)
{
    auto db = std::make_unique<db::Database>();
    CreateSchema(*db);
    std::mt19937 rng(42);
    db::Database::Batch batch(*db);
    const size_t noteSize = 4000;
    for (size_t done = 0; done < bytes; done += noteSize + 100) {
        db::Bytes note(noteSize);
        for (auto& b : note)
            b = static_cast<uint8_t>(rng());
        db->exec("insert into notes (\"key\", CalKey, sub, note) values (?, ?, ?, ?)",
                 {NewKey(), NewKey(), "A note", std::move(note)});
    }
    batch.commit();
    return db;
}

} // namespace tilvaro::bench
