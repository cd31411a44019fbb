/*
 * Seals database images into data files and runs the program's readers over databases that may be
 * damaged. Sealing rests on one salt, one nonce and a key derived once per process; the finished
 * bytes can then go to disk through WriteFile, under a path in the scratch folder. Reading works
 * on a database that is already open and does not depend on the sealing half. Failures of the
 * support code's own set-up abort through die, while the two error types expected from readers are
 * swallowed by guarded and other exceptions pass through.
 */
#include "FuzzSupport.h"

#include "core/calendar/AppointmentStore.h"
#include "core/calendar/Occurrences.h"
#include "core/calendar/ReminderScheduler.h"
#include "core/items/NoteQueries.h"
#include "core/items/TodoQueries.h"
#include "core/store/Calendars.h"
#include "core/store/ItemStore.h"
#include "core/store/NoteCodec.h"
#include "core/store/Schema.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>
#include <vector>

namespace fs = std::filesystem;

namespace tilvaro::fuzz {

namespace {

// Stores the lowest byte first whatever the host's byte order: 0x01020304 becomes 04 03 02 01.
void putU32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

[[noreturn]] void die(const char* what)
{
    std::fprintf(stderr, "fuzz support: %s\n", what);
    std::abort();
}

const DataFileSalt kSalt{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// Derived on the first call and kept, so sealing further images skips the derivation.
const DataFileKey& fixedKey()
{
    static const DataFileKey key = DeriveDataFileKey(kPassphrase, kSalt, kCheapParams);
    return key;
}

// Runs one reader; the errors a damaged database may cause are expected.
template <typename F> void guarded(F&& f)
{
    try {
        f();
    } catch (const db::DbError&) {
    } catch (const NoteCodecError&) {
    }
}

// Collects up to 16 texts from the first column. Values of other types are skipped and do not
// count towards the limit, and if the query fails midway the texts found so far are still
// returned.
std::vector<std::string> textColumn(db::Database& db, const std::string& sql)
{
    std::vector<std::string> out;
    guarded([&] {
        db.forEachRow(sql, {}, [&](const db::Row& row) {
            if (const auto* s = std::get_if<std::string>(&row.values().at(0)))
                out.push_back(*s);
            return out.size() < 16;
        });
    });
    return out;
}

} // namespace

const std::string& ScratchFolder()
{
    static const std::string folder = [] {
        std::error_code ec;
        std::string base = fs::is_directory("/dev/shm", ec) ? "/dev/shm" : fs::temp_directory_path().string();
        std::string tmpl = base + "/tilvaro-fuzz.XXXXXX";
        if (!::mkdtemp(tmpl.data()))
            die("cannot make a scratch folder");
        // The exit handler is a plain function pointer and cannot capture, hence the static copy.
        // It is built before the handler is registered, so it is destroyed only after the handler
        // has run.
        static const std::string removeAtExit = tmpl;
        std::atexit([] {
            std::error_code e;
            fs::remove_all(removeAtExit, e);
        });
        return tmpl + "/";
    }();
    return folder;
}

db::Bytes SealImage(const uint8_t* image, size_t size)
{
    // An 80-byte header, the ciphertext, which is as long as the image, and a 16-byte tag: a
    // 100-byte image gives 196 bytes.
    db::Bytes out(80 + size + 16);
    uint8_t* h = out.data();
    std::memcpy(h, "TLVDATA\x02", 8);
    putU32(h + 8, kCheapParams.log2N);
    putU32(h + 12, kCheapParams.r);
    putU32(h + 16, kCheapParams.p);
    std::memcpy(h + 20, kSalt.data(), kSalt.size());
    for (int i = 0; i < 12; ++i)
        h[36 + i] = static_cast<uint8_t>(0xA0 + i);
    static const char kCheckText[] = "Tilvaro data file key check";
    uint8_t mac[32];
    unsigned int macLen = 0;
    // The terminating zero of the text is left out of the MAC, and only the first 16 of its 32
    // bytes go into the header.
    if (!HMAC(EVP_sha256(), fixedKey().data(), static_cast<int>(fixedKey().size()),
              reinterpret_cast<const uint8_t*>(kCheckText), sizeof kCheckText - 1, mac, &macLen))
        die("HMAC failed");
    std::memcpy(h + 48, mac, 16);
    uint8_t digest[SHA256_DIGEST_LENGTH];
    // Covers bytes 0 to 63, so all the fields before it must be in place by now.
    SHA256(h, 64, digest);
    std::memcpy(h + 64, digest, 16);

    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int len = 0;
    // The whole header goes in as authenticated data, so it must be complete before this point. An
    // empty image skips the encryption step but still gets a tag, which can be fetched only after
    // the final call.
    bool ok = ctx && EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, fixedKey().data(), h + 36) == 1 &&
              EVP_EncryptUpdate(ctx, nullptr, &len, h, 80) == 1 &&
              (size == 0 || EVP_EncryptUpdate(ctx, h + 80, &len, image, static_cast<int>(size)) == 1) &&
              EVP_EncryptFinal_ex(ctx, h + 80 + size, &len) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, h + 80 + size) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        die("sealing failed");
    return out;
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Closing flushes the buffer, so a late write error shows in the test below; a failed open is
    // caught there too.
    f.close();
    if (!f)
        die("cannot write a scratch file");
}

// Each reader runs under its own guard, so an expected error in one does not keep the later ones
// from running. Results are dropped; only the reading matters.
void ReadEverything(db::Database& db, DateTime day)
{
    guarded([&] { (void)HasSchema(db); });
    guarded([&] { (void)ListCalendars(db); });

    // The shown calendars, and every calendar key the items name, so that
    // rows of calendars missing from Cals are read too.
    std::vector<std::string> keys;
    // If this throws, keys stays empty and the item tables below still supply some. A key may end
    // up in the list more than once.
    guarded([&] { keys = ShownCalendarKeys(db); });
    for (const char* table : {"Schedules", "todolist", "notes"})
        for (auto& k : textColumn(db, std::string("select distinct CalKey from ") + table))
            keys.push_back(k);

    auto ignoreDamaged = [](std::string_view, const std::string&) {};
    const Date d = day.date();
    guarded([&] {
        (void)CollectOccurrences(
            db, Date{d.year, d.month, 1}, Date{d.year, d.month, DaysInMonth(d.year, d.month)}, keys,
            [](const TPlanData&) {}, OccurrenceRules::Window, ignoreDamaged);
    });
    guarded([&] { (void)AppointmentsOfDay(db, day, keys, ignoreDamaged); });
    guarded([&] { (void)TodoRemindersOf(db, keys); });
    // Two passes take both sides of each switch: today only with sort 3 ascending, then all dates
    // with sort 6 descending. The notes get the opposite flag in each pass.
    for (bool onlyToday : {true, false}) {
        TodoFilter filter;
        filter.onlyCurrentDate = onlyToday;
        filter.sortType = onlyToday ? 3 : 6;
        filter.ascending = onlyToday;
        guarded([&] { (void)LoadTodoItems(db, keys, filter, d, ignoreDamaged); });
        guarded([&] { (void)LoadNoteItems(db, keys, !onlyToday, d); });
    }

    // The keys come from the stored rows themselves, at most 16 per table, so the single-item
    // readers are asked for keys that exist.
    for (auto& k : textColumn(db, "select \"Key\" from Schedules"))
        guarded([&] { (void)ReadAppointment(db, k); });
    for (auto& k : textColumn(db, "select \"Key\" from todolist"))
        guarded([&] { (void)ReadTodoItem(db, k); });
    for (auto& k : textColumn(db, "select \"key\" from notes"))
        guarded([&] { (void)ReadNote(db, k); });

    // The row readers over every row, each row on its own.
    auto eachRow = [&](const char* sql, auto reader) {
        // The inner guard confines an error to its row and lets the walk go on; the outer one
        // catches errors of the query itself, such as a missing table.
        guarded([&] {
            db.forEachRow(sql, {}, [&](const db::Row& row) {
                guarded([&] { (void)reader(row); });
                return true;
            });
        });
    };
    eachRow("select * from Schedules", PlanFromRow);
    eachRow("select * from todolist", TodoFromRow);
    eachRow("select * from notes", NoteFromRow);
}

} // namespace tilvaro::fuzz
