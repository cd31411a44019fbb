#pragma once
// The Chinese lunar calendar of 1901 to 2050, from a built-in year table.
//
// Everything works on whole days: the time of day of an argument is ignored
// (LunarSearch keeps it in its result). A day outside 1901-2050 has no lunar
// date and every text of it is empty. Texts are UTF-8.
#include "core/util/DateTime.h"

#include <optional>
#include <string>

namespace tilvaro {

constexpr int kLunarFirstYear = 1901;
constexpr int kLunarLastYear = 2050;

struct LunarDate {
    int month = 1; // 1 to 12
    bool leap = false;
    int day = 1; // 1 to 30

    friend bool operator==(const LunarDate&, const LunarDate&) = default;
};

std::optional<LunarDate> LunarDateOf(const Date& date);
inline std::optional<LunarDate> LunarDateOf(DateTime dt)
{
    return LunarDateOf(dt.date());
}

/// The packed lunar date (see PackLunarDate) of a day given by its day
/// number (DayNumberOf); 0 outside the table. For walks over many days.
int LunarPackedOfDay(int64_t dayNumber);

/// 100 x month + day, negated for a leap month (-401 is the first day of the
/// leap fourth month).
int PackLunarDate(const LunarDate& d);
/// As above; 0 for no lunar date.
int PackLunarDate(const std::optional<LunarDate>& d);

/// "闰" + month name for a leap month, else month name + "月" (四月, 闰四).
std::string LunarMonthText(const Date& date);
/// 初一 ... 三十.
std::string LunarDayText(const Date& date);
/// LunarMonthText followed by LunarDayText (正月初一, 闰四初五).
std::string LunarDateText(const Date& date);
/// Stem and branch with its animal (甲子鼠). Months 1 to 3 still in the
/// eleventh or twelfth lunar month belong to the previous year.
std::string LunarYearName(const Date& date);
/// The Gregorian month and day written with the lunar names: 15 August gives
/// 八月十五, day 31 三十一.
std::string LunarStyleText(const Date& date);

inline std::string LunarMonthText(DateTime dt)
{
    return LunarMonthText(dt.date());
}
inline std::string LunarDayText(DateTime dt)
{
    return LunarDayText(dt.date());
}
inline std::string LunarDateText(DateTime dt)
{
    return LunarDateText(dt.date());
}
inline std::string LunarYearName(DateTime dt)
{
    return LunarYearName(dt.date());
}
inline std::string LunarStyleText(DateTime dt)
{
    return LunarStyleText(dt.date());
}

/// The Gregorian year whose stem and branch LunarYearName gives; none outside
/// 1901-2050. Two days have equal year names exactly when these are equal
/// (for days less than sixty years apart).
std::optional<int> LunarYearNumber(const Date& date);

/// The first of the 751 days from dt on (same time of day) whose lunar date
/// is the non-leap month and the day given by dt's Gregorian month and day;
/// dt itself when none matches (a leap month and day 31 never match).
DateTime LunarSearch(DateTime dt);

/// The Chinese name of lunar month 1 to 12 (正 ... 腊) and of lunar day 1 to 30
/// (初一 ... 三十); empty outside those numbers.
std::string LunarMonthName(int month);
std::string LunarDayName(int day);

/// The month followed by a leap month in the lunar year that begins in the
/// Gregorian year `lunarYear`; none when it has no leap month or lies outside
/// the table.
std::optional<int> LunarLeapMonthOf(int lunarYear);

/// True when the day's lunar date is the non-leap month `month`, day `day`:
/// how a lunar-dated appointment stored as month/day finds its days.
bool LunarDateMatches(const Date& date, int month, int day);

} // namespace tilvaro
