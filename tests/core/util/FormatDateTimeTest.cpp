#include "core/util/FormatDateTime.h"

#include <gtest/gtest.h>

using tilvaro::DateTime;
using tilvaro::FormatDateTime;

namespace {

DateTime at(int y, int m, int d, int h = 0, int n = 0, int s = 0)
{
    return *DateTime::make(y, m, d, h, n, s);
}

// A Saturday afternoon, a Sunday morning, a Thursday midnight, a Saturday noon.
const DateTime kSatAfternoon = at(2008, 3, 15, 14, 5, 9);
const DateTime kSunMorning = at(2008, 1, 6, 9, 7, 3);
const DateTime kThuMidnight = at(2008, 12, 25);
const DateTime kSatNoon = at(2009, 7, 4, 12, 30);

struct Case {
    const char* format;
    DateTime when;
    const char* expected;
};

void expectAll(const std::vector<Case>& cases)
{
    for (const Case& c : cases)
        EXPECT_EQ(FormatDateTime(c.format, c.when), c.expected) << "format \"" << c.format << "\"";
}

} // namespace

// Every format the program's windows, hints and exports write dates with.
TEST(FormatDateTime, FormatsTheProgramUses)
{
    expectAll({
        {"dddd,mmmm d,yyyy HH:nn ", kSatAfternoon, "Saturday,March 15,2008 14:05 "},
        {"dddd,mmmm d,yyyy ", kSatAfternoon, "Saturday,March 15,2008 "},
        {"dddd,mmmm d,yyyy", kSunMorning, "Sunday,January 6,2008"},
        {"dddd,mmmm dd,yyyy", kSunMorning, "Sunday,January 06,2008"},
        {"dddd,mmmm dd,yyyy ", kSatAfternoon, "Saturday,March 15,2008 "},
        {" dddd,mmmm d,yyyy ]", kThuMidnight, " Thursday,December 25,2008 ]"},
        {"dddd,mmmm d,yyyy HH:mm", kSunMorning, "Sunday,January 6,2008 09:07"},
        {"dddd, mmmm d, yyyy  HH:nn:ss", kSunMorning, "Sunday, January 6, 2008  09:07:03"},
        {"mmmm dd,yyyy HH:mm", kSatAfternoon, "March 15,2008 14:05"},
        {"ddd,MMMM dd,yyyy", kSatAfternoon, "Sat,March 15,2008"},
        {"mmmm,yyyy\t", kSatAfternoon, "March,2008\t"},
        {"yyyy-mm-dd", kSunMorning, "2008-01-06"},
        {"yyyy-mm-dd hh:nn:ss", kSunMorning, "2008-01-06 09:07:03"},
        {"yyyy-mm-dd hh:nn:ss", kThuMidnight, "2008-12-25 00:00:00"},
        {"yyyy-mm-dd hh:nn", kSatAfternoon, "2008-03-15 14:05"},
        {"yyyy-mm-dd hh:nn (ddd)", kSatAfternoon, "2008-03-15 14:05 (Sat)"},
        {"yyyy-mm-dd hh:nn (dddd)", kThuMidnight, "2008-12-25 00:00 (Thursday)"},
        {"yyyy-mm-dd hh:nn (dddd) ", kSunMorning, "2008-01-06 09:07 (Sunday) "},
        {"yyyy-mm-dd (dddd)", kThuMidnight, "2008-12-25 (Thursday)"},
        {"yyyy-M-d", kSunMorning, "2008-1-6"},
        {"yyyy-M-d (dddd)", kSunMorning, "2008-1-6 (Sunday)"},
        {"yyyy-M-d (dddd)", kSatAfternoon, "2008-3-15 (Saturday)"},
        {"yyyy-M-dd (ddd)", kSunMorning, "2008-1-06 (Sun)"},
        {"yymmdd", kSatAfternoon, "080315"},
        {"yymmdd", kSunMorning, "080106"},
        {"mm-dd-yy", kSunMorning, "01-06-08"},
        {"h:nn ", kSunMorning, "9:07 "},
        {"h:nn ", kSatAfternoon, "14:05 "},
        {"h:nn", kThuMidnight, "0:00"},
        {"H:nn", kSatAfternoon, "14:05"},
        {"H:nn", kSunMorning, "9:07"},
        {"[H:nn]", kSatNoon, "[12:30]"},
        {"HH:mm", kSunMorning, "09:07"},
        {"hh:nn:ss", kSatAfternoon, "14:05:09"},
        // Multi-byte characters are copied as they stand.
        {"yyyy年M月dd日 ddd", kSatAfternoon, "2008年3月15日 Sat"},
        // "/" is the program's date separator, "-".
        {"mm/dd/yyyy", kSatAfternoon, "03-15-2008"},
        {"M/d/yy", kSunMorning, "1-6-08"},
        {"M/d/yy (dddd)", kSatAfternoon, "3-15-08 (Saturday)"},
    });
}

TEST(FormatDateTime, SpecifierRules)
{
    expectAll({
        // Letters in any case; a run counts only while the very character repeats.
        {"DDDD MMM YYYY", kSatAfternoon, "Saturday Mar 2008"},
        {"Dd", kSatAfternoon, "1515"},
        {"d m y", kSunMorning, "6 1 08"},
        {"yyy", kSunMorning, "2008"},
        {"yy", at(2000, 5, 1), "00"},
        {"yyyy", at(987, 5, 1), "0987"},
        // m right after an hour is minutes, even across separators and quotes;
        // before any hour, or after another letter, it is the month.
        {"h m", kSunMorning, "9 7"},
        {"h:m:s", kSunMorning, "9:7:3"},
        {"hh 'h' mm", kSunMorning, "09 h 07"},
        {"hh mmmm", kSatAfternoon, "14 05"},
        {"mm hh", kSatAfternoon, "03 14"},
        {"hh:nn mm", kSatAfternoon, "14:05 03"},
        {"nnn sss", kSatAfternoon, "05 09"},
        {"hhh", kSunMorning, "09"},
        // The 12-hour clock when an am/pm specifier follows the hour.
        {"h:nn am/pm", kSatAfternoon, "2:05 pm"},
        {"h:nn am/pm", kSunMorning, "9:07 am"},
        {"h:nn am/pm", kThuMidnight, "12:00 am"},
        {"h:nn am/pm", kSatNoon, "12:30 pm"},
        {"hh:nn AM/PM", kSatAfternoon, "02:05 PM"},
        {"hh:nn Am/pM", kSunMorning, "09:07 Am"},
        {"h a/p", kSatAfternoon, "2 p"},
        {"H:NN A/P", kSunMorning, "9:07 A"},
        {"h:nn ampm", kSatAfternoon, "2:05 PM"},
        {"h:nn ampm", at(2008, 1, 1, 23, 59), "11:59 PM"},
        {"h ampm", at(2008, 1, 1, 1), "1 AM"},
        // A quoted am/pm or a lone "a" is no specifier: 24-hour clock.
        {"h:nn 'am/pm'", kSatAfternoon, "14:05 am/pm"},
        {"h:nn a", kSatAfternoon, "14:05 a"},
        // Another hour specifier before the am/pm leaves the first one at 24 hours.
        {"h h am/pm", kSatAfternoon, "14 2 pm"},
        // Day names through "aaa" and "aaaa".
        {"aaa aaaa", kSunMorning, "Sun Sunday"},
        // Quoted literals, either quote, unclosed to the end.
        {"'Today is' dddd", kSatAfternoon, "Today is Saturday"},
        {"\"dd\" dd", kSatAfternoon, "dd 15"},
        {"hh 'o''clock'", kSatAfternoon, "14 oclock"},
        {"'yyyy", kSatAfternoon, "yyyy"},
        // Formats of the settings.
        {"ddddd", kSatAfternoon, "2008-03-15"},
        {"dddddd", kSatAfternoon, "Saturday, March 15, 2008"},
        {"c", kSatAfternoon, "2008-03-15 14:05:09"},
        {"c", kThuMidnight, "2008-12-25"},
        {"t", kSatAfternoon, "14:05"},
        {"tt", kSatAfternoon, "14:05:09"},
        // Milliseconds are always zero; other characters are copied.
        {"ss.zzz z", kSatAfternoon, "09.000 0"},
        {"x%&!#", kSatAfternoon, "x%&!#"},
        {"", kSatAfternoon, ""},
    });
}

TEST(FormatDateTime, EveryDayAndMonthName)
{
    const char* days[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    for (int i = 0; i < 7; ++i) {
        const DateTime d = kSunMorning.addDays(i);
        EXPECT_EQ(FormatDateTime("dddd", d), days[i]);
        EXPECT_EQ(FormatDateTime("ddd", d), std::string(days[i]).substr(0, 3));
    }
    const char* months[] = {"January", "February", "March",     "April",   "May",      "June",
                            "July",    "August",   "September", "October", "November", "December"};
    for (int m = 1; m <= 12; ++m) {
        const DateTime d = at(2010, m, 28);
        EXPECT_EQ(FormatDateTime("mmmm", d), months[m - 1]);
        EXPECT_EQ(FormatDateTime("mmm", d), std::string(months[m - 1]).substr(0, 3));
        EXPECT_EQ(FormatDateTime("m", d), std::to_string(m));
    }
}

TEST(FormatDateTime, SeparatorsAndNestedFormatsComeFromTheSettings)
{
    tilvaro::FormatSettings us;
    us.dateSeparator = "/";
    us.timeSeparator = ".";
    us.shortDateFormat = "m/d/yyyy";
    EXPECT_EQ(FormatDateTime("mm/dd/yyyy hh:nn", kSatAfternoon, us), "03/15/2008 14.05");
    EXPECT_EQ(FormatDateTime("c", kSunMorning, us), "1/6/2008 09.07.03");

    // A settings format that names itself stops after one level instead of
    // recursing without end.
    tilvaro::FormatSettings loop;
    loop.shortDateFormat = "ddddd|d";
    EXPECT_EQ(FormatDateTime("ddddd", kSatAfternoon, loop), "|15");
}

TEST(FormatDateTime, DateTimeToStrLeavesOutMidnight)
{
    EXPECT_EQ(tilvaro::DateTimeToStr(kSatAfternoon), "2008-03-15 14:05:09");
    EXPECT_EQ(tilvaro::DateTimeToStr(kThuMidnight), "2008-12-25");
    EXPECT_EQ(tilvaro::DateTimeToStr(at(2008, 12, 25, 0, 0, 1)), "2008-12-25 00:00:01");
    EXPECT_EQ(tilvaro::DateToStr(kSatAfternoon), "2008-03-15");
    EXPECT_EQ(tilvaro::TimeToStr(kSunMorning), "09:07:03");
}
