/*
 * Checks that appointments written to the Schedules table come back unchanged, and that updates,
 * deletions and changes to single occurrences leave the right columns behind. Each test builds its
 * own database with CreateSchema and inserts through InsertAppointment, whose returned key the
 * later calls use. Where ReadAppointment could hide how a value is stored, the raw row is queried
 * instead.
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
    // Set behind the store's back, so that the update below can be shown to leave the column
    // alone.
    db.exec("update Schedules set recurrenceJump=3 where \"Key\"=?", {key});

    auto back = ReadAppointment(db, key);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->subject, "Weekly");
    EXPECT_EQ(back->start, f.start);
    EXPECT_EQ(back->recurrenceEnd, f.recurrenceEnd);
    EXPECT_EQ(back->alarmText, "DefaultAlarm.wav");

    // No sound given: the stored one stays.
    AppointmentFields g = *back;
    g.alarmText.reset();
    g.alarm = false;
    g.recurrenceType = 0;
    // The cleared end must turn its column null rather than keep the old date, unlike the cleared
    // sound.
    g.recurrenceEnd.reset();
    ASSERT_TRUE(UpdateAppointment(db, key, g));
    const db::Row r = db.query("select * from Schedules where \"Key\"=?", {key}).row(0);
    EXPECT_EQ(r["AlarmText"].asText(), "DefaultAlarm.wav");
    EXPECT_FALSE(r["alarm"].asBool());
    EXPECT_TRUE(r["recurrenceRang"].isNull());
    EXPECT_EQ(r["recurrenceJump"].asInt(), 3); // never written by the editor
    // No end was given, so the start stands in for it.
    EXPECT_EQ(r["endtime"].asDateTime(), f.start);

    // A key that matches no row is reported with false, be it unknown or already deleted.
    EXPECT_FALSE(UpdateAppointment(db, "{none}", g));
    EXPECT_TRUE(DeleteAppointmentRow(db, key));
    EXPECT_FALSE(ReadAppointment(db, key));
    EXPECT_FALSE(DeleteAppointmentRow(db, key));
    EXPECT_FALSE(UpdateAppointment(db, key, g));
}

TEST(AppointmentStore, EndLeadAndRicherRepeatRoundTrip)
{
    db::Database db;
    CreateSchema(db);
    AppointmentFields f;
    f.subject = "Standup";
    f.calKey = "{C}";
    f.start = *DateTime::make(2027, 1, 4, 9, 0);
    f.end = *DateTime::make(2027, 1, 4, 10, 30);
    f.alarm = true;
    f.alarmLead = 15;
    f.recurrenceType = 2;
    f.every = 2;
    // Two bits of a day set, read back below as 9.
    f.weekdays = 1 | 8;
    f.count = 10;
    const std::string key = InsertAppointment(db, f);
    auto back = ReadAppointment(db, key);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->end, f.end);
    EXPECT_EQ(back->alarmLead, 15);
    EXPECT_EQ(back->every, 2);
    EXPECT_EQ(back->weekdays, 9);
    EXPECT_EQ(back->count, 10);

    // Back to a plain appointment without end: the columns read as an older
    // file's, and endtime is the start again.
    AppointmentFields plain = *back;
    plain.end.reset();
    plain.alarmLead = 0;
    plain.every = 1;
    plain.weekdays = 0;
    plain.count = 0;
    plain.recurrenceType = 3;
    plain.monthWeek = -1;
    ASSERT_TRUE(UpdateAppointment(db, key, plain));
    const db::Row r = db.query("select * from Schedules where \"Key\"=?", {key}).row(0);
    EXPECT_EQ(r["endtime"].asDateTime(), f.start);
    // Lead 0, step 1, no days and count 0 are stored as null; -1 in monthWeek is a real value and
    // stays.
    EXPECT_TRUE(r["AlarmLead"].isNull());
    EXPECT_TRUE(r["RepeatEvery"].isNull());
    EXPECT_TRUE(r["RepeatDays"].isNull());
    EXPECT_EQ(r["RepeatWeek"].asInt(), -1);
    EXPECT_TRUE(r["RepeatCount"].isNull());

    // A daily step goes where older files keep it.
    plain.recurrenceType = 1;
    plain.monthWeek = 0;
    plain.every = 3;
    ASSERT_TRUE(UpdateAppointment(db, key, plain));
    // For type 1 the step must land in recurrenceJump, and ReadAppointment must still give it as
    // every.
    EXPECT_EQ(db.query("select recurrenceJump from Schedules where \"Key\"=?", {key})
                  .row(0)["recurrenceJump"]
                  .asInt(),
              3);
    EXPECT_EQ(ReadAppointment(db, key)->every, 3);
}

TEST(AppointmentStore, OneOccurrenceDeletedOrEditedOnItsOwn)
{
    db::Database db;
    CreateSchema(db);
    AppointmentFields f;
    f.subject = "Yoga";
    f.calKey = "{C}";
    f.start = *DateTime::make(2027, 1, 4, 18, 0);
    f.recurrenceType = 2;
    const std::string key = InsertAppointment(db, f);

    // The 18th is excepted before the 11th, yet the list read back below is in date order.
    ASSERT_TRUE(ExceptOccurrence(db, key, Date{2027, 1, 18}));
    AppointmentFields moved = f;
    moved.start = *DateTime::make(2027, 1, 12, 19, 0);
    moved.subject = "Yoga (moved)";
    // The occurrence is named by its original start, 11 January 18:00; the new time, 12 January
    // 19:00, is only in the fields.
    const auto movedKey = DetachOccurrence(db, key, *DateTime::make(2027, 1, 11, 18, 0), moved);
    ASSERT_TRUE(movedKey);
    EXPECT_NE(*movedKey, key);

    const auto series = ReadAppointment(db, key);
    EXPECT_EQ(series->exceptDates, "2027-01-11,2027-01-18");
    const auto one = ReadAppointment(db, *movedKey);
    ASSERT_TRUE(one);
    // moved was copied from f and still says type 2, so DetachOccurrence must clear the repeat
    // itself.
    EXPECT_EQ(one->recurrenceType, 0);
    EXPECT_EQ(one->seriesKey, key);
    EXPECT_EQ(one->seriesDate, DateTime::make(2027, 1, 11, 18, 0));
    EXPECT_EQ(one->subject, "Yoga (moved)");

    // A missing series gives false or an empty result.
    EXPECT_FALSE(ExceptOccurrence(db, "{NONE}", Date{2027, 1, 18}));
    EXPECT_FALSE(DetachOccurrence(db, "{NONE}", f.start, f));

    // The whole series takes its edited occurrence with it.
    ASSERT_TRUE(DeleteAppointmentRow(db, key));
    EXPECT_FALSE(ReadAppointment(db, key));
    EXPECT_FALSE(ReadAppointment(db, *movedKey));
}
