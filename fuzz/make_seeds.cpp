// Writes the seed corpora of the targets that need built inputs: a small
// account database (as an image for fuzz_data_file, as a backup for
// fuzz_backup) and stored note values (fuzz_note_codec). The INI and skin
// seeds are the program's own skin.ini files and a config.ini, copied by hand.
//
//   fuzz_make_seeds <fuzz/corpus folder>
#include "FuzzSupport.h"
#include "core/calendar/AppointmentStore.h"
#include "core/store/ItemStore.h"
#include "core/store/NoteCodec.h"
#include "core/store/Schema.h"
#include "core/util/Messages.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <zlib.h>

using namespace tilvaro;
namespace fs = std::filesystem;

namespace {

void write(const fs::path& path, const db::Bytes& bytes)
{
    fs::create_directories(path.parent_path());
    fuzz::WriteFile(path.string(), bytes.data(), bytes.size());
}

db::Bytes withKind(uint8_t kind, const db::Bytes& rest)
{
    db::Bytes out{kind};
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

// An account with a calendar and an item of each kind, in 512-byte pages so
// the image stays small enough for the fuzzer to change it quickly.
db::Bytes accountImage()
{
    db::Database db;
    db.exec("pragma page_size=512");
    CreateSchema(db);
    const std::string cal = "{8C1D2F3A-0000-4000-8000-000000000001}";
    db.exec("insert into Cals (CalKey, CalName, Color, Show, delflag) values (?, ?, ?, ?, ?)",
            {cal, "Personal", "$00D77800", true, false});
    db.exec("insert into USERINFO (username, pwd) values (?, ?)",
            {"5E9E0C45ED3E1D6E28F08B3F1CB0A4E4", "0FD2FEA571E6FA7436CF18BB4F08E864"});
    SilentMessageSink sink;
    const DateTime at = DateTime::fromDate(Date{2027, 1, 15}, 9, 30, 0);

    AppointmentFields daily;
    daily.subject = "Stand-up";
    daily.calKey = cal;
    daily.start = at;
    daily.alarm = true;
    daily.recurrenceType = 1;
    daily.recurrenceEnd = DateTime::fromDate(Date{2027, 3, 1});
    (void)InsertAppointment(db, daily);
    AppointmentFields lunar = daily;
    lunar.subject = "Lunar";
    lunar.recurrenceType = 4;
    lunar.beforeStyle = 1;
    lunar.recurrenceEnd.reset();
    (void)InsertAppointment(db, lunar);

    TTodoData todo;
    todo.Key = NewKey();
    todo.CalKey = cal;
    todo.Subject = "Taxes";
    todo.CreationDate = at;
    todo.CompletionDate = DateTime::fromDate(Date{2027, 1, 20});
    todo.Alarm = true;
    todo.AlarmDate = at;
    (void)AppendTodo(db, todo, sink);

    TNoteData note;
    note.Key = NewKey();
    note.CalKey = cal;
    note.Sub = "List";
    note.Date = at;
    note.Note = "milk\neggs\n";
    (void)AppendNote(db, note, sink);
    return db.image();
}

db::Bytes deflated(const db::Bytes& in)
{
    uLongf size = compressBound(static_cast<uLong>(in.size()));
    db::Bytes out(size);
    if (compress2(out.data(), &size, in.data(), static_cast<uLong>(in.size()), 9) != Z_OK)
        throw std::runtime_error("compress2 failed");
    out.resize(size);
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <fuzz/corpus folder>\n", argv[0]);
        return 2;
    }
    const fs::path corpus(argv[1]);
    const db::Bytes image = accountImage();
    const db::Bytes sealed = fuzz::SealImage(image.data(), image.size());

    write(corpus / "data_file" / "account-image", withKind(0, image));
    write(corpus / "data_file" / "empty-image", withKind(0, {}));
    write(corpus / "data_file" / "sealed-file", withKind(1, sealed));

    // The first byte picks the kind (fuzz/backup_fuzzer.cpp), the last one
    // the check with the passphrase when even.
    write(corpus / "backup" / "account-backup", withKind(0, deflated(sealed)));
    write(corpus / "backup" / "account-file", withKind(1, sealed));
    write(corpus / "backup" / "account-image", withKind(2, image));
    write(corpus / "backup" / "not-a-data-file", withKind(0, deflated(image)));

    for (const auto& [name, text] : {std::pair<const char*, std::string>{"empty", ""},
                                     {"lines", "milk\r\neggs\r\n\r\n"},
                                     {"one-line", "Call Anna at 5\r\n"}})
        write(corpus / "note_codec" / name, CompressNoteText(text));
    return 0;
}
