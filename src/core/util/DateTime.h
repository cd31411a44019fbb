#pragma once
// Local date-times without a time zone, to the second.
//
// The data file keeps date-times as day serials (days since 30 December 1899,
// the time of day as the fraction). Inside the program a date-time is a whole
// number of seconds since that same moment, so comparisons and day arithmetic
// are exact; the serial is only made when a value goes into or comes out of the
// database.
#include <cstdint>
#include <optional>
#include <string>

namespace tilvaro {

struct Date {
    int year = 1899;
    int month = 12;
    int day = 30;

    friend bool operator==(const Date&, const Date&) = default;
    friend auto operator<=>(const Date&, const Date&) = default;
};

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
bool IsValidDate(int year, int month, int day);

/// Days since 30 December 1899 (may be negative) of a valid civil date.
int64_t DayNumberOf(const Date& d);
Date DateOfDayNumber(int64_t dayNumber);

class DateTime {
public:
    static constexpr int64_t kSecondsPerDay = 86400;

    constexpr DateTime() = default;
    static constexpr DateTime fromSeconds(int64_t secs) { return DateTime(secs); }
    static DateTime fromDate(const Date& d, int hour = 0, int minute = 0, int second = 0);
    /// Checked construction: nothing for a day that does not exist in its month
    /// or a time of day out of range.
    static std::optional<DateTime> make(int year, int month, int day, int hour = 0, int minute = 0,
                                        int second = 0);
    /// The day serial, rounded to the nearest second; nothing for a serial
    /// that is not a number or lies outside the years 1 to 9999 (a damaged
    /// value: beyond them the seconds overflow).
    static std::optional<DateTime> fromSerialChecked(double serial);
    /// fromSerialChecked for a serial known to be in range; 0 for one that is
    /// not.
    static DateTime fromSerial(double serial);

    constexpr int64_t seconds() const { return secs_; }
    double serial() const;

    int64_t dayNumber() const; // floor(serial)
    Date date() const;
    int year() const { return date().year; }
    int month() const { return date().month; }
    int day() const { return date().day; }
    int secondOfDay() const;
    int hour() const { return secondOfDay() / 3600; }
    int minute() const { return secondOfDay() / 60 % 60; }
    int second() const { return secondOfDay() % 60; }
    /// 0 = Sunday ... 6 = Saturday.
    int dayOfWeek() const;
    /// 1 for 1 January.
    int dayOfYear() const;

    DateTime startOfDay() const { return fromSeconds(dayNumber() * kSecondsPerDay); }
    DateTime endOfDay() const { return fromSeconds(dayNumber() * kSecondsPerDay + kSecondsPerDay - 1); }
    DateTime addDays(int64_t days) const { return fromSeconds(secs_ + days * kSecondsPerDay); }
    DateTime addSeconds(int64_t s) const { return fromSeconds(secs_ + s); }
    /// This date-time's day with another time of day (seconds since midnight).
    DateTime withSecondOfDay(int s) const { return fromSeconds(dayNumber() * kSecondsPerDay + s); }

    friend constexpr bool operator==(const DateTime&, const DateTime&) = default;
    friend constexpr auto operator<=>(const DateTime&, const DateTime&) = default;

private:
    constexpr explicit DateTime(int64_t secs) : secs_(secs) {}
    int64_t secs_ = 0;
};

/// The shortest decimal text (at most 15 significant digits, "." as separator)
/// of a date-time's serial, as the data's statements write it: 39448.5 for noon
/// on 1 January 2008.
std::string SerialText(DateTime dt);

/// "yyyy-mm-dd hh:nn:ss" and "yyyy-mm-dd" (also with unpadded numbers, as the
/// program writes year, month and day through text). A day that does not exist
/// in its month is refused.
std::optional<DateTime> ParseDateTime(const std::string& text);

} // namespace tilvaro
