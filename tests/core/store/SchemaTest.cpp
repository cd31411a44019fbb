/*
 * Checks the table layout and the record keys. CreateSchema has to give an empty database its
 * tables and defaults, UpgradeSchema has to add the later columns to an older Schedules table
 * without losing its rows, and NewKey has to produce what IsKeyText accepts.
 */
#include "core/store/Schema.h"

#include <gtest/gtest.h>
#include <set>

using namespace tilvaro;

TEST(Schema, TablesColumnsAndDefaults)
{
    db::Database db;
    EXPECT_FALSE(HasSchema(db));
    CreateSchema(db);
    EXPECT_TRUE(HasSchema(db));
    db.exec("insert into schedules (\"Key\", starttime) values (?, ?)",
            {NewKey(), *DateTime::make(2008, 1, 1)});
    // The insert left delflag out, so the row is found only if the column's default is 0, which
    // SQLite also spells False.
    const db::Query q = db.query("select * from Schedules where delflag=False");
    ASSERT_EQ(q.rowCount(), 1u);
    EXPECT_EQ(q.row(0)["ALARM"].asText(), "False");
    EXPECT_EQ(q.row(0)["recurrenceType"].asInt(), 0);
    EXPECT_TRUE(q.row(0)["recurrenceRang"].isNull());
    for (const char* t : {"Cals", "todolist", "notes", "USERINFO"})
        EXPECT_NO_THROW(db.openTable(t));
}

TEST(Schema, KeysAreUpperCaseGuidsInBraces)
{
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const std::string k = NewKey();
        EXPECT_TRUE(IsKeyText(k)) << k;
        seen.insert(k);
    }
    // A set drops duplicates, so a size of 100 means that no key came twice.
    EXPECT_EQ(seen.size(), 100u);
    // Right in form except for the one lower-case letter at the end, so this tests the case rule
    // alone.
    EXPECT_FALSE(IsKeyText("{12345678-1234-1234-1234-12345678901a}"));
    EXPECT_FALSE(IsKeyText("-1"));
}

TEST(Schema, UpgradeAddsTheLaterScheduleColumnsToAnOlderFile)
{
    // Schedules as files written before the richer appointments hold it.
    db::Database db;
    db.execScript(R"sql(
create table Schedules ("Key" text(38) not null, CalKey text(38), subject text(255), Notes memo,
  starttime datetime, endtime datetime, AllDayEvent boolean not null default 0,
  BeforeStyle integer not null default 0, recurrenceType integer not null default 0,
  recurrenceRang datetime, recurrenceJump integer, alarm boolean not null default 0,
  AlarmText text(255), delflag boolean not null default 0);
)sql");
    const DateTime start = *DateTime::make(2026, 3, 2, 9, 0);
    db.exec("insert into Schedules (\"Key\", subject, starttime, endtime, recurrenceType, alarm) "
            "values ('k', 'Yoga', ?, ?, 2, 1)",
            {start, start});
    // Proves that the column is absent beforehand; otherwise the checks after the upgrade could
    // pass without any upgrade.
    EXPECT_THROW(db.query("select AlarmLead from Schedules"), db::DbError);

    // True means something was added, so a second run returns false.
    EXPECT_TRUE(UpgradeSchema(db));
    const db::Query q = db.query("select * from Schedules");
    ASSERT_EQ(q.rowCount(), 1u);
    const db::Row& r = q.row(0);
    EXPECT_EQ(r["subject"].asText(), "Yoga");
    EXPECT_EQ(r["recurrenceType"].asInt(), 2);
    // The old row gets NULL in the added columns, which keeps "never set" apart from a real value.
    for (const char* c : {"AlarmLead", "RepeatEvery", "RepeatDays", "RepeatWeek", "RepeatCount", "ExDates",
                          "SeriesKey", "SeriesDate", "AlarmDoneAt", "SnoozeAt", "SnoozeOf"}) {
        SCOPED_TRACE(c);
        EXPECT_TRUE(r[c].isNull());
    }
    // Once is enough; a new file has them all already.
    EXPECT_FALSE(UpgradeSchema(db));
    db::Database fresh;
    CreateSchema(fresh);
    EXPECT_FALSE(UpgradeSchema(fresh));
}
