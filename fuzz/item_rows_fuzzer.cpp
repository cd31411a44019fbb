// The item row readers on rows holding any values: the input is decoded into
// rows of the account tables (each value NULL, an integer, a real, a text, a
// blob, a key, a plausible date serial or a stored note), which are inserted
// into a fresh database with the program's schema and then read by every
// reader. Much quicker than mutating whole images, and it reaches the value
// conversions directly.
#include "FuzzSupport.h"
#include "core/store/NoteCodec.h"
#include "core/store/Schema.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <string>
#include <vector>

using namespace tilvaro;

namespace {

const char* const kTables[] = {"Cals", "Schedules", "todolist", "notes"};
const char* const kKeys[] = {"{8C1D2F3A-0000-4000-8000-000000000001}",
                             "{8C1D2F3A-0000-4000-8000-000000000002}",
                             "{8C1D2F3A-0000-4000-8000-000000000003}"};

db::Param anyValue(FuzzedDataProvider& in)
{
    switch (in.ConsumeIntegralInRange<int>(0, 8)) {
    case 0:
        return nullptr;
    case 1:
        return in.ConsumeIntegralInRange<int64_t>(-3, 5);
    case 2:
        return in.ConsumeIntegral<int64_t>();
    case 3:
        return in.ConsumeFloatingPoint<double>();
    case 4:
        // A day serial from 1800 to 2200 with a time of day.
        return in.ConsumeFloatingPointInRange<double>(-36500.0, 109500.0);
    case 5:
        return in.ConsumeRandomLengthString(40);
    case 6: {
        const std::string s = in.ConsumeRandomLengthString(40);
        return db::Bytes(s.begin(), s.end());
    }
    case 7:
        return kKeys[in.ConsumeIntegralInRange<int>(0, 2)];
    default:
        try {
            return CompressNoteText(in.ConsumeRandomLengthString(200));
        } catch (const NoteCodecError&) {
            return nullptr;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const int year = in.ConsumeIntegralInRange<int>(1899, 2100);
    const int month = in.ConsumeIntegralInRange<int>(1, 12);
    const int day = in.ConsumeIntegralInRange<int>(1, 28);

    db::Database db;
    CreateSchema(db);
    static const std::vector<int64_t> columns = [] {
        db::Database scratch;
        CreateSchema(scratch);
        std::vector<int64_t> out;
        for (const char* t : kTables) {
            const auto q = scratch.query(std::string("select count(*) from pragma_table_info('") + t + "')");
            out.push_back(std::get<int64_t>(q.row(0).values().at(0)));
        }
        return out;
    }();

    for (int rows = 0; rows < 24 && in.remaining_bytes() > 0; ++rows) {
        const size_t t = in.ConsumeIntegralInRange<size_t>(0, 3);
        db::Params params;
        std::string sql = std::string("insert into ") + kTables[t] + " values (";
        for (int64_t c = 0; c < columns[t]; ++c) {
            sql += c ? ",?" : "?";
            params.push_back(anyValue(in));
        }
        sql += ")";
        try {
            db.exec(sql, params);
        } catch (const db::DbError&) {
            // A NULL in a column that may not hold one: the row is not there.
        }
    }
    fuzz::ReadEverything(db, DateTime::fromDate(Date{year, month, day}, 12, 0, 0));
    return 0;
}
