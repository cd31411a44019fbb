/*
 * Checks date-times against the day numbers stored in the data file, the rules of the calendar and
 * the text forms the program reads. Serials are tested in both directions, so a value written and
 * read again must give the same second. Input without a valid date gives an empty optional, except
 * from fromSerial, which gives a default DateTime.
 */
#include "core/util/DateTime.h"

#include <gtest/gtest.h>
#include <limits>

using tilvaro::Date;
using tilvaro::DateTime;

// A serial counts days from 30 December 1899, with the time as a fraction: noon is .5 and 18:00 is
// .75. The day before the epoch is -1.
TEST(DateTime, SerialsMatchTheDataFileEpoch)
{
    struct Case {
        int y, m, d, h, mi, s;
        double serial;
    };
    const Case cases[] = {
        {1899, 12, 30, 0, 0, 0, 0.0},  {1900, 1, 1, 0, 0, 0, 2.0},         {2008, 1, 1, 12, 0, 0, 39448.5},
        {1899, 12, 29, 0, 0, 0, -1.0}, {2050, 12, 31, 18, 0, 0, 55153.75},
    };
    for (const auto& c : cases) {
        const auto dt = DateTime::make(c.y, c.m, c.d, c.h, c.mi, c.s);
        ASSERT_TRUE(dt.has_value());
        EXPECT_DOUBLE_EQ(dt->serial(), c.serial) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(DateTime::fromSerial(c.serial), *dt);
        EXPECT_EQ(dt->date(), (Date{c.y, c.m, c.d}));
    }
}

TEST(DateTime, SerialTextIsShortest)
{
    EXPECT_EQ(tilvaro::SerialText(*DateTime::make(2008, 1, 1, 12)), "39448.5");
    EXPECT_EQ(tilvaro::SerialText(*DateTime::make(2008, 1, 1)), "39448");
    // 86399/86400 of a day has no short decimal form, so the text must keep enough digits to give
    // back the same second.
    const auto last = *DateTime::make(2008, 1, 1, 23, 59, 59);
    EXPECT_EQ(DateTime::fromSerial(std::stod(tilvaro::SerialText(last))), last);
}

// A serial beyond the years 1 to 9999 has no date-time; overflowing it into
// seconds would be undefined.
TEST(DateTime, SerialsOutOfRangeHaveNoDateTime)
{
    const double first = static_cast<double>(tilvaro::DayNumberOf(Date{1, 1, 1}));
    // The first serial refused, one day past the last date; half a day less is still noon on 31
    // December 9999.
    const double end = static_cast<double>(tilvaro::DayNumberOf(Date{9999, 12, 31}) + 1);
    EXPECT_EQ(DateTime::fromSerialChecked(first), DateTime::make(1, 1, 1));
    EXPECT_EQ(DateTime::fromSerialChecked(end - 0.5), DateTime::make(9999, 12, 31, 12));
    for (const double bad : {first - 1, end, 1e300, -1e300, std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_FALSE(DateTime::fromSerialChecked(bad).has_value()) << bad;
        EXPECT_EQ(DateTime::fromSerial(bad), DateTime{}) << bad;
    }
}

TEST(DateTime, WeekdaysAndCalendarRules)
{
    EXPECT_EQ(DateTime::make(2005, 5, 1)->dayOfWeek(), 0); // a Sunday
    EXPECT_EQ(DateTime::make(1899, 12, 30)->dayOfWeek(), 6);
    EXPECT_EQ(DateTime::make(2008, 12, 31)->dayOfYear(), 366);
    EXPECT_FALSE(DateTime::make(2023, 2, 29).has_value());
    EXPECT_TRUE(DateTime::make(2024, 2, 29).has_value());
    EXPECT_FALSE(DateTime::make(2023, 4, 31).has_value());
    // 1900 is divisible by 100 but not by 400, so it has no leap day; 2000 has one.
    EXPECT_EQ(tilvaro::DaysInMonth(1900, 2), 28);
    EXPECT_EQ(tilvaro::DaysInMonth(2000, 2), 29);
}

TEST(DateTime, ParsesTheProgramsTextForms)
{
    EXPECT_EQ(tilvaro::ParseDateTime("2008-1-5 23:59:59"), DateTime::make(2008, 1, 5, 23, 59, 59));
    EXPECT_EQ(tilvaro::ParseDateTime("2008-01-05"), DateTime::make(2008, 1, 5));
    EXPECT_EQ(tilvaro::ParseDateTime("2008-02-30 00:00:00"), std::nullopt);
    EXPECT_EQ(tilvaro::ParseDateTime("2008-02-03 24:00:00"), std::nullopt);
    EXPECT_EQ(tilvaro::ParseDateTime("garbage"), std::nullopt);
    EXPECT_EQ(tilvaro::ParseDateTime("2008-02-03 10:00 x"), std::nullopt);
}
