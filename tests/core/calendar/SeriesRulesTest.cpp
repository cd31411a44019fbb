/*
 * Checks which moments a stored calendar row yields for a span of days, and how that answer
 * depends on who asks. Small builders make a Gregorian or lunar row, tables pair it with a first
 * and last day, and one helper runs OccurrencesOf and compares the results as text. The same row
 * can give different answers: Window puts repeating lunar rows at midnight, DesktopList keeps
 * their time of day, and DayReminders often returns the stored start instead of the day asked for.
 * A change to one reading therefore has to be checked against the tables of the other two.
 */
#include "core/calendar/SeriesRules.h"

#include "Fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace tilvaro;
using namespace tilvaro::test;

namespace {

// Fields not named here keep their defaults, so a row from this builder has no step, end or series
// end of its own unless a test adds one.
SeriesFields Row(int64_t style, int64_t type, DateTime start)
{
    SeriesFields f;
    f.style = style;
    f.type = type;
    f.start = start;
    return f;
}

SeriesFields Gregorian(int64_t type, DateTime start)
{
    return Row(kGregorianDated, type, start);
}

// The month and day of start are read as lunar numbers although they are held in an ordinary date:
// At(1990, 8, 15, 19, 30) stands for lunar 8/15, which was 3 October 1990.
SeriesFields Lunar(int64_t type, DateTime start)
{
    return Row(kLunarDated, type, start);
}

// Takes the row by value and returns the changed copy, so a shared row such as midAutumn can be
// varied for one case without touching the others.
SeriesFields WithJump(SeriesFields f, int64_t jump)
{
    f.jump = jump;
    return f;
}

// Sets the end of the whole series. The end of a single appointment is the separate field end.
SeriesFields WithEnd(SeriesFields f, DateTime rang)
{
    f.rang = rang;
    return f;
}

// Both first and last belong to the span. The expected texts must be complete and in order of
// time, since the lists are compared as a whole.
struct Case {
    const char* name;
    SeriesFields row;
    Date first;
    Date last;
    std::vector<std::string> expected; // "yyyy-mm-dd hh:nn:ss"
};

// Runs one table under one reading. A mismatch is reported under the case's name and the remaining
// cases still run.
void ExpectOccurrences(OccurrenceRules rules, const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> got;
        for (const DateTime at : OccurrencesOf(c.row, c.first, c.last, rules))
            got.push_back(Text(at));
        EXPECT_EQ(got, c.expected);
    }
}

} // namespace

// Repeats are counted from the row's own start, not from the window, and both border days belong
// to the window. A date that a month or year lacks is skipped, not moved to a neighbouring day. An
// unknown type or style, or a window that ends before it begins, gives an empty list.
TEST(SeriesRules, GregorianSeriesInAWindow)
{
    // With step 3 from 27 February 2008, a leap year, the first hit in March is the 1st, then the
    // 4th, 7th and 10th. The series end is compared with the time of day included: an end on 3
    // March at 12:00 drops that day's 18:00 occurrence, while an end at 23:59:59 keeps its day.
    const std::vector<Case> cases = {
        {"single appointment inside the window",
         Gregorian(0, At(2008, 3, 12, 9, 0)),
         {2008, 3, 1},
         {2008, 3, 31},
         {"2008-03-12 09:00:00"}},
        {"single appointment the day after the window",
         Gregorian(0, At(2008, 4, 1, 0, 0)),
         {2008, 3, 1},
         {2008, 3, 31},
         {}},
        {"daily with step 3 counts from its own first day",
         WithJump(Gregorian(1, At(2008, 2, 27, 7, 30)), 3),
         {2008, 3, 1},
         {2008, 3, 10},
         {"2008-03-01 07:30:00", "2008-03-04 07:30:00", "2008-03-07 07:30:00", "2008-03-10 07:30:00"}},
        {"daily step 0 counts as 1",
         WithJump(Gregorian(1, At(2008, 3, 30, 6, 0)), 0),
         {2008, 3, 1},
         {2008, 3, 31},
         {"2008-03-30 06:00:00", "2008-03-31 06:00:00"}},
        {"weekly on the start's weekday",
         Gregorian(2, At(2008, 1, 2, 12, 0)),
         {2008, 3, 1},
         {2008, 3, 19},
         {"2008-03-05 12:00:00", "2008-03-12 12:00:00", "2008-03-19 12:00:00"}},
        {"weekly series end at 23:59:59 keeps that day",
         WithEnd(Gregorian(2, At(2008, 3, 1, 8, 0)), At(2008, 3, 15, 23, 59, 59)),
         {2008, 3, 1},
         {2008, 3, 31},
         {"2008-03-01 08:00:00", "2008-03-08 08:00:00", "2008-03-15 08:00:00"}},
        {"series end earlier on the last day than the start's time",
         WithEnd(Gregorian(1, At(2008, 3, 1, 18, 0)), At(2008, 3, 3, 12, 0)),
         {2008, 3, 1},
         {2008, 3, 31},
         {"2008-03-01 18:00:00", "2008-03-02 18:00:00"}},
        {"series end before the window",
         WithEnd(Gregorian(1, At(2008, 1, 1, 8, 0)), At(2008, 2, 29, 23, 59, 59)),
         {2008, 3, 1},
         {2008, 3, 31},
         {}},
        {"monthly on the 31st skips shorter months",
         Gregorian(3, At(2007, 12, 31, 10, 0)),
         {2008, 1, 1},
         {2008, 8, 31},
         {"2008-01-31 10:00:00", "2008-03-31 10:00:00", "2008-05-31 10:00:00", "2008-07-31 10:00:00",
          "2008-08-31 10:00:00"}},
        {"yearly on 29 February only in leap years",
         Gregorian(4, At(2004, 2, 29, 8, 0)),
         {2005, 1, 1},
         {2012, 12, 31},
         {"2008-02-29 08:00:00", "2012-02-29 08:00:00"}},
        {"daily starting at 23:59:59 on the last day",
         Gregorian(1, At(2008, 3, 31, 23, 59, 59)),
         {2008, 3, 1},
         {2008, 3, 31},
         {"2008-03-31 23:59:59"}},
        {"weekly starting at 23:59:59 on the last day",
         Gregorian(2, At(2008, 3, 31, 23, 59, 59)),
         {2008, 3, 1},
         {2008, 3, 31},
         {}},
        {"the window's first and last day both hold one",
         Gregorian(2, At(2008, 2, 23, 0, 0)),
         {2008, 3, 1},
         {2008, 3, 29},
         {"2008-03-01 00:00:00", "2008-03-08 00:00:00", "2008-03-15 00:00:00", "2008-03-22 00:00:00",
          "2008-03-29 00:00:00"}},
        {"unknown recurrence type", Gregorian(5, At(2008, 3, 1, 8, 0)), {2008, 3, 1}, {2008, 3, 31}, {}},
        {"unknown date style", Row(2, 1, At(2008, 3, 1, 8, 0)), {2008, 3, 1}, {2008, 3, 31}, {}},
        {"window whose last day lies before its first",
         Gregorian(1, At(2008, 3, 1, 8, 0)),
         {2008, 3, 5},
         {2008, 3, 4},
         {}},
    };
    ExpectOccurrences(OccurrenceRules::Window, cases);
    // The desktop lists read Gregorian rows the same way.
    ExpectOccurrences(OccurrenceRules::DesktopList, cases);
}

// For a single appointment it is not enough to start inside the window. Here it starts at 22:00 on
// the last day, and the end alone decides whether it is found.
TEST(SeriesRules, SingleAppointmentEndingAfterTheWindow)
{
    SeriesFields f = Gregorian(0, At(2008, 3, 31, 22, 0));
    f.end = At(2008, 4, 1, 1, 0);
    EXPECT_TRUE(OccurrencesOf(f, {2008, 3, 1}, {2008, 3, 31}, OccurrenceRules::Window).empty());
    // Ending at 23:00 on the same day keeps it wholly inside, so the same start is now found.
    f.end = At(2008, 3, 31, 23, 0);
    EXPECT_EQ(OccurrencesOf(f, {2008, 3, 1}, {2008, 3, 31}, OccurrenceRules::Window).size(), 1u);
}

// Shows where the three readings part for lunar rows. They differ in the time of day, in the date
// returned for a yearly row, and in what becomes of a single date that had already passed in its
// lunar year.
TEST(SeriesRules, LunarRowsPerConsumer)
{
    // Lunar 8/15 was 14 September 2008 and 3 October 1990; lunar 1/10 of
    // the year that began on 7 February 2008 was 16 February 2008. 2009 had
    // a leap fifth month (23 June to 21 July); lunar 5/10 was 2 June 2009.
    const SeriesFields midAutumn = Lunar(4, At(1990, 8, 15, 19, 30));
    // Neither this type 7 nor the type 1 of the next row sets its own rhythm: both come once in a
    // lunar year, like type 4.
    const SeriesFields anyType = Lunar(7, At(1990, 8, 15, 19, 30));
    const SeriesFields fifthTenth = Lunar(1, At(2000, 5, 10, 6, 0));
    // A lunar month has at most 30 days, so this row can never match.
    const SeriesFields day31 = Lunar(4, At(2000, 1, 31, 6, 0));
    const SeriesFields onceThisYear = Lunar(0, At(2008, 8, 15, 19, 30));
    // 10 January 2008 still belongs to the lunar year before, whose 1/10 was long past. Window
    // therefore falls back to the stored date, while the other two readings move on to 16 February
    // 2008.
    const SeriesFields onceBeforeNewYear = Lunar(0, At(2008, 1, 10, 9, 0));
    // The last month of 癸卯 had 30 days (腊月三十 was 9 February 2024), that
    // of 甲辰 only 29 (its last day was 28 January 2025).
    const SeriesFields newYearsEve = Lunar(4, At(2000, 12, 30, 20, 0));
    // Stored as lunar 12/20 on 20 December 2008 (冬月廿三 of 戊子): its date in
    // the same lunar year lies in the next Gregorian year.
    const SeriesFields onceAcrossNewYear = Lunar(0, At(2008, 12, 20, 9, 0));
    // Yearly rows lose their time of day and have no bounds here: they appear before their start
    // year and after their series end. Single rows keep their time. The one stored as 12/20 in
    // 2008 lands on 15 January 2009, so the search must follow the lunar year and not stop at 31
    // December. Years beyond the lunar table give nothing.
    ExpectOccurrences(
        OccurrenceRules::Window,
        {
            {"day 30 of a 30-day month", newYearsEve, {2024, 1, 1}, {2024, 12, 31}, {"2024-02-09 00:00:00"}},
            {"day 30 never in a 29-day month", newYearsEve, {2025, 1, 1}, {2025, 12, 31}, {}},
            {"once, same lunar year in the next Gregorian one",
             onceAcrossNewYear,
             {2009, 1, 1},
             {2009, 1, 31},
             {"2009-01-15 09:00:00"}},
            {"yearly at 00:00 on its lunar date, before its start year too",
             midAutumn,
             {1980, 9, 1},
             {1980, 9, 30},
             {"1980-09-23 00:00:00"}},
            {"yearly, 2008", midAutumn, {2008, 9, 1}, {2008, 9, 30}, {"2008-09-14 00:00:00"}},
            {"any recurrence type is yearly", anyType, {2008, 9, 14}, {2008, 9, 14}, {"2008-09-14 00:00:00"}},
            {"series end does not limit it",
             WithEnd(midAutumn, At(2000, 1, 1, 0, 0)),
             {2008, 9, 1},
             {2008, 9, 30},
             {"2008-09-14 00:00:00"}},
            {"once in each lunar year of a long window",
             midAutumn,
             {2008, 1, 1},
             {2009, 12, 31},
             {"2008-09-14 00:00:00", "2009-10-03 00:00:00"}},
            {"ordinary month of a year with its leap month",
             fifthTenth,
             {2009, 5, 1},
             {2009, 7, 31},
             {"2009-06-02 00:00:00"}},
            {"never in the leap month", fifthTenth, {2009, 6, 23}, {2009, 7, 21}, {}},
            {"lunar day 31 never matches", day31, {2008, 1, 1}, {2008, 12, 31}, {}},
            {"outside the lunar table", midAutumn, {2060, 1, 1}, {2060, 12, 31}, {}},
            {"once, on its lunar date in the start's lunar year",
             onceThisYear,
             {2008, 9, 1},
             {2008, 9, 30},
             {"2008-09-14 19:30:00"}},
            {"once, not on its stored Gregorian date", onceThisYear, {2008, 8, 1}, {2008, 8, 31}, {}},
            {"once, date passed in its lunar year: the stored start",
             onceBeforeNewYear,
             {2008, 1, 1},
             {2008, 2, 29},
             {"2008-01-10 09:00:00"}},
        });
    // The yearly row now comes at 19:30 instead of 00:00. The single row from 10 January 2008
    // appears on 16 February only, without the fallback to its stored date that Window makes.
    ExpectOccurrences(OccurrenceRules::DesktopList,
                      {
                          {"yearly keeps the start's time of day",
                           midAutumn,
                           {2008, 9, 1},
                           {2008, 9, 30},
                           {"2008-09-14 19:30:00"}},
                          {"never in the leap month", fifthTenth, {2009, 6, 23}, {2009, 7, 21}, {}},
                          {"once: next lunar namesake in any lunar year",
                           onceBeforeNewYear,
                           {2008, 1, 1},
                           {2008, 2, 29},
                           {"2008-02-16 09:00:00"}},
                      });
    // Each case asks about one day. For 14 September 2008 the yearly row answers with 3 October
    // 1990 at 19:30, the stored 8/15 converted within its own lunar year, so a caller can't take
    // the day of the reminder from the result. On 10 January 2008 the single row stays silent,
    // though Window lists it there.
    ExpectOccurrences(
        OccurrenceRules::DayReminders,
        {
            {"yearly on its lunar date: the start's lunar namesake",
             midAutumn,
             {2008, 9, 14},
             {2008, 9, 14},
             {"1990-10-03 19:30:00"}},
            {"yearly, the day before", midAutumn, {2008, 9, 13}, {2008, 9, 13}, {}},
            {"once: next lunar namesake in any lunar year",
             onceBeforeNewYear,
             {2008, 2, 16},
             {2008, 2, 16},
             {"2008-02-16 09:00:00"}},
            {"once, on its stored Gregorian date", onceBeforeNewYear, {2008, 1, 10}, {2008, 1, 10}, {}},
        });
}

// Lunar monthly: the 15th of every non-leap lunar month from the first month
// of the lunar year beginning in 2026 (1/1 was 17 February 2026). 2025 had a
// leap sixth month (25 July to 22 August 2025); of 2026's first months only
// the first and third had a 30th.
TEST(SeriesRules, LunarMonthlySeries)
{
    // This type is what makes a lunar row monthly; a lunar row with type 3 is still read as
    // yearly, as the last Window case shows.
    const SeriesFields fifteenth = Lunar(kLunarMonthlyType, At(2026, 1, 15, 8, 0));
    // Begins before the leap sixth month of 2025. Its tenth day, 3 August, must be missing between
    // 4 July and 1 September.
    const SeriesFields tenth = Lunar(kLunarMonthlyType, At(2025, 5, 10, 7, 0));
    const SeriesFields thirtieth = Lunar(kLunarMonthlyType, At(2026, 1, 30, 7, 0));
    // Unlike yearly lunar rows, these respect both ends. The 15th of the twelfth month before, 2
    // February 2026, comes too early, and an end on 30 April at 23:59:59 drops 1 May. A month of
    // 29 days is skipped, so the 30th goes from 18 March straight to 16 May.
    ExpectOccurrences(
        OccurrenceRules::Window,
        {
            {"every month from its first lunar month, not the 12th month before",
             fifteenth,
             {2026, 1, 1},
             {2026, 5, 31},
             {"2026-03-03 00:00:00", "2026-04-02 00:00:00", "2026-05-01 00:00:00", "2026-05-31 00:00:00"}},
            {"until its end",
             WithEnd(fifteenth, At(2026, 4, 30, 23, 59, 59)),
             {2026, 1, 1},
             {2026, 5, 31},
             {"2026-03-03 00:00:00", "2026-04-02 00:00:00"}},
            {"never in the leap month",
             tenth,
             {2025, 6, 1},
             {2025, 9, 30},
             {"2025-06-05 00:00:00", "2025-07-04 00:00:00", "2025-09-01 00:00:00"}},
            {"the 30th skips months of 29 days",
             thirtieth,
             {2026, 1, 1},
             {2026, 8, 31},
             {"2026-03-18 00:00:00", "2026-05-16 00:00:00", "2026-08-12 00:00:00"}},
            {"an older lunar row of type 3 stays yearly",
             Lunar(3, At(2026, 1, 15, 8, 0)),
             {2026, 1, 1},
             {2026, 5, 31},
             {"2026-03-03 00:00:00"}},
        });
    ExpectOccurrences(OccurrenceRules::DesktopList, {
                                                        {"keeps the start's time of day",
                                                         fifteenth,
                                                         {2026, 3, 1},
                                                         {2026, 4, 30},
                                                         {"2026-03-03 08:00:00", "2026-04-02 08:00:00"}},
                                                    });
    // A monthly lunar row answers with the day asked for at the start's time, 2 April 2026 at
    // 08:00, where a yearly one gives its converted start. The second case is the 15th of the
    // month before the series begins, the third the 10th of the leap month.
    ExpectOccurrences(
        OccurrenceRules::DayReminders,
        {
            {"on its day at its time", fifteenth, {2026, 4, 2}, {2026, 4, 2}, {"2026-04-02 08:00:00"}},
            {"not before its first month", fifteenth, {2026, 2, 2}, {2026, 2, 2}, {}},
            {"not in the leap month", tenth, {2025, 8, 3}, {2025, 8, 3}, {}},
        });
}

// Lunar 1/10 of the year that began on 7 February 2008 was 16 February; 10
// January 2008 still lay in the previous lunar year. In the lunar year 2008
// the fourth month had 30 days, the third only 29.
TEST(SeriesRules, WhereASingleLunarDateCanBeStored)
{
    EXPECT_TRUE(LunarOnceLiesOnItsDate(At(2008, 8, 15, 9, 0)));
    // 20 December 2008 belongs to the lunar year 2008, whose 12/20 was still to come, so crossing
    // into the next Gregorian year does no harm.
    EXPECT_TRUE(LunarOnceLiesOnItsDate(At(2008, 12, 20, 9, 0))); // lies in January 2009
    // The same start makes Window fall back to the stored Gregorian date in LunarRowsPerConsumer.
    EXPECT_FALSE(LunarOnceLiesOnItsDate(At(2008, 1, 10, 9, 0)));
    // Day 30 is accepted or refused by the length of that month in that very year: 4/30 existed in
    // 2008, 3/30 did not.
    EXPECT_TRUE(LunarOnceLiesOnItsDate(At(2008, 4, 30, 9, 0)));
    EXPECT_FALSE(LunarOnceLiesOnItsDate(At(2008, 3, 30, 9, 0)));
}

// For these Gregorian rows the reading only decides whether the day has a reminder. The moment it
// returns is the stored start, which may lie on a much earlier date.
TEST(SeriesRules, DayRemindersKeepTheStoredStart)
{
    // A daily row from 1 March with step 2 still answers on 2 March, because the step is not
    // looked at. The series end is compared by day: an end on 3 March at 12:00 still lets the
    // 18:00 row answer that day, whereas Window drops it. A weekly row starting at 23:59:59 counts
    // on its first day here, which Window does not grant when that is its last day.
    ExpectOccurrences(
        OccurrenceRules::DayReminders,
        {
            {"daily ignores its step",
             WithJump(Gregorian(1, At(2008, 3, 1, 18, 0)), 2),
             {2008, 3, 2},
             {2008, 3, 2},
             {"2008-03-01 18:00:00"}},
            {"weekly on its weekday",
             Gregorian(2, At(2008, 3, 5, 12, 0)),
             {2008, 3, 19},
             {2008, 3, 19},
             {"2008-03-05 12:00:00"}},
            {"weekly on another weekday",
             Gregorian(2, At(2008, 3, 5, 12, 0)),
             {2008, 3, 20},
             {2008, 3, 20},
             {}},
            {"monthly on its day of the month",
             Gregorian(3, At(2008, 1, 31, 10, 0)),
             {2008, 3, 31},
             {2008, 3, 31},
             {"2008-01-31 10:00:00"}},
            {"yearly on 29 February, no leap day",
             Gregorian(4, At(2008, 2, 29, 8, 0)),
             {2009, 3, 1},
             {2009, 3, 1},
             {}},
            {"a series end on the day before its time still counts",
             WithEnd(Gregorian(1, At(2008, 3, 1, 18, 0)), At(2008, 3, 3, 12, 0)),
             {2008, 3, 3},
             {2008, 3, 3},
             {"2008-03-01 18:00:00"}},
            {"series end the day before",
             WithEnd(Gregorian(1, At(2008, 3, 1, 18, 0)), At(2008, 3, 2, 23, 59, 59)),
             {2008, 3, 3},
             {2008, 3, 3},
             {}},
            {"weekly starting at 23:59:59 that day",
             Gregorian(2, At(2008, 3, 31, 23, 59, 59)),
             {2008, 3, 31},
             {2008, 3, 31},
             {"2008-03-31 23:59:59"}},
            {"starts the day after", Gregorian(1, At(2008, 4, 1, 0, 0)), {2008, 3, 31}, {2008, 3, 31}, {}},
            {"single appointment that day",
             Gregorian(0, At(2008, 3, 31, 7, 0)),
             {2008, 3, 31},
             {2008, 3, 31},
             {"2008-03-31 07:00:00"}},
        });
}
