/*
 * Pins down the month calendar grid: which cell each day falls in, and the exact markup, hint text
 * and spoken text a cell yields. The layout tests turn a month into a table of day numbers and map
 * it both ways, day to cell and cell to day. The text tests drive a grid object in a fixed order:
 * calendars and options first, then begin with the month and today's date, then addPlan for each
 * entry, then the cell readers. Columns run from 0 for Sunday to 6 and day rows from 1 to 6, with
 * row 0 as the header. Most markup is compared as exact strings, so a change in spacing or letter
 * case fails here.
 */
#include "core/calendar/MonthGrid.h"

#include <gtest/gtest.h>

using namespace tilvaro;

namespace {

DateTime At(int y, int m, int d, int h = 0, int mi = 0)
{
    // The result of make is dereferenced without a check, so the arguments have to form a real
    // date and time.
    return *DateTime::make(y, m, d, h, mi);
}

// Leaves End unset; a test that needs a time range assigns End to the returned plan before adding
// it.
TPlanData Plan(const std::string& key, const std::string& cal, DateTime start, const std::string& subject,
               bool allDay = false, bool alarm = false)
{
    TPlanData p;
    p.Key = key;
    p.CalKey = cal;
    p.Start = start;
    p.Subject = subject;
    p.AllDay = allDay;
    p.Alarm = alarm;
    return p;
}

// Opening tags only, so each expectation appends the day number and the closing tag itself. The
// two colour names differ in their capitals, and the comparisons are case-sensitive.
const std::string kRed = "<font face=\"Tahoma\" size=\"9\" color=\"clred\">";
const std::string kBlack = "<font face=\"Tahoma\" size=\"9\" color=\"clBlack\">";

} // namespace

TEST(MonthLayout, PlacesTheMonthFromItsFirstWeekday)
{
    struct Case {
        // Any day of the month will do: the May 2005 cases pass the 10th and still expect the 1st
        // at column 0, row 1.
        Date month;
        int day;
        GridCell cell;
    };
    // With the 1st in column c, day d sits at offset c + d - 1: the column is the remainder by 7
    // and the row is the quotient plus 1. For 31 August 2020 that is 6 + 30 = 36, giving column 1,
    // row 6.
    const Case cases[] = {
        // May 2005 begins on a Sunday.
        {{2005, 5, 10}, 1, {0, 1}},
        {{2005, 5, 10}, 31, {2, 5}},
        // February 2009 begins on a Sunday and has 28 days: rows 1-4 exactly.
        {{2009, 2, 1}, 1, {0, 1}},
        {{2009, 2, 1}, 28, {6, 4}},
        // August 2020 begins on a Saturday and needs all six rows.
        {{2020, 8, 1}, 1, {6, 1}},
        {{2020, 8, 1}, 31, {1, 6}},
        // A leap February.
        {{2024, 2, 1}, 29, {4, 5}},
        // A day the month does not have is in no cell.
        {{2009, 2, 1}, 30, {0, 0}},
        {{2009, 2, 1}, 0, {0, 0}},
    };
    for (const auto& c : cases) {
        const MonthLayout layout = BuildMonthLayout(c.month);
        EXPECT_EQ(DayToCell(layout, c.day), c.cell)
            << c.month.year << "-" << c.month.month << " day " << c.day;
        // Row 0 stands for "no cell", so the way back from cell to day is checked just for days
        // the month has.
        if (c.cell.row != 0) {
            EXPECT_EQ(DayOfCell(layout, c.cell.col, c.cell.row), c.day);
        }
    }
}

TEST(MonthLayout, EmptyRowsHoldNoDay)
{
    // Offset 30 puts 31 May 2005 in row 5, which leaves the whole of row 6 empty.
    const MonthLayout may = BuildMonthLayout({2005, 5, 1});
    for (int col = 0; col < 7; ++col)
        EXPECT_EQ(DayOfCell(may, col, 6), 0);
    const MonthLayout feb = BuildMonthLayout({2009, 2, 1});
    for (int row = 5; row <= 6; ++row)
        for (int col = 0; col < 7; ++col)
            EXPECT_EQ(DayOfCell(feb, col, row), 0);
    // The header row never holds a day.
    for (int col = 0; col < 7; ++col)
        EXPECT_EQ(DayOfCell(feb, col, 0), 0);
    // Every day appears exactly once, in order.
    const MonthLayout aug = BuildMonthLayout({2020, 8, 1});
    int expected = 1;
    for (int v : aug) {
        if (v != 0) {
            // The macro evaluates its arguments once, so expected advances by one for each day
            // found.
            EXPECT_EQ(v, expected++);
        }
    }
    // Ending at 32 proves that all 31 days were seen; the loop alone would also pass if the last
    // days were missing.
    EXPECT_EQ(expected, 32);
}

TEST(MonthLayout, LastShownDateIs29December2049)
{
    // The limit is an instant, not a whole day: midnight on the 29th is still shown, one minute
    // later is not.
    EXPECT_TRUE(MonthGridShows(At(2049, 12, 29)));
    EXPECT_FALSE(MonthGridShows(At(2049, 12, 29, 0, 1)));
    EXPECT_FALSE(MonthGridShows(At(2049, 12, 30)));
    EXPECT_FALSE(MonthGridShows(At(2050, 1, 1)));
    EXPECT_TRUE(MonthGridShows(At(1901, 1, 1)));
}

TEST(MonthGridText, DayCellsAreRedOnWeekendsAndTodayIsLightBlue)
{
    MonthGridText grid;
    grid.begin({2005, 5, 1}, {2005, 5, 3});
    EXPECT_EQ(grid.cellText(0, 1), kRed + "1</font>");   // Sunday
    EXPECT_EQ(grid.cellText(1, 1), kBlack + "2</font>"); // Monday
    EXPECT_EQ(grid.cellText(6, 1), kRed + "7</font>");   // Saturday
    // Today's background wraps the whole cell content, and the number inside keeps its weekday
    // colour.
    EXPECT_EQ(grid.cellText(2, 1), "<BODY bgcolor=\"#ECF3FB\">" + kBlack + "3</font></BODY>");
    EXPECT_EQ(grid.cellText(3, 5), ""); // after the 31st
    EXPECT_EQ(grid.cellText(0, 6), "");
    // Today in another month marks nothing.
    grid.begin({2005, 6, 1}, {2005, 5, 3});
    // June has a 3rd as well, so comparing the day number without the month would wrongly mark a
    // cell here.
    for (int row = 1; row <= 6; ++row)
        for (int col = 0; col < 7; ++col)
            EXPECT_EQ(grid.cellText(col, row).find("BODY"), std::string::npos);
}

// Lunar 1/1 was 17 February 2026 (a Tuesday), after 腊月廿九 on the 16th.
TEST(MonthGridText, LunarDaysBesideTheNumbersWhenWanted)
{
    MonthGridText grid;
    grid.begin({2026, 2, 1}, {2000, 1, 1});
    // Without any options set, the lunar text is left out.
    EXPECT_EQ(grid.cellText(2, 3), kBlack + "17</font>");
    grid.setOptions({.wantLunar = true});
    grid.begin({2026, 2, 1}, {2026, 2, 18});
    const std::string lunar = "<font face=\"Tahoma\" size=\"8\" color=\"#808080\"> ";
    EXPECT_EQ(grid.cellText(1, 3), kBlack + "16</font>" + lunar + "廿九</font>");
    // The first day of a lunar month names the month.
    EXPECT_EQ(grid.cellText(2, 3), kBlack + "17</font>" + lunar + "正月</font>");
    // For today, the closing BODY tag comes after the lunar text, so both parts lie on the
    // coloured background.
    EXPECT_EQ(grid.cellText(3, 3),
              "<BODY bgcolor=\"#ECF3FB\">" + kBlack + "18</font>" + lunar + "初二</font></BODY>");
    EXPECT_EQ(grid.cellText(0, 1), kRed + "1</font>" + lunar + "十四</font>");
}

TEST(MonthGridText, HeaderNamesTheWeekdays)
{
    EXPECT_EQ(WeekdayHeaderMarkup(0),
              "<p align=\"center\"><font face=\"Tahoma\" size=\"10\" color=\"clBlack\">Sunday</font></p>");
    EXPECT_NE(WeekdayHeaderMarkup(3).find(">Wednesday<"), std::string::npos);
    EXPECT_NE(WeekdayHeaderMarkup(6).find(">Saturday<"), std::string::npos);
}

TEST(MonthGridText, EntriesCarryLinkIconsColourAndComment)
{
    MonthGridText grid;
    grid.setCalendars({{"{A}", "#FF0000"}, {"{B}", "#00FF00"}});
    grid.begin({2005, 5, 1}, {2000, 1, 1});
    grid.addPlan(Plan("{K1}", "{B}", At(2005, 5, 2, 9, 5), "Dentist", false, true));
    grid.addPlan(Plan("{K2}", "{A}", At(2005, 5, 2, 0, 0), "Holiday", true, false));

    // Entries keep the order they were added in, not time order: 9:05 stays ahead of the all-day
    // entry. The first icon is the calendar's position in the list, so {B} gets idx:1 and {A}
    // idx:0, and idx:2 follows for the entry with an alarm.
    EXPECT_EQ(grid.cellText(1, 1), kBlack + "2</font>" +
                                       "<a href=\"key:{K1}\" ><IMG src=\"idx:1\"><IMG src=\"idx:2\">"
                                       "<FONT face=\"Tahoma\" size=\"9\" color=\"#00FF00\">Dentist</a><BR>"
                                       "<a href=\"key:{K2}\" ><IMG src=\"idx:0\">"
                                       "<FONT face=\"Tahoma\" size=\"9\" color=\"#FF0000\">Holiday</a><BR>");
    // Each entry starts with a dot and a carriage return separates them. Times are absent because
    // wantTime is not set.
    EXPECT_EQ(grid.cellComment(1, 1), ".Dentist\r.Holiday");
    EXPECT_EQ(grid.cellComment(2, 1), "");
}

TEST(MonthGridText, OptionsForTimeAndIcons)
{
    MonthGridText grid;
    grid.setCalendars({{"{A}", "#0000FF"}});
    grid.setOptions({.wantIcon = false, .wantTime = true});
    grid.begin({2005, 5, 1}, {2000, 1, 1});
    grid.addPlan(Plan("{K1}", "{A}", At(2005, 5, 9, 9, 5), "Timed", false, true));
    // All-day with an alarm: turning icons off must drop the alarm icon too, and turning times on
    // must not print 0:00.
    grid.addPlan(Plan("{K2}", "{A}", At(2005, 5, 9, 0, 0), "AllDay", true, true));
    grid.addPlan(Plan("{K3}", "{A}", At(2005, 5, 9, 14, 30), "Late"));
    const std::string& text = grid.cellText(1, 2);
    EXPECT_EQ(text.find("<IMG"), std::string::npos);
    EXPECT_NE(text.find(">9:05 Timed</a>"), std::string::npos);
    EXPECT_NE(text.find(">AllDay</a>"), std::string::npos);
    EXPECT_NE(text.find(">14:30 Late</a>"), std::string::npos);
    // Hours are not padded but minutes are, and the hint follows wantTime just as the cell does.
    EXPECT_EQ(grid.cellComment(1, 2), ".9:05 Timed\r.AllDay\r.14:30 Late");
}

// An entry with an end shows its time range where times are shown.
TEST(MonthGridText, TimedEntriesWithAnEndShowTheRange)
{
    MonthGridText grid;
    grid.setCalendars({{"{A}", "#0000FF"}});
    grid.setOptions({.wantIcon = false, .wantTime = true});
    grid.begin({2005, 5, 1}, {2000, 1, 1});
    TPlanData meeting = Plan("{K1}", "{A}", At(2005, 5, 9, 9, 0), "Meeting", false, true);
    meeting.End = At(2005, 5, 9, 10, 30);
    grid.addPlan(meeting);
    TPlanData night = Plan("{K2}", "{A}", At(2005, 5, 9, 23, 0), "Night train");
    // An end on the next day adds no date to the range, which reads 23:00-6:15.
    night.End = At(2005, 5, 10, 6, 15);
    grid.addPlan(night);
    TPlanData allDay = Plan("{K3}", "{A}", At(2005, 5, 9, 0, 0), "Fair", true);
    // An all-day entry shows no range even when it has an end.
    allDay.End = At(2005, 5, 11, 0, 0);
    grid.addPlan(allDay);
    EXPECT_EQ(grid.cellComment(1, 2), ".9:00-10:30 Meeting\r.23:00-6:15 Night train\r.Fair");
    // Speech pads the hour and says "to" where the hint has a hyphen.
    EXPECT_NE(grid.cellSpeech(1, 2).find("09:00 to 10:30 Meeting"), std::string::npos)
        << grid.cellSpeech(1, 2);
}

TEST(MonthGridText, CalendarMissingFromTheListGetsFirstIconAndBlack)
{
    MonthGridText grid;
    grid.setCalendars({{"{A}", "#FF0000"}, {"{B}", "#00FF00"}});
    grid.begin({2005, 5, 1}, {2000, 1, 1});
    grid.addPlan(Plan("{K}", "{GONE}", At(2005, 5, 4, 8), "Orphan", false, true));
    // The missing calendar falls back to idx:0, the same icon as {A}, but takes black and not
    // {A}'s colour. The alarm icon is unaffected.
    EXPECT_NE(grid.cellText(3, 1).find("<IMG src=\"idx:0\"><IMG src=\"idx:2\">"
                                       "<FONT face=\"Tahoma\" size=\"9\" color=\"#000000\">Orphan"),
              std::string::npos);
}

TEST(MonthGridText, SubjectsCannotBreakTheMarkup)
{
    MonthGridText grid;
    grid.setCalendars({{"{A}", "clBlack"}});
    grid.begin({2005, 5, 1}, {2000, 1, 1});
    // Both strings carry markup characters. The key goes inside a quoted attribute, so its quote
    // must be escaped as well, or the link would end early.
    grid.addPlan(Plan("{K\"><b>}", "{A}", At(2005, 5, 4, 8), "a<b & c>d</a><BR>"));
    const std::string& text = grid.cellText(3, 1);
    EXPECT_NE(text.find(">a&lt;b &amp; c&gt;d&lt;/a&gt;&lt;BR&gt;</a><BR>"), std::string::npos) << text;
    EXPECT_NE(text.find("href=\"key:{K&quot;&gt;&lt;b&gt;}\""), std::string::npos) << text;
    // The comment is the hint's plain text: as typed.
    EXPECT_EQ(grid.cellComment(3, 1), ".a<b & c>d</a><BR>");
}

TEST(MonthGridText, OccurrencesOutsideTheMonthAreIgnoredAndBeginClears)
{
    MonthGridText grid;
    grid.setCalendars({{"{A}", "#FF0000"}});
    grid.begin({2009, 2, 1}, {2000, 1, 1});
    grid.addPlan(Plan("{K}", "{A}", At(2009, 3, 1, 8), "March"));
    // Same month number but another year, so a filter on the month alone would let it into 1
    // February 2009.
    grid.addPlan(Plan("{K}", "{A}", At(2008, 2, 1, 8), "Last year"));
    for (int row = 1; row <= 6; ++row)
        for (int col = 0; col < 7; ++col)
            EXPECT_EQ(grid.cellText(col, row).find("<a"), std::string::npos);
    grid.addPlan(Plan("{K}", "{A}", At(2009, 2, 28, 8), "Feb"));
    EXPECT_EQ(grid.cellComment(6, 4), ".Feb");
    // Starting the same month again drops the entries but fills in the day numbers anew.
    grid.begin({2009, 2, 1}, {2000, 1, 1});
    EXPECT_EQ(grid.cellComment(6, 4), "");
    EXPECT_EQ(grid.cellText(6, 4), kRed + "28</font>");
}

// A screen reader reads the cell, not its markup: the date, then the entries
// with their times, whatever the cell shows of them.
TEST(MonthGridText, CellSpeechIsPlainTextOfTheDateAndEntries)
{
    MonthGridText grid;
    grid.setCalendars({{"{A}", "#FF0000"}});
    // Times are switched off for the cell, yet the spoken text below still has them.
    grid.setOptions({.wantIcon = true, .wantTime = false});
    grid.begin({2027, 1, 1}, {2027, 1, 4});
    grid.addPlan(Plan("{K1}", "{A}", At(2027, 1, 4, 9, 30), "Dentist", false, true));
    grid.addPlan(Plan("{K2}", "{A}", At(2027, 1, 4, 14, 0), "Call Bob"));
    grid.addPlan(Plan("{K3}", "{A}", At(2027, 1, 5), "Holiday", true));
    grid.addPlan(Plan("{K4}", "{A}", At(2027, 1, 6, 8), "a<b & c>d</a>"));

    struct Case {
        int day;
        std::string spoken;
    };
    const Case cases[] = {
        {4, "Monday, January 4, 2027: 09:30 Dentist; 14:00 Call Bob"},
        {5, "Tuesday, January 5, 2027: Holiday"},
        {6, "Wednesday, January 6, 2027: 08:00 a<b & c>d</a>"},
        {7, "Thursday, January 7, 2027"},
    };
    for (const Case& c : cases) {
        // The cell is looked up through the grid's own layout, so the cases need to name just the
        // day.
        const GridCell cell = DayToCell(grid.layout(), c.day);
        EXPECT_EQ(grid.cellSpeech(cell.col, cell.row), c.spoken) << c.day;
    }
    EXPECT_EQ(grid.cellSpeech(0, 1), ""); // 27 December 2026: no day of this month
    EXPECT_EQ(grid.cellSpeech(0, 0), "");
    grid.begin({2027, 1, 1}, {2027, 1, 4});
    const GridCell fourth = DayToCell(grid.layout(), 4);
    // After begin the date is still spoken, without the colon that introduces entries.
    EXPECT_EQ(grid.cellSpeech(fourth.col, fourth.row), "Monday, January 4, 2027");
}
