/*
 * Creates the schema in a fresh database and checks that HasSchema notices, that column defaults
 * apply on insert, and that NewKey gives distinct keys which IsKeyText accepts.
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
    // The insert set only Key and starttime, so this finds the row only if delflag defaults to
    // False.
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
    EXPECT_EQ(seen.size(), 100u);
    // The shape is right; the one lower-case letter is enough to fail.
    EXPECT_FALSE(IsKeyText("{12345678-1234-1234-1234-12345678901a}"));
    EXPECT_FALSE(IsKeyText("-1"));
}
