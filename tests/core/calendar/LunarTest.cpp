#include "core/calendar/Lunar.h"

#include "core/calendar/SeriesRules.h"

#include <gtest/gtest.h>
#include <set>

using namespace tilvaro;

namespace {

DateTime At(int y, int m, int d, int h = 0, int n = 0, int s = 0)
{
    return *DateTime::make(y, m, d, h, n, s);
}

struct LunarCase {
    Date date;
    int packed;
    const char* text;
    const char* year;
};

} // namespace

TEST(Lunar, KnownDays)
{
    const LunarCase cases[] = {
        {{2008, 2, 7}, 101, "正月初一", "戊子鼠"},
        {{2008, 2, 6}, 1230, "腊月三十", "丁亥猪"},
        {{2008, 1, 20}, 1213, "腊月十三", "丁亥猪"},
        {{2008, 11, 15}, 1018, "十月十八", "戊子鼠"},
        {{2020, 5, 23}, -401, "闰四初一", "庚子鼠"},
        {{2020, 6, 21}, 501, "五月初一", "庚子鼠"},
        {{2023, 3, 22}, -201, "闰二初一", "癸卯兔"},
        {{2033, 12, 22}, -1101, "闰冬初一", "癸丑牛"},
        // The leap eleventh month still runs on 1 January 2034: the flag comes
        // from the previous year's last day.
        {{2034, 1, 1}, -1111, "闰冬十一", "癸丑牛"},
        {{1901, 1, 1}, 1111, "冬月十一", "庚子鼠"},
        {{1901, 2, 19}, 101, "正月初一", "辛丑牛"},
        {{2050, 12, 31}, 1118, "冬月十八", "庚午马"},
        {{1984, 2, 2}, 101, "正月初一", "甲子鼠"},
        {{2008, 9, 14}, 815, "八月十五", "戊子鼠"},
        // The two months where the table once disagreed with the astronomical
        // calendar, and their neighbours, which it always had right.
        {{1989, 7, 31}, 629, "六月廿九", "己巳蛇"},
        {{1989, 8, 1}, 630, "六月三十", "己巳蛇"},
        {{1989, 8, 2}, 701, "七月初一", "己巳蛇"},
        {{1989, 8, 30}, 729, "七月廿九", "己巳蛇"},
        {{1989, 8, 31}, 801, "八月初一", "己巳蛇"},
        {{2013, 6, 7}, 429, "四月廿九", "癸巳蛇"},
        {{2013, 6, 8}, 501, "五月初一", "癸巳蛇"},
        {{2013, 7, 7}, 530, "五月三十", "癸巳蛇"},
        {{2013, 7, 8}, 601, "六月初一", "癸巳蛇"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.date.year << "-" << c.date.month << "-" << c.date.day);
        EXPECT_EQ(PackLunarDate(LunarDateOf(c.date)), c.packed);
        EXPECT_EQ(LunarDateText(c.date), c.text);
        EXPECT_EQ(LunarYearName(c.date), c.year);
        EXPECT_EQ(LunarMonthText(c.date) + LunarDayText(c.date), c.text);
    }
}

// Festivals in the two mended months, as a lunar yearly appointment finds
// them: the Dragon Boat festival (5th day of the 5th month) of 2013 and the
// Qixi (7th of the 7th) and Ghost (15th of the 7th) festivals of 1989.
TEST(Lunar, FestivalsOfTheMendedMonths)
{
    const struct {
        int month, day;
        Date expected;
    } cases[] = {
        {5, 5, {2013, 6, 12}},
        {7, 7, {1989, 8, 8}},
        {7, 15, {1989, 8, 16}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.month << "-" << c.day);
        SeriesFields festival;
        festival.style = kLunarDated;
        festival.type = 4;
        festival.start = At(2000, c.month, c.day);
        const Date yearStart{c.expected.year, 1, 1};
        const Date yearEnd{c.expected.year, 12, 31};
        EXPECT_EQ(OccurrencesOf(festival, yearStart, yearEnd, OccurrenceRules::Window),
                  std::vector<DateTime>{DateTime::fromDate(c.expected)});
    }
}

TEST(Lunar, LeapMonthOfALunarYearAndNames)
{
    EXPECT_EQ(LunarLeapMonthOf(2020), 4);
    EXPECT_EQ(LunarLeapMonthOf(2023), 2);
    EXPECT_EQ(LunarLeapMonthOf(2025), 6);
    // Its leap eleventh month runs into January 2034, of the same lunar year.
    EXPECT_EQ(LunarLeapMonthOf(2033), 11);
    EXPECT_EQ(LunarLeapMonthOf(2034), std::nullopt);
    EXPECT_EQ(LunarLeapMonthOf(2026), std::nullopt);
    EXPECT_EQ(LunarLeapMonthOf(1900), std::nullopt);
    EXPECT_EQ(LunarMonthName(11), "冬");
    EXPECT_EQ(LunarDayName(30), "三十");
    EXPECT_EQ(LunarDayName(31), "");
}

TEST(Lunar, OutsideTheTableNothing)
{
    for (const Date d :
         {Date{1900, 1, 1}, Date{1900, 12, 31}, Date{2051, 1, 1}, Date{1, 1, 1}, Date{9999, 12, 31}}) {
        EXPECT_FALSE(LunarDateOf(d).has_value());
        EXPECT_EQ(PackLunarDate(LunarDateOf(d)), 0);
        EXPECT_EQ(LunarMonthText(d), "");
        EXPECT_EQ(LunarDayText(d), "");
        EXPECT_EQ(LunarDateText(d), "");
        EXPECT_EQ(LunarYearName(d), "");
        EXPECT_EQ(LunarStyleText(d), "");
        EXPECT_FALSE(LunarYearNumber(d).has_value());
    }
    const DateTime late = At(2051, 3, 5, 8, 30);
    EXPECT_EQ(LunarSearch(late), late);
}

// Every day of the table's years: the day advances by one within a month, a
// new month starts at 1 after 29 or 30 days, months follow in order with the
// leap month after its namesake, and the lunar new year falls between 21
// January and 20 February.
TEST(Lunar, EveryDayOfTheTableIsConsistent)
{
    auto prev = LunarDateOf(Date{1901, 1, 1});
    ASSERT_TRUE(prev);
    const int64_t first = DayNumberOf(Date{1901, 1, 2});
    const int64_t last = DayNumberOf(Date{2050, 12, 31});
    int newYears = 0;
    int leapMonths = 0;
    for (int64_t n = first; n <= last; ++n) {
        const Date d = DateOfDayNumber(n);
        const auto cur = LunarDateOf(d);
        ASSERT_TRUE(cur) << d.year << "-" << d.month << "-" << d.day;
        if (cur->day == prev->day + 1) {
            ASSERT_EQ(cur->month, prev->month);
            ASSERT_EQ(cur->leap, prev->leap);
        } else {
            ASSERT_EQ(cur->day, 1) << d.year << "-" << d.month << "-" << d.day;
            ASSERT_TRUE(prev->day == 29 || prev->day == 30);
            if (cur->leap) {
                ASSERT_FALSE(prev->leap);
                ASSERT_EQ(cur->month, prev->month);
                ++leapMonths;
            } else {
                ASSERT_EQ(cur->month, prev->month % 12 + 1) << d.year << "-" << d.month << "-" << d.day;
            }
            if (cur->month == 1 && !cur->leap) {
                ++newYears;
                ASSERT_TRUE((d.month == 1 && d.day >= 21) || (d.month == 2 && d.day <= 20));
            }
        }
        prev = cur;
    }
    EXPECT_EQ(newYears, 150);
    EXPECT_EQ(leapMonths, 55);
}

TEST(Lunar, YearNamesCycleAndTurnAtNewYear)
{
    // 2008-02-06 is the last day of 丁亥, the next day starts 戊子.
    EXPECT_EQ(LunarYearName(Date{2008, 2, 6}), "丁亥猪");
    EXPECT_EQ(LunarYearName(Date{2008, 2, 7}), "戊子鼠");
    // Twelve branches and ten stems: sixty years apart the names repeat.
    EXPECT_EQ(LunarYearName(Date{1924, 6, 1}), LunarYearName(Date{1984, 6, 1}));
    EXPECT_NE(LunarYearName(Date{1924, 6, 1}), LunarYearName(Date{1925, 6, 1}));
    std::set<std::string> names;
    for (int y = 1901; y < 1961; ++y)
        names.insert(LunarYearName(Date{y, 6, 1}));
    EXPECT_EQ(names.size(), 60u);
}

TEST(Lunar, StyleText)
{
    EXPECT_EQ(LunarStyleText(Date{2008, 8, 15}), "八月十五");
    EXPECT_EQ(LunarStyleText(Date{2008, 1, 1}), "正月初一");
    EXPECT_EQ(LunarStyleText(Date{2008, 12, 31}), "腊月三十一");
    EXPECT_EQ(LunarStyleText(Date{2008, 11, 30}), "冬月三十");
}

TEST(Lunar, Search)
{
    struct Case {
        DateTime from;
        DateTime found;
    };
    const Case cases[] = {
        {At(2008, 8, 15), At(2008, 9, 14)},
        // The time of day is kept.
        {At(2008, 8, 15, 19, 0, 5), At(2008, 9, 14, 19, 0, 5)},
        // Day 31 never matches: the argument comes back.
        {At(2008, 8, 31), At(2008, 8, 31)},
        {At(2008, 9, 14), At(2008, 10, 12)},
        {At(2020, 4, 1, 9, 30), At(2020, 4, 23, 9, 30)},
        {At(2020, 4, 24), At(2020, 5, 16)},
        // The search runs across the end of the table without reading past it.
        {At(2050, 12, 30), At(2050, 12, 30)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(SerialText(c.from));
        EXPECT_EQ(LunarSearch(c.from), c.found);
        if (c.found != c.from) {
            EXPECT_EQ(LunarDateText(c.found), LunarStyleText(c.from));
        }
    }
}

// The search's own definition is by text: the first day whose LunarDateText
// equals the start's LunarStyleText. Check the numeric match against it.
TEST(Lunar, SearchAgreesWithTheTextDefinition)
{
    for (int64_t n = DayNumberOf(Date{2019, 12, 1}); n < DayNumberOf(Date{2020, 2, 1}); n += 3) {
        const DateTime from = DateTime::fromDate(DateOfDayNumber(n), 7, 45);
        const std::string wanted = LunarStyleText(from);
        DateTime expected = from;
        for (int k = 0; k <= 750; ++k) {
            if (LunarDateText(from.addDays(k)) == wanted) {
                expected = from.addDays(k);
                break;
            }
        }
        EXPECT_EQ(LunarSearch(from), expected) << SerialText(from);
    }
}

TEST(Lunar, MatchRuleSkipsLeapMonthsAndDay31)
{
    EXPECT_TRUE(LunarDateMatches(Date{2020, 4, 23}, 4, 1));
    EXPECT_FALSE(LunarDateMatches(Date{2020, 5, 23}, 4, 1)); // 闰四初一
    EXPECT_TRUE(LunarDateMatches(Date{2020, 6, 21}, 5, 1));
    for (int64_t n = DayNumberOf(Date{2020, 1, 1}); n < DayNumberOf(Date{2021, 1, 1}); ++n)
        EXPECT_FALSE(LunarDateMatches(DateOfDayNumber(n), 8, 31));
}
