#include "core/store/Schema.h"

#include <algorithm>
#include <cstdio>
#include <openssl/rand.h>
#include <stdexcept>
#include <vector>

namespace tilvaro {

namespace {

// Booleans are 1/0. Columns that writers may leave unset keep these defaults:
// delflag, the reminder flags and the numbers the views rely on.
const char* const kSchema = R"sql(
create table Cals (
  CalKey text(38) not null,
  CalName text(255),
  Color text(40),
  Show boolean not null default 1,
  delflag boolean not null default 0
);
create index Cals_CalKey on Cals (CalKey);

create table Schedules (
  "Key" text(38) not null,
  CalKey text(38),
  subject text(255),
  Notes memo,
  starttime datetime,
  endtime datetime,
  AllDayEvent boolean not null default 0,
  BeforeStyle integer not null default 0,
  recurrenceType integer not null default 0,
  recurrenceRang datetime,
  recurrenceJump integer,
  alarm boolean not null default 0,
  AlarmText text(255),
  delflag boolean not null default 0,
  AlarmLead integer,
  RepeatEvery integer,
  RepeatDays integer,
  RepeatWeek integer,
  RepeatCount integer,
  ExDates memo,
  SeriesKey text(38),
  SeriesDate datetime,
  AlarmDoneAt datetime,
  SnoozeAt datetime,
  SnoozeOf datetime
);
create index Schedules_Key on Schedules ("Key");
create index Schedules_CalKey on Schedules (CalKey);
create index Schedules_start on Schedules (starttime);
create index Schedules_series on Schedules (recurrenceType) where recurrenceType>0;
create index Schedules_lunar on Schedules (BeforeStyle) where BeforeStyle=1;

create table todolist (
  "Key" text(38) not null,
  CalKey text(38),
  Subject text(255),
  Notes memo,
  CreationDate datetime,
  CompletionDate datetime,
  Complete boolean not null default 0,
  Completion integer not null default 0,
  Priority integer not null default 2,
  Alarm boolean not null default 0,
  AlarmDate datetime,
  SoundAlarm boolean not null default 0,
  SoundPath text(255),
  delflag boolean not null default 0
);
create index todolist_Key on todolist ("Key");
create index todolist_CalKey on todolist (CalKey);

create table notes (
  "key" text(38) not null,
  CalKey text(38),
  sub text(255),
  "date" datetime,
  note longbinary,
  delflag boolean not null default 0
);
create index notes_key on notes ("key");
create index notes_date on notes ("date");

create table USERINFO (
  username text(32),
  pwd text(32)
);
)sql";

// The Schedules columns added after the first files were written, with their
// types; a file that lacks one gets it on opening (all empty: no lead time,
// plain repeats, no exceptions, nothing dismissed or snoozed).
const struct {
    const char* name;
    const char* type;
} kLaterScheduleColumns[] = {
    {"AlarmLead", "integer"},  {"RepeatEvery", "integer"}, {"RepeatDays", "integer"},
    {"RepeatWeek", "integer"}, {"RepeatCount", "integer"}, {"ExDates", "memo"},
    {"SeriesKey", "text(38)"}, {"SeriesDate", "datetime"}, {"AlarmDoneAt", "datetime"},
    {"SnoozeAt", "datetime"},  {"SnoozeOf", "datetime"},
};

// The indexes added after the first files were written. Every calendar list
// needs all series and all lunar-dated rows, which are few: these let them be
// read without a scan of the table (partial, so they hold only those rows and
// no single appointment's list can take them for the start index).
const struct {
    const char* name;
    const char* sql;
} kLaterScheduleIndexes[] = {
    {"schedules_series",
     "create index Schedules_series on Schedules (recurrenceType) where recurrenceType>0"},
    {"schedules_lunar", "create index Schedules_lunar on Schedules (BeforeStyle) where BeforeStyle=1"},
};

} // namespace

bool UpgradeSchema(db::Database& db)
{
    std::vector<std::string> have;
    {
        const db::Query q = db.query("select lower(name) as n from pragma_table_info('Schedules')");
        for (size_t i = 0; i < q.rowCount(); ++i)
            have.push_back(q.row(i)["n"].asText());
    }
    if (have.empty())
        return false; // no Schedules table: not a data file to mend
    std::vector<std::string> missing;
    for (const auto& c : kLaterScheduleColumns) {
        std::string lower;
        for (const char* p = c.name; *p; ++p)
            lower += static_cast<char>(*p >= 'A' && *p <= 'Z' ? *p - 'A' + 'a' : *p);
        if (std::find(have.begin(), have.end(), lower) == have.end())
            missing.push_back(std::string("alter table Schedules add column ") + c.name + " " + c.type);
    }
    {
        std::vector<std::string> indexes;
        const db::Query q = db.query("select lower(name) as n from sqlite_master where type='index'");
        for (size_t i = 0; i < q.rowCount(); ++i)
            indexes.push_back(q.row(i)["n"].asText());
        for (const auto& x : kLaterScheduleIndexes) {
            if (std::find(indexes.begin(), indexes.end(), x.name) == indexes.end())
                missing.push_back(x.sql);
        }
    }
    if (missing.empty())
        return false;
    // All or none: a file half upgraded would be read with columns missing.
    db::Database::Batch batch(db);
    for (const std::string& sql : missing)
        db.exec(sql);
    batch.commit();
    return true;
}

// The script has no "if not exists", so it fails on a database that already holds one of these
// tables.
void CreateSchema(db::Database& db)
{
    db::Database::Batch batch(db);
    db.execScript(kSchema);
    batch.commit();
}

bool HasSchema(db::Database& db)
{
    // Names are compared in lower case because SQLite ignores case in table names but keeps the
    // spelling they were created with. Further tables do not affect the count, and columns are not
    // checked.
    const db::Query q =
        db.query("select count(*) as n from sqlite_master where type='table' and lower(name) in "
                 "('cals','schedules','todolist','notes','userinfo')");
    return q.rowCount() == 1 && q.row(0)["n"].asInt() == 5;
}

std::string NewKey()
{
    unsigned char b[16];
    if (RAND_bytes(b, sizeof b) != 1)
        throw std::runtime_error("no random numbers available");
    // Only the top bits are replaced, leaving 122 random ones: 0xAB becomes 0x4B here, and 0xFF
    // becomes 0xBF in the next step.
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40); // version 4
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80); // RFC 4122 variant
    // 32 digits, 4 dashes and 2 braces make 38 characters, plus the terminating zero.
    char out[39];
    std::snprintf(out, sizeof out, "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13],
                  b[14], b[15]);
    return out;
}

bool IsKeyText(const std::string& s)
{
    // The size test comes first, so front and back are never called on an empty string.
    if (s.size() != 38 || s.front() != '{' || s.back() != '}')
        return false;
    for (size_t i = 1; i < 37; ++i) {
        const char c = s[i];
        // The opening brace shifts the dashes of the 8-4-4-4-12 grouping to 9, 14, 19 and 24.
        const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
        // Lower-case digits are refused; the version and variant digits are not checked.
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

} // namespace tilvaro
