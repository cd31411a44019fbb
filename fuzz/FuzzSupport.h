#pragma once
// What the fuzz targets share: a scratch folder, a data file sealed under a
// fixed key, and one pass of the program's readers over a database.
#include "core/store/DataFile.h"
#include "core/store/Database.h"
#include "core/util/DateTime.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace tilvaro::fuzz {

/// The passphrase every sealed input is made with. Its key parameters are the
/// cheapest the reader accepts, so deriving the key costs nothing per run and
/// the fuzzer's time goes into the database image.
inline constexpr const char* kPassphrase = "fuzz:0FD2FEA571E6FA7436CF18BB4F08E864";
inline constexpr KdfParams kCheapParams{1, 1, 1};

/// A folder of this process's own, on a memory file system when there is one
/// (every restore flushes its files), removed at exit.
const std::string& ScratchFolder();

/// A data file (docs/data-file.md) holding the image, sealed under
/// kPassphrase with kCheapParams and a fixed salt and nonce, so that the same
/// image always gives the same bytes.
db::Bytes SealImage(const uint8_t* image, size_t size);

/// A property the target holds every input to: when it fails, the input is
/// a finding (the message says which property, libFuzzer keeps the input).
inline void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

/// Writes the bytes to the file, replacing it; aborts when it cannot.
void WriteFile(const std::string& path, const uint8_t* data, size_t size);

/// Everything the program reads out of an account's database: the calendar
/// list, the month grid's occurrences, the day's appointments, the todo and
/// note lists and reminders, single items by key and the row readers over
/// every row. Damaged values may only throw the errors the readers document
/// (db::DbError, NoteCodecError); anything else escapes and is a finding.
void ReadEverything(db::Database& db, DateTime day);

} // namespace tilvaro::fuzz
