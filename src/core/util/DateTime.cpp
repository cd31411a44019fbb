/*
 * Converts between calendar dates, day serials, seconds and text. Everything goes through one
 * count of seconds from 30 December 1899: constructors and the parser produce it, and the
 * accessors split it into a day number and a second of the day. Day numbers become dates through a
 * pair of functions that count from 1970, with kEpochShift bridging the two origins. Range checks
 * sit in make and fromSerialChecked; fromDate and the day number functions take their input as it
 * comes.
 */
#include "core/util/DateTime.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace tilvaro {

namespace {

// Days from 1970-01-01 to 1899-12-30.
constexpr int64_t kEpochShift = -25569;

// Rounds down where plain division rounds toward zero. One second before the origin, -1 / 86400 is
// 0 with a remainder, so the result becomes -1, the day before.
int64_t floorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Civil-from-days and days-from-civil in the proleptic Gregorian calendar
// (days relative to 1970-01-01), after H. Hinnant's public-domain algorithms.
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // Years are counted from March here, so a leap day is the last day of its year. January and
    // February belong to the year before: 1 January 2008 is worked out in year 2007.
    y -= m <= 2;
    // An era is 400 years, always 146097 days. The shift by 399 rounds negative years down, which
    // keeps yoe within 0 to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // The fraction gives the days before a month counted from March: 0 for March, 31 for April, 61
    // for May.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

Date civilFromDays(int64_t z)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing by 365. Day 1460, the leap day closing the fourth
    // year, gives 1459 / 365 = 3 and so stays in that year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return Date{static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

} // namespace

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsValidDate(int year, int month, int day)
{
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month);
}

int64_t DayNumberOf(const Date& d)
{
    // 1 January 2008 is day 13879 from 1970; taking away -25569 gives 39448.
    return daysFromCivil(d.year, static_cast<unsigned>(d.month), static_cast<unsigned>(d.day)) - kEpochShift;
}

Date DateOfDayNumber(int64_t dayNumber)
{
    return civilFromDays(dayNumber + kEpochShift);
}

DateTime DateTime::fromDate(const Date& d, int hour, int minute, int second)
{
    // Nothing is checked: an hour of 24 simply runs into the next day. make is the checked way in.
    return DateTime(DayNumberOf(d) * kSecondsPerDay + hour * 3600 + minute * 60 + second);
}

std::optional<DateTime> DateTime::make(int year, int month, int day, int hour, int minute, int second)
{
    if (!IsValidDate(year, month, day) || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
        second > 59)
        return std::nullopt;
    return fromDate(Date{year, month, day}, hour, minute, second);
}

std::optional<DateTime> DateTime::fromSerialChecked(double serial)
{
    // The bounds are -693593 and 2958466, the second one excluded. Testing before the
    // multiplication keeps huge values away from llround.
    static const double first = static_cast<double>(DayNumberOf(Date{1, 1, 1}));
    static const double end = static_cast<double>(DayNumberOf(Date{9999, 12, 31}) + 1);
    // Also false for NaN.
    if (!(serial >= first && serial < end))
        return std::nullopt;
    return DateTime(static_cast<int64_t>(std::llround(serial * kSecondsPerDay)));
}

DateTime DateTime::fromSerial(double serial)
{
    return fromSerialChecked(serial).value_or(DateTime{});
}

double DateTime::serial() const
{
    return static_cast<double>(secs_) / kSecondsPerDay;
}

int64_t DateTime::dayNumber() const
{
    return floorDiv(secs_, kSecondsPerDay);
}

Date DateTime::date() const
{
    return DateOfDayNumber(dayNumber());
}

int DateTime::secondOfDay() const
{
    // Counts from the floored day, so it stays within 0 to 86399 before the origin too: -1 second
    // gives 86399.
    return static_cast<int>(secs_ - dayNumber() * kSecondsPerDay);
}

// The remainder of a negative number is negative in C++, hence the added 7: day -7 gives -1, then
// 6, a Saturday like day 0.
int DateTime::dayOfWeek() const
{
    // 30 December 1899 was a Saturday.
    return static_cast<int>(((dayNumber() + 6) % 7 + 7) % 7);
}

int DateTime::dayOfYear() const
{
    const Date d = date();
    return static_cast<int>(dayNumber() - DayNumberOf(Date{d.year, 1, 1})) + 1;
}

std::string SerialText(DateTime dt)
{
    const double v = dt.serial();
    // Shortest text that reads back as the same double, capped at 15 digits.
    char buf[64];
    // For 39448.5 five digits do not read back as the same value and six do, so the loop stops at
    // "39448.5".
    for (int prec = 1; prec <= 15; ++prec) {
        std::snprintf(buf, sizeof buf, "%.*g", prec, v);
        if (std::strtod(buf, nullptr) == v)
            break;
    }
    std::string s(buf);
    // %g may choose an exponent for tiny or huge values; serials never need one
    // in the program's range, but keep the text plain either way.
    if (s.find_first_of("eE") != std::string::npos) {
        std::snprintf(buf, sizeof buf, "%.15f", v);
        s = buf;
        while (!s.empty() && s.back() == '0')
            s.pop_back();
        if (!s.empty() && s.back() == '.')
            s.pop_back();
    }
    return s;
}

namespace {

// Takes at most maxDigits digits and leaves pos after them, so out cannot overflow with the limits
// used here. A longer number fails at the caller's separator test: "12008-" reads 1200 and then
// meets "8".
bool readInt(const std::string& s, size_t& pos, int& out, size_t maxDigits)
{
    size_t start = pos;
    while (pos < s.size() && pos - start < maxDigits && s[pos] >= '0' && s[pos] <= '9')
        ++pos;
    if (pos == start)
        return false;
    auto res = std::from_chars(s.data() + start, s.data() + pos, out);
    return res.ec == std::errc();
}

} // namespace

std::optional<DateTime> ParseDateTime(const std::string& text)
{
    size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
    if (!readInt(text, pos, y, 4) || pos >= text.size() || text[pos++] != '-')
        return std::nullopt;
    if (!readInt(text, pos, mo, 2) || pos >= text.size() || text[pos++] != '-')
        return std::nullopt;
    if (!readInt(text, pos, d, 2))
        return std::nullopt;
    // Also takes the blanks after a date without a time, which then counts as midnight.
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    if (pos < text.size()) {
        if (!readInt(text, pos, h, 2) || pos >= text.size() || text[pos++] != ':')
            return std::nullopt;
        if (!readInt(text, pos, mi, 2))
            return std::nullopt;
        // Seconds may be left out, minutes may not: "2008-1-5 9:30" gives 09:30:00, "2008-1-5 9"
        // is refused.
        if (pos < text.size() && text[pos] == ':') {
            ++pos;
            if (!readInt(text, pos, se, 2))
                return std::nullopt;
        }
        while (pos < text.size() && text[pos] == ' ')
            ++pos;
        if (pos != text.size())
            return std::nullopt;
    }
    // The digits have only been counted so far; make turns away values such as month 13 or 30
    // February.
    return DateTime::make(y, mo, d, h, mi, se);
}

} // namespace tilvaro
