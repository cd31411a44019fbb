/*
 * Takes one appointment through insert, read, update and delete in a fresh database, then checks
 * that calls with an unknown or deleted key report failure.
 */
#include "core/calendar/AppointmentStore.h"

#include "core/store/Schema.h"

#include <gtest/gtest.h>

using namespace tilvaro;

TEST(AppointmentStore, InsertUpdateDelete)
{
    db::Database db;
    CreateSchema(db);
    AppointmentFields f;
    f.subject = "Weekly";
    f.calKey = "{C}";
    f.start = *DateTime::make(2005, 3, 1, 8, 30);
    f.recurrenceType = 2;
    f.recurrenceEnd = *DateTime::make(2005, 3, 15, 23, 59, 59);
    f.alarm = true;
    f.alarmText = "DefaultAlarm.wav";
    const std::string key = InsertAppointment(db, f);
    EXPECT_TRUE(IsKeyText(key));
    // Written by SQL because the test needs a stored value that UpdateAppointment must leave
    // alone; it is compared again below.
    db.exec("update Schedules set recurrenceJump=3 where \"Key\"=?", {key});

    auto back = ReadAppointment(db, key);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->subject, "Weekly");
    EXPECT_EQ(back->start, f.start);
    EXPECT_EQ(back->recurrenceEnd, f.recurrenceEnd);
    EXPECT_EQ(back->alarmText, "DefaultAlarm.wav");

    // No sound given: the stored one stays.
    AppointmentFields g = *back;
    // An empty optional means "keep the stored sound", unlike alarm, whose false is written.
    g.alarmText.reset();
    g.alarm = false;
    g.recurrenceType = 0;
    g.recurrenceEnd.reset();
    ASSERT_TRUE(UpdateAppointment(db, key, g));
    // Reads the raw row to see the columns themselves: without recurrence, recurrenceRang must be
    // null and endtime must equal the start.
    const db::Row r = db.query("select * from Schedules where \"Key\"=?", {key}).row(0);
    EXPECT_EQ(r["AlarmText"].asText(), "DefaultAlarm.wav");
    EXPECT_FALSE(r["alarm"].asBool());
    EXPECT_TRUE(r["recurrenceRang"].isNull());
    EXPECT_EQ(r["recurrenceJump"].asInt(), 3); // never written by the editor
    EXPECT_EQ(r["endtime"].asDateTime(), f.start);

    EXPECT_FALSE(UpdateAppointment(db, "{none}", g));
    EXPECT_TRUE(DeleteAppointmentRow(db, key));
    EXPECT_FALSE(ReadAppointment(db, key));
    EXPECT_FALSE(DeleteAppointmentRow(db, key));
    EXPECT_FALSE(UpdateAppointment(db, key, g));
}
