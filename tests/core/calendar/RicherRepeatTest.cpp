// The richer repeats compared with an RFC 5545 expander of its own
// (python3-dateutil's rrule) over five years, as one window and month by
// month as the grid asks for them, and the exception days.
#include "Fixture.h"
#include "core/calendar/SeriesRules.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

using namespace tilvaro;
using namespace tilvaro::test;

namespace {

// Weekday bits counted from Monday and joined with |, so kMon | kThu is 9. The value 32 is passed
// over because no rule here needs Saturday.
constexpr int kMon = 1, kTue = 2, kWed = 4, kThu = 8, kFri = 16, kSun = 64;

// One repeat in neutral form. FieldsOf turns it into the row under test and Expanded writes it out
// for the script, so both sides start from the same values. The name must be unique and free of
// blanks: it is the first word of a line and the key of the results.
struct Rule {
    const char* name;
    int64_t type; // 1 daily ... 4 yearly
    DateTime start;
    int64_t every = 1;
    int weekdays = 0;
    // 0 repeats on the start's day of the month; 2 means the second, 5 the fifth and -1 the last
    // of the start's own weekday in the month.
    int monthWeek = 0;
    // 0 sets no limit. No rule below sets both this and until.
    int64_t count = 0;
    std::optional<DateTime> until;
};

Rule R(const char* name, int64_t type, DateTime start, int64_t every = 1, int weekdays = 0, int monthWeek = 0,
       int64_t count = 0, std::optional<DateTime> until = std::nullopt)
{
    return Rule{name, type, start, every, weekdays, monthWeek, count, until};
}

SeriesFields FieldsOf(const Rule& r)
{
    SeriesFields f;
    f.start = r.start;
    f.type = r.type;
    // A daily row keeps its step in jump, the other types keep theirs in every.
    if (r.type == 1)
        f.jump = r.every;
    else
        f.every = r.every;
    f.weekdays = r.weekdays;
    f.monthWeek = r.monthWeek;
    f.count = r.count;
    f.rang = r.until;
    return f;
}

std::string IsoText(DateTime t)
{
    std::string s = Text(t);
    // Position 10 is the blank between date and time. It must go, because blanks separate the
    // fields of a line for the script.
    s[10] = 'T';
    return s;
}

const std::vector<Rule>& Rules()
{
    // Several rules sit on an edge. 30 September 2027 is 38 weeks after the first Thursday, so the
    // biweekly rule still has one on its until day. The last rule's until equals its final
    // occurrence to the second. Months without a 30th use up no count: 14 from January 2027 end on
    // 30 April 2028. With weeks beginning on Monday, the RFC's default, the biweekly rule starting
    // on Sunday 3 January goes on with the 11th and 17th, not the 4th.
    static const std::vector<Rule> rules = {
        R("biweekly-mon-thu-until", 2, At(2027, 1, 4, 9, 0), 2, kMon | kThu, 0, 0,
          At(2027, 9, 30, 23, 59, 59)),
        R("second-tuesday", 3, At(2027, 1, 12, 18, 30), 1, 0, 2),
        R("last-friday", 3, At(2027, 1, 29, 7, 15), 1, 0, -1),
        R("fifth-monday", 3, At(2027, 3, 29, 12, 0), 1, 0, 5),
        R("second-tuesday-quarterly-count", 3, At(2027, 2, 9, 10, 0), 3, 0, 2, 6),
        R("every-3-days-count", 1, At(2027, 5, 30, 8, 0), 3, 0, 0, 10),
        R("every-2-days-until", 1, At(2027, 2, 27, 6, 0), 2, 0, 0, 0, At(2027, 3, 20, 23, 59, 59)),
        R("bimonthly-31st", 3, At(2027, 1, 31, 9, 0), 2),
        R("monthly-30th-count", 3, At(2027, 1, 30, 9, 0), 1, 0, 0, 14),
        R("every-2-years-29-feb", 4, At(2028, 2, 29, 0, 0), 2),
        R("yearly-count", 4, At(2027, 7, 4, 20, 0), 1, 0, 0, 3),
        R("mon-wed-fri-count", 2, At(2027, 1, 6, 17, 0), 1, kMon | kWed | kFri, 0, 20),
        R("sunday-start-biweekly-mon-sun", 2, At(2027, 1, 3, 11, 0), 2, kMon | kSun),
        R("start-off-the-weekdays", 2, At(2027, 1, 5, 8, 0), 1, kMon | kThu, 0, 5),
        R("every-3-weeks", 2, At(2027, 1, 7, 8, 0), 3),
        R("weekdays-every-4-weeks-until", 2, At(2027, 4, 1, 23, 59, 59), 4, kTue | kThu | kSun, 0, 0,
          At(2029, 4, 1, 23, 59, 59)),
    };
    return rules;
}

// What the expander says, by rule name.
std::map<std::string, std::vector<std::string>> Expanded()
{
    char path[] = "/tmp/tilvaro-rrule-XXXXXX";
    const int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    // Only the unique name is needed; the stream below opens the file again.
    close(fd);
    {
        // The block ends before popen so that the stream is flushed and closed by the time the
        // script reads the file.
        std::ofstream out(path);
        static const char* const kFreq[] = {"", "DAILY", "WEEKLY", "MONTHLY", "YEARLY"};
        for (const Rule& r : Rules())
            out << r.name << ' ' << kFreq[r.type] << ' ' << r.every << ' ' << r.weekdays << ' ' << r.monthWeek
                << ' ' << r.count << ' ' << (r.until ? IsoText(*r.until) : "-") << ' ' << IsoText(r.start)
                << '\n';
    }
    // The script lies beside this file.
    std::string here = __FILE__;
    // Keeps the slash. If the path has none, npos + 1 is 0, the whole text goes and the script is
    // looked for in the working directory.
    here.erase(here.find_last_of('/') + 1);
    const std::string cmd = "/usr/bin/python3 " + here + "rrule_expand.py " + path;
    std::map<std::string, std::vector<std::string>> got;
    FILE* p = popen(cmd.c_str(), "r");
    EXPECT_NE(p, nullptr);
    if (p) {
        char line[256];
        while (std::fgets(line, sizeof line, p)) {
            std::string s(line);
            while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
                s.pop_back();
            // Only the first blank splits the line; the one between date and time stays in the
            // value, which then has the form Text gives.
            const size_t sp = s.find(' ');
            got[s.substr(0, sp)].push_back(s.substr(sp + 1));
        }
        EXPECT_EQ(pclose(p), 0) << "python3 with dateutil (Debian python3-dateutil) is needed";
    }
    std::remove(path);
    return got;
}

TEST(RicherRepeat, MatchesAnRfc5545ExpanderOverFiveYears)
{
    const auto expected = Expanded();
    ASSERT_FALSE(expected.empty());
    for (const Rule& r : Rules()) {
        SCOPED_TRACE(r.name);
        const SeriesFields f = FieldsOf(r);
        // A rule the script left out gives an empty list, which fails below under its name instead
        // of throwing from at().
        const auto want = expected.count(r.name) ? expected.at(r.name) : std::vector<std::string>{};
        EXPECT_FALSE(want.empty());
        // As one window.
        std::vector<std::string> whole;
        for (const DateTime at :
             OccurrencesOf(f, Date{2027, 1, 1}, Date{2031, 12, 31}, OccurrenceRules::Window))
            whole.push_back(Text(at));
        EXPECT_EQ(whole, want);
        // Month by month, as the grid asks: a walk that starts at the window
        // must land on the same days.
        std::vector<std::string> monthly;
        // A count must still run from the series' start: of the ten every 3 days from 30 May 2027,
        // the June window may show only the remaining nine, up to 26 June.
        for (int y = 2027; y <= 2031; ++y)
            for (int m = 1; m <= 12; ++m)
                for (const DateTime at :
                     OccurrencesOf(f, Date{y, m, 1}, Date{y, m, DaysInMonth(y, m)}, OccurrenceRules::Window))
                    monthly.push_back(Text(at));
        EXPECT_EQ(monthly, want);
        // And day by day for the reminder list over the first two months (a
        // plain daily step is read there as every day, as it always was).
        if (!HasRicherRepeat(f))
            continue;
        std::vector<std::string> daily;
        // Each day is a window of its own. Rules that start after February must give nothing on
        // all of these days.
        for (int64_t d = DayNumberOf(Date{2027, 1, 1}); d <= DayNumberOf(Date{2027, 2, 28}); ++d) {
            const Date day = DateOfDayNumber(d);
            for (const DateTime at : OccurrencesOf(f, day, day, OccurrenceRules::DayReminders))
                daily.push_back(Text(at));
        }
        std::vector<std::string> wantEarly;
        // Text in year-month-day order sorts by time, so a plain string comparison cuts the list
        // at the end of February.
        for (const std::string& s : want)
            if (s < "2027-03-01")
                wantEarly.push_back(s);
        EXPECT_EQ(daily, wantEarly);
    }
}

TEST(RicherRepeat, ExceptionDaysLeaveOutThoseOccurrencesOnly)
{
    struct Case {
        const char* name;
        SeriesFields row;
    };
    SeriesFields weekly;
    weekly.type = 2;
    weekly.start = At(2027, 1, 4, 9, 0); // a Monday
    SeriesFields biweekly = weekly;
    biweekly.every = 2;
    biweekly.weekdays = kMon | kThu;
    SeriesFields daily = weekly;
    daily.type = 1;
    // Each case is taken by value because its row gets the exception day below.
    for (Case c : {Case{"plain weekly", weekly}, Case{"every 2 weeks", biweekly}, Case{"daily", daily}}) {
        SCOPED_TRACE(c.name);
        const auto before =
            OccurrencesOf(c.row, Date{2027, 1, 1}, Date{2027, 3, 31}, OccurrenceRules::Window);
        ASSERT_GE(before.size(), 3u);
        // The second occurrence is left out: 11 January for the weekly row, 7 January for the
        // biweekly one and 5 January for the daily one.
        c.row.exceptDays = ParseExceptDays(Text(before[1]).substr(0, 10));
        const auto after = OccurrencesOf(c.row, Date{2027, 1, 1}, Date{2027, 3, 31}, OccurrenceRules::Window);
        std::vector<DateTime> want = before;
        want.erase(want.begin() + 1);
        EXPECT_EQ(after, want);
        // The reminder list of that day has nothing; the next day's is as before.
        const Date skipped = before[1].date();
        EXPECT_TRUE(OccurrencesOf(c.row, skipped, skipped, OccurrenceRules::DayReminders).empty());
        // Only emptiness is checked, since a plain row answers here with its stored start and not
        // with the day asked for.
        EXPECT_FALSE(
            OccurrencesOf(c.row, before[2].date(), before[2].date(), OccurrenceRules::DayReminders).empty());
    }
}

TEST(RicherRepeat, ExceptionDatesReadAndWrittenAsStored)
{
    // Blanks around a date are dropped, an unreadable entry is passed over, a repeated day counts
    // once and the result is in date order.
    const auto days = ParseExceptDays(" 2027-01-11,2027-01-04, bad,2027-01-11 ");
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(ExceptDaysText(days), "2027-01-04,2027-01-11");
    EXPECT_TRUE(ParseExceptDays("").empty());
}

} // namespace
