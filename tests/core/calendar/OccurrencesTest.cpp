/*
 * Builds appointment rows, stores them in a newly created database and checks which occurrences
 * CollectOccurrences hands to its callback for a window of dates. The tables of cases go through
 * RunCases, one database per row, and compare "key date time" strings; the later tests build their
 * own database to look at several rows together, single record fields, ends or damaged values.
 * CreateSchema has to run before a row is stored or occurrences are collected for a visible
 * calendar, since the statements need the tables. Results are compared as ordered lists, so the
 * order of delivery is tested along with the dates.
 */
#include "core/calendar/Occurrences.h"

#include "Fixture.h"

#include <gtest/gtest.h>
#include <set>
#include <vector>

using namespace tilvaro;
using namespace tilvaro::test;

namespace {

// Flattens each delivered record to "key start" in the order of the callbacks, without sorting, so
// a comparison fails on a wrong order as well as on a wrong date. Only kCalA is visible unless the
// caller passes other calendars.
std::vector<std::string> Collect(db::Database& db, Date first, Date last,
                                 const std::vector<std::string>& cals = {kCalA})
{
    std::vector<std::string> out;
    CollectOccurrences(db, first, last, cals,
                       [&](const TPlanData& p) { out.push_back(p.Key + " " + Text(p.Start)); });
    return out;
}

// One row and one window. Both dates belong to the window in full: an appointment at 00:00:00 of
// the first day or at 23:59:59 of the last can be found. An empty expected list means the row must
// yield nothing.
struct RuleCase {
    const char* name;
    Appointment row;
    Date first;
    Date last;
    std::vector<std::string> expected; // "yyyy-mm-dd hh:nn:ss" of the row's occurrences
};

// Each case gets a database of its own, so a row can't add occurrences to the next case. The
// expected times are written without the key, which is put in front here: "2008-01-31 09:15:00" of
// a row "S" becomes "S 2008-01-31 09:15:00".
void RunCases(const std::vector<RuleCase>& cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db::Database db;
        CreateSchema(db);
        Insert(db, c.row);
        std::vector<std::string> expected;
        for (const auto& e : c.expected)
            expected.push_back(c.row.key + " " + e);
        EXPECT_EQ(Collect(db, c.first, c.last), expected);
    }
}

// The type codes as the cases use them: 1 daily, 2 weekly, 3 monthly, 4 yearly, and 0 for an
// appointment that does not repeat. Fields not set here keep the defaults of Appointment, so a
// test states only what it changes.
Appointment Series(int type, DateTime start)
{
    Appointment a;
    a.key = "S";
    a.type = type;
    a.start = start;
    return a;
}

} // namespace

// A month or year that lacks the start's day is skipped; the occurrence does not move to the last
// day of the month. Monthly from 30 January 2008 in a window from 1 February to 31 March gives 30
// March alone, as that February ends on the 29th.
TEST(Occurrences, DaysOfMonthAndLeapDays)
{
    Appointment feb29 = Series(4, At(2008, 2, 29, 8, 0));
    RunCases({
        {"monthly on the 31st: only months with 31 days",
         Series(3, At(2008, 1, 31, 9, 15)),
         {2008, 1, 1},
         {2008, 7, 15},
         {"2008-01-31 09:15:00", "2008-03-31 09:15:00", "2008-05-31 09:15:00"}},
        {"monthly on the 30th: never in February",
         Series(3, At(2008, 1, 30, 9, 15)),
         {2008, 2, 1},
         {2008, 3, 31},
         {"2008-03-30 09:15:00"}},
        {"yearly on 29 February: leap years only",
         feb29,
         {2009, 1, 1},
         {2012, 12, 31},
         {"2012-02-29 08:00:00"}},
        {"yearly on 29 February in its own year",
         feb29,
         {2008, 2, 1},
         {2008, 2, 29},
         {"2008-02-29 08:00:00"}},
        {"yearly: month and day",
         Series(4, At(2001, 7, 4, 12, 0)),
         {2007, 6, 1},
         {2009, 7, 31},
         {"2007-07-04 12:00:00", "2008-07-04 12:00:00", "2009-07-04 12:00:00"}},
        {"weekly: the start's weekday",
         Series(2, At(2008, 3, 4, 7, 30)), // a Tuesday
         {2008, 3, 1},
         {2008, 3, 19},
         {"2008-03-04 07:30:00", "2008-03-11 07:30:00", "2008-03-18 07:30:00"}},
        {"nothing before the start",
         Series(1, At(2008, 3, 30, 22, 0)),
         {2008, 3, 1},
         {2008, 4, 1},
         {"2008-03-30 22:00:00", "2008-03-31 22:00:00", "2008-04-01 22:00:00"}},
    });
}

// The series end in rang is a moment, not a day, and it is inclusive: an occurrence counts when
// its own date and time are not later than it.
TEST(Occurrences, SeriesEnd)
{
    Appointment weekly = Series(2, At(2008, 3, 1, 10, 0)); // Saturdays
    weekly.rang = At(2008, 3, 15, 23, 59, 59);
    // Third occurrence and series end are the same second, 3 March 23:59:59, so a strict "before
    // the end" comparison would lose that day.
    Appointment daily = Series(1, At(2008, 3, 1, 23, 59, 59));
    daily.rang = At(2008, 3, 3, 23, 59, 59);
    Appointment ended = Series(1, At(2008, 1, 1, 8, 0));
    ended.rang = At(2008, 2, 29, 23, 59, 59);
    Appointment sameMorning = Series(1, At(2008, 3, 1, 9, 0));
    sameMorning.rang = At(2008, 3, 2, 8, 59, 59); // ends before the second day's time
    RunCases({
        {"weekly series ending 15 March 23:59:59 occurs that day and not later",
         weekly,
         {2008, 3, 1},
         {2008, 3, 31},
         {"2008-03-01 10:00:00", "2008-03-08 10:00:00", "2008-03-15 10:00:00"}},
        {"a start at 23:59:59 still lies within a series end at 23:59:59",
         daily,
         {2008, 3, 1},
         {2008, 3, 31},
         {"2008-03-01 23:59:59", "2008-03-02 23:59:59", "2008-03-03 23:59:59"}},
        {"series end before the window: nothing", ended, {2008, 3, 1}, {2008, 3, 31}, {}},
        {"the end compares the occurrence's time of day",
         sameMorning,
         {2008, 3, 1},
         {2008, 3, 5},
         {"2008-03-01 09:00:00"}},
    });
}

// Expected results differ by type when the start is the last second of the window: the daily row
// is reported, the weekly, monthly and yearly ones are not. The weekly series still runs on, with
// its next occurrence seven days after 31 March, on 7 April.
TEST(Occurrences, StartAtTheLastSecondOfTheWindow)
{
    const DateTime last = At(2008, 3, 31, 23, 59, 59);
    RunCases({
        {"daily", Series(1, last), {2008, 3, 1}, {2008, 3, 31}, {"2008-03-31 23:59:59"}},
        {"weekly", Series(2, last), {2008, 3, 1}, {2008, 3, 31}, {}},
        {"monthly", Series(3, last), {2008, 3, 1}, {2008, 3, 31}, {}},
        {"yearly", Series(4, last), {2008, 3, 1}, {2008, 3, 31}, {}},
        {"weekly, next window", Series(2, last), {2008, 4, 1}, {2008, 4, 8}, {"2008-04-07 23:59:59"}},
    });
}

// For a row that does not repeat, the start alone decides whether it lies in the window; the end
// plays no part. Unlike the weekly, monthly and yearly series above, a start at the window's last
// second is reported.
TEST(Occurrences, SingleGregorianAppointments)
{
    Appointment inside;
    inside.key = "A";
    inside.start = At(2008, 3, 10, 9, 0);
    Appointment endsLater = inside;
    endsLater.end = At(2008, 4, 2, 9, 0);
    Appointment atWindowStart = inside;
    atWindowStart.start = At(2008, 3, 1, 0, 0, 0);
    Appointment lastSecond = inside;
    lastSecond.start = At(2008, 3, 31, 23, 59, 59);
    RunCases({
        {"inside", inside, {2008, 3, 1}, {2008, 3, 31}, {"2008-03-10 09:00:00"}},
        {"outside", inside, {2008, 4, 1}, {2008, 4, 30}, {}},
        // Its end is a real end now: a late appointment that goes on past
        // midnight is still on its day.
        {"end after the window end: on its start day",
         endsLater,
         {2008, 3, 10},
         {2008, 3, 10},
         {"2008-03-10 09:00:00"}},
        {"first second", atWindowStart, {2008, 3, 1}, {2008, 3, 31}, {"2008-03-01 00:00:00"}},
        {"last second", lastSecond, {2008, 3, 1}, {2008, 3, 31}, {"2008-03-31 23:59:59"}},
        {"day before", lastSecond, {2008, 4, 1}, {2008, 4, 2}, {}},
    });
}

// A daily series with a step counts it from its own first day: the same days
// whatever window looks at it.
TEST(Occurrences, DailyStepCountsFromTheSeriesStart)
{
    // 31 January plus 2 days is 2 February, so in February the series falls on the even days. A
    // window from the 3rd therefore begins with the 4th, not with its own first day.
    Appointment every2 = Series(1, At(2008, 1, 31, 18, 0));
    every2.jump = 2;
    // 31 January is 30 days after the start, a multiple of 3, and the next occurrence is 3
    // February: the count runs on over the end of the month.
    Appointment every3 = Series(1, At(2008, 1, 1, 6, 0));
    every3.jump = 3;
    Appointment zeroStep = Series(1, At(2008, 2, 27, 6, 0));
    zeroStep.jump = 0;
    Appointment negativeStep = zeroStep;
    negativeStep.jump = -4;
    // The largest signed 32-bit value. Adding it to the start leads far beyond the window's end in
    // 2099, so the step must neither wrap round nor produce a second date.
    Appointment hugeStep = Series(1, At(2008, 2, 1, 6, 0));
    hugeStep.jump = 2147483647;
    RunCases({
        {"step 2 from 31 January, February",
         every2,
         {2008, 2, 1},
         {2008, 2, 10},
         {"2008-02-02 18:00:00", "2008-02-04 18:00:00", "2008-02-06 18:00:00", "2008-02-08 18:00:00",
          "2008-02-10 18:00:00"}},
        {"step 2, a window starting on an odd day",
         every2,
         {2008, 2, 3},
         {2008, 2, 8},
         {"2008-02-04 18:00:00", "2008-02-06 18:00:00", "2008-02-08 18:00:00"}},
        {"step 2, a window holding the start",
         every2,
         {2008, 1, 28},
         {2008, 2, 3},
         {"2008-01-31 18:00:00", "2008-02-02 18:00:00"}},
        {"step 3 across a month end",
         every3,
         {2008, 1, 29},
         {2008, 2, 5},
         {"2008-01-31 06:00:00", "2008-02-03 06:00:00"}},
        {"step 0 counts as 1",
         zeroStep,
         {2008, 2, 1},
         {2008, 2, 29},
         {"2008-02-27 06:00:00", "2008-02-28 06:00:00", "2008-02-29 06:00:00"}},
        {"negative step counts as 1",
         negativeStep,
         {2008, 2, 28},
         {2008, 2, 29},
         {"2008-02-28 06:00:00", "2008-02-29 06:00:00"}},
        {"a step longer than the calendar: its first day only",
         hugeStep,
         {2008, 1, 1},
         {2099, 12, 31},
         {"2008-02-01 06:00:00"}},
    });

    // Any single-day window agrees with the month window.
    db::Database db;
    CreateSchema(db);
    Insert(db, every2);
    // Gathers 29 one-day windows, the whole of February 2008. Counting the step from the window's
    // first day would report every one of those days; counted from 31 January only the 14 even
    // days remain, the same list as for the month.
    std::vector<std::string> byDay;
    for (int d = 1; d <= 29; ++d) {
        for (auto& o : Collect(db, {2008, 2, d}, {2008, 2, d}))
            byDay.push_back(o);
    }
    EXPECT_EQ(byDay, Collect(db, {2008, 2, 1}, {2008, 2, 29}));
}

// With style 1 the month and day of the stored start are read as a lunar date. A repeating row
// then appears at 00:00 in each lunar year, and neither its start year nor its series end limits
// it. A row of type 0 occurs once and keeps its time of day.
TEST(Occurrences, LunarRows)
{
    Appointment midAutumn; // yearly on the 15th of the 8th lunar month
    midAutumn.key = "L";
    midAutumn.style = 1;
    midAutumn.type = 4;
    midAutumn.start = At(1990, 8, 15, 19, 30);
    Appointment anyType = midAutumn;
    anyType.type = 7; // every non-zero type is yearly on a lunar date
    // 2020 has a fourth lunar month from 23 April and a leap fourth month from 23 May. Only the
    // first may match, which is why the window from 1 May expects nothing.
    Appointment fourthMonth = midAutumn;
    fourthMonth.start = At(2020, 4, 1, 10, 0);
    // A lunar month has 29 or 30 days, so the 31st can be stored but not reached in any year.
    Appointment day31 = midAutumn;
    day31.start = At(2008, 8, 31);
    // The stored 15 August 2008 is read as lunar 8/15, which is 14 September 2008. The row shows
    // up there at 19:30 and is absent from August.
    Appointment once = midAutumn;
    once.type = 0;
    once.start = At(2008, 8, 15, 19, 30);
    Appointment noMatch = once; // lunar 1/10 stored as 10 January 2009, still the year 戊子
    noMatch.start = At(2009, 1, 10, 10, 0);
    Appointment ended = midAutumn;
    ended.rang = At(1991, 1, 1);
    RunCases({
        {"yearly on a lunar date at 00:00", midAutumn, {2008, 9, 1}, {2008, 9, 30}, {"2008-09-14 00:00:00"}},
        {"also before its start year", midAutumn, {1985, 9, 1}, {1985, 9, 30}, {"1985-09-29 00:00:00"}},
        {"the series end does not limit it", ended, {2008, 9, 1}, {2008, 9, 30}, {"2008-09-14 00:00:00"}},
        {"any non-zero type is yearly", anyType, {2008, 9, 14}, {2008, 9, 14}, {"2008-09-14 00:00:00"}},
        {"once in each lunar year of a window",
         midAutumn,
         {2008, 1, 1},
         {2010, 12, 31},
         {"2008-09-14 00:00:00", "2009-10-03 00:00:00", "2010-09-22 00:00:00"}},
        {"the leap fourth month never matches", fourthMonth, {2020, 5, 1}, {2020, 6, 30}, {}},
        {"the fourth month does", fourthMonth, {2020, 4, 1}, {2020, 6, 30}, {"2020-04-23 00:00:00"}},
        {"lunar day 31 never matches", day31, {2008, 1, 1}, {2010, 12, 31}, {}},
        {"outside the table nothing matches", midAutumn, {1890, 1, 1}, {1900, 12, 31}, {}},
        {"once: the start's lunar namesake keeps its time",
         once,
         {2008, 9, 1},
         {2008, 9, 30},
         {"2008-09-14 19:30:00"}},
        {"once: not on the stored date", once, {2008, 8, 1}, {2008, 8, 31}, {}},
        {"once without a match in its lunar year: on the stored date",
         noMatch,
         {2009, 1, 1},
         {2009, 1, 31},
         {"2009-01-10 10:00:00"}},
        {"once without a match: nowhere else", noMatch, {2009, 2, 1}, {2010, 3, 31}, {}},
    });
}

// Every row starts on 1 March, inside the window, and differs from an ordinary daily series in one
// field, so that field alone must suppress it. An unknown type is treated differently by style:
// type 7 is yearly on a lunar date, while type 5 on a Gregorian one yields nothing.
TEST(Occurrences, RowsThatNeverOccur)
{
    Appointment style2 = Series(1, At(2008, 3, 1, 8, 0));
    style2.style = 2;
    Appointment type5 = Series(5, At(2008, 3, 1, 8, 0));
    Appointment deleted = Series(1, At(2008, 3, 1, 8, 0));
    deleted.deleted = true;
    Appointment hidden = Series(1, At(2008, 3, 1, 8, 0));
    // RunCases collects for kCalA only, so a row in kCalB is stored but not visible.
    hidden.cal = kCalB;
    RunCases({
        {"BeforeStyle 2", style2, {2008, 3, 1}, {2008, 3, 31}, {}},
        {"Gregorian recurrenceType 5", type5, {2008, 3, 1}, {2008, 3, 31}, {}},
        {"deleted", deleted, {2008, 3, 1}, {2008, 3, 31}, {}},
        {"calendar not visible", hidden, {2008, 3, 1}, {2008, 3, 31}, {}},
    });
}

// The empty list of calendars must return before the database is touched. The second call, on the
// same database with one calendar, shows that a statement really would throw here; without it the
// first half would prove little.
TEST(Occurrences, NoVisibleCalendarRunsNoStatement)
{
    db::Database db; // no tables: any statement would fail
    int calls = 0;
    EXPECT_FALSE(CollectOccurrences(db, {2008, 3, 1}, {2008, 3, 31}, {}, [&](const TPlanData&) { ++calls; }));
    EXPECT_EQ(calls, 0);
    EXPECT_THROW(CollectOccurrences(db, {2008, 3, 1}, {2008, 3, 31}, {kCalA}, [](const TPlanData&) {}),
                 db::DbError);
}

TEST(Occurrences, DeliveryOrder)
{
    // The rows are stored in an order unlike the expected one, so insertion order can't pass by
    // accident. The delivery is not chronological over the whole window: a series gives all its
    // days before the next row begins, and a caller that needs a timeline has to sort.
    db::Database db;
    CreateSchema(db);
    // A daily series started a year ago at 18:00 comes before a single
    // appointment at 09:00 of the same day: rows by start, then each row's
    // occurrences.
    Appointment series = Series(1, At(2007, 3, 10, 18, 0));
    series.key = "series";
    Appointment single;
    single.key = "single";
    single.start = At(2008, 3, 10, 9, 0);
    // At equal start the all-day row first.
    Appointment timed;
    timed.key = "timed";
    timed.start = At(2008, 3, 11, 0, 0);
    Appointment allDay = timed;
    allDay.key = "allday";
    allDay.allDay = true;
    // Lunar rows before all Gregorian ones, whatever their start.
    Appointment lunar;
    lunar.key = "lunar";
    lunar.style = 1;
    lunar.type = 1;
    // The stored year 2030 lies after the window and type 1 would be daily on a Gregorian date;
    // the lunar rule ignores both and gives the one day.
    lunar.start = At(2030, 2, 5, 8, 0); // lunar 2/5 of 2008 is 12 March
    // Starts on 9 March, a day before the first window, so it is missing there although its
    // calendar is visible. The second query finds it, and leaves out the kCalA rows of 10 March.
    Appointment otherCal = single;
    otherCal.key = "calB";
    otherCal.cal = kCalB;
    otherCal.start = At(2008, 3, 9, 9, 0);
    for (const auto& a : {timed, single, series, allDay, lunar, otherCal})
        Insert(db, a);

    EXPECT_EQ(Collect(db, {2008, 3, 10}, {2008, 3, 12}, {kCalA, kCalB}),
              (std::vector<std::string>{"lunar 2008-03-12 00:00:00", "series 2008-03-10 18:00:00",
                                        "series 2008-03-11 18:00:00", "series 2008-03-12 18:00:00",
                                        "single 2008-03-10 09:00:00", "allday 2008-03-11 00:00:00",
                                        "timed 2008-03-11 00:00:00"}));
    EXPECT_EQ(Collect(db, {2008, 3, 9}, {2008, 3, 10}, {kCalB}),
              (std::vector<std::string>{"calB 2008-03-09 09:00:00"}));
}

// Rows equal in start and kind come in the order they were stored, so that
// every list shows them alike.
TEST(Occurrences, EqualRowsKeepTheirStoredOrder)
{
    db::Database db;
    CreateSchema(db);
    // Keys stored as c, a, b: sorting by key in either direction would give another list.
    for (const char* key : {"c", "a", "b"}) {
        Appointment a;
        a.key = key;
        a.start = At(2008, 3, 10, 9, 0);
        Insert(db, a);
    }
    EXPECT_EQ(Collect(db, {2008, 3, 10}, {2008, 3, 10}),
              (std::vector<std::string>{"c 2008-03-10 09:00:00", "a 2008-03-10 09:00:00",
                                        "b 2008-03-10 09:00:00"}));
}

// Start is the occurrence's own, while the other fields come from the row. The weekly series
// begins on Tuesday 4 March, and the window from the 10th to the 16th holds only the 11th. Both
// calendars are visible, so CalKey has to be the row's and not simply the first of the list.
TEST(Occurrences, RecordCarriesTheRowsFields)
{
    db::Database db;
    CreateSchema(db);
    Appointment a = Series(2, At(2008, 3, 4, 7, 30));
    a.subject = "Standup";
    a.alarm = true;
    a.allDay = true;
    a.rang = At(2008, 12, 31, 23, 59, 59);
    Insert(db, a);
    std::vector<TPlanData> got;
    CollectOccurrences(db, {2008, 3, 10}, {2008, 3, 16}, {kCalB, kCalA},
                       [&](const TPlanData& p) { got.push_back(p); });
    // Has to be an ASSERT: the lines below index got[0], which would be out of bounds on an empty
    // list.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].Key, "S");
    EXPECT_EQ(got[0].CalKey, kCalA);
    EXPECT_EQ(got[0].Subject, "Standup");
    EXPECT_TRUE(got[0].Alarm);
    EXPECT_TRUE(got[0].AllDay);
    EXPECT_EQ(got[0].Start, At(2008, 3, 11, 7, 30));
    EXPECT_EQ(got[0].RecurrenceType, 2);
    EXPECT_EQ(got[0].RecurrenceEnd, "2008-12-31 23:59:59");
    EXPECT_EQ(got[0].AlarmText, "ring.wav");
}

// One unreadable row must not cost the user the others: the damaged rows are dropped and the good
// series still delivers both its days.
TEST(Occurrences, DamagedDatesYieldNothingAndStopNothing)
{
    db::Database db;
    CreateSchema(db);
    Insert(db, Series(1, At(2008, 3, 1, 8, 0)));
    // Written in plain SQL because the values, a number far outside the calendar and text in place
    // of a date, don't fit the DateTime fields of an Appointment.
    db.exec("insert into Schedules (\"Key\", CalKey, starttime, recurrenceType) values ('bad', ?, 1e300, 1)",
            {kCalA});
    db.exec(
        "insert into Schedules (\"Key\", CalKey, starttime, recurrenceType) values ('text', ?, 'soon', 1)",
        {kCalA});
    // Only the series end is unreadable here. The row yields nothing at all, rather than repeating
    // as if it had no end.
    db.exec("insert into Schedules (\"Key\", CalKey, starttime, recurrenceType, recurrenceRang) "
            "values ('badend', ?, 39508, 2, 'never')",
            {kCalA});
    EXPECT_EQ(Collect(db, {2008, 3, 1}, {2008, 3, 2}),
              (std::vector<std::string>{"S 2008-03-01 08:00:00", "S 2008-03-02 08:00:00"}));
}

// The richer columns reach the rules, and each occurrence carries its end.
TEST(Occurrences, RicherRepeatsExceptionsAndEndsFromTheFile)
{
    db::Database db;
    CreateSchema(db);
    Appointment a = Series(2, At(2027, 1, 4, 9, 0)); // a Monday
    a.key = "S";
    a.end = At(2027, 1, 4, 10, 30);
    Insert(db, a);
    // RepeatDays is a set of bits starting with Monday: 9 is 1 + 8, Monday and Thursday. With
    // RepeatEvery 2 the week of 4 January counts, that of the 11th is skipped and that of the 18th
    // counts again, where ExDates takes out Thursday the 21st. Each occurrence keeps the row's
    // length of 90 minutes.
    db.exec("update Schedules set RepeatEvery=2, RepeatDays=9, ExDates='2027-01-21' where \"Key\"='S'");
    std::vector<std::string> got;
    CollectOccurrences(db, {2027, 1, 1}, {2027, 1, 31}, {kCalA}, [&](const TPlanData& p) {
        got.push_back(Text(p.Start) + " " + (p.End ? Text(*p.End) : "-"));
    });
    // Mondays and Thursdays of every other week, without the 21st.
    EXPECT_EQ(got, (std::vector<std::string>{"2027-01-04 09:00:00 2027-01-04 10:30:00",
                                             "2027-01-07 09:00:00 2027-01-07 10:30:00",
                                             "2027-01-18 09:00:00 2027-01-18 10:30:00"}));
    // A row written before ends (endtime = starttime) has none.
    Appointment old = Series(0, At(2027, 1, 12, 8, 0));
    old.key = "O";
    Insert(db, old);
    // Filled with a value beforehand, so that the check below passes only if the callback really
    // ran for "O" and delivered an empty end.
    std::optional<DateTime> oldEnd = DateTime{};
    CollectOccurrences(db, {2027, 1, 12}, {2027, 1, 12}, {kCalA}, [&](const TPlanData& p) {
        if (p.Key == "O")
            oldEnd = p.End;
    });
    EXPECT_FALSE(oldEnd.has_value());
}
