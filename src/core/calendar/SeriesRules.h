#pragma once
// Where one appointment occurs in a window of whole days: the rules of
// single, repeating and lunar-dated appointments, without any statement, so
// every list of occurrences (the month grid, the reminder list, the desktop
// lists, the export) reads them from one place.
//
// A Gregorian-dated series (types 1 to 4: daily, weekly, monthly, yearly)
// lies at its start's time of day on the matching days from its first day
// on; a monthly series occurs only in months that have its day of the month,
// a yearly one on 29 February only in leap years. A daily series with a step
// counts the step from its own first day, so it falls on the same days in
// every window. No occurrence lies after the series end. A lunar-dated row
// reads its start's month and day as a lunar month and day, never matched in
// a leap month; any recurrence but lunar monthly makes it yearly on that lunar
// date, whatever its start and series end. A lunar monthly row occurs on its
// lunar day in every non-leap month from the lunar month of its start on
// (in the lunar year beginning in its start's year), up to its series end;
// months too short for its day are skipped.
#include "core/util/DateTime.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tilvaro {

/// BeforeStyle: how a row's start is dated. Rows of any other style never occur.
inline constexpr int64_t kGregorianDated = 0;
inline constexpr int64_t kLunarDated = 1;

/// recurrenceType of a lunar-dated row repeating monthly on its lunar day.
/// Older files give every non-zero type of a lunar row the yearly meaning, and
/// no writer of theirs used this value, so they keep it.
inline constexpr int64_t kLunarMonthlyType = 13;

/// The fields of one appointment row that decide where it occurs.
struct SeriesFields {
    DateTime start;
    int64_t style = kGregorianDated;
    /// 0 once, 1 daily, 2 weekly, 3 monthly, 4 yearly; other values never
    /// occur for a Gregorian row and mean yearly for a lunar one, except
    /// kLunarMonthlyType.
    int64_t type = 0;
    /// Step in days of a daily series; below 1 counts as 1.
    int64_t jump = 1;
    /// No occurrence starts after it; none: the series has no end.
    std::optional<DateTime> rang;
    /// A single Gregorian appointment whose end lies after the window does not
    /// occur in it; none: not looked at (the selecting statement tested it).
    std::optional<DateTime> end;

    // The richer repeats of a Gregorian series (RepeatEvery, RepeatDays,
    // RepeatWeek, RepeatCount); left at their defaults the series is one of
    // the four plain kinds above.
    /// Every so many weeks, months or years (a daily series steps by jump).
    int64_t every = 1;
    /// Weekly: the weekdays it falls on, bit 0 Monday ... bit 6 Sunday; 0:
    /// the weekday of its start.
    int weekdays = 0;
    /// Monthly: 0 on the start's day of the month; 1 to 5 on that Nth weekday
    /// (the start's weekday) of the month, months without one skipped; -1 on
    /// the last such weekday.
    int monthWeek = 0;
    /// The series ends after this many occurrences from its start (skipped
    /// dates count, as they were once occurrences); 0: no count.
    int64_t count = 0;
    /// Days (DayNumberOf) on which an occurrence is left out, ascending: an
    /// occurrence deleted on its own, or moved to a row of its own.
    std::vector<int64_t> exceptDays;
};

/// Weekday bits of SeriesFields::weekdays.
inline constexpr int kMondayBit = 1;
inline constexpr int kSundayBit = 1 << 6;

/// The weekday of a day number, 0 Monday ... 6 Sunday.
int MondayBasedWeekday(int64_t dayNumber);

/// True when the Gregorian series uses a richer repeat than the four plain
/// kinds (a step of weeks, months or years, weekdays, a weekday of the month
/// or a count).
bool HasRicherRepeat(const SeriesFields& row);

/// The exception dates as stored in ExDates: "yyyy-mm-dd" separated by ",";
/// a date that cannot be read is passed over.
std::vector<int64_t> ParseExceptDays(const std::string& text);
std::string ExceptDaysText(const std::vector<int64_t>& days);

/// Which consumer's reading of the rules applies; they differ only where
/// stated.
enum class OccurrenceRules {
    /// The month grid and the export: a lunar series occurs on the first
    /// day of the window with its lunar date, at 00:00; a single lunar
    /// appointment on the first of the 401 days from its start (same time of
    /// day) in the start's lunar year with its lunar date, else at its start.
    Window,
    /// The desktop calendar's lists: as Window, but a lunar series keeps its
    /// start's time of day, and a single lunar appointment lies at
    /// LunarSearch of its start (751 days, any lunar year).
    DesktopList,
    /// Today's reminder list, for the window's first day only. The
    /// date-time given is what the list keeps as the record's start: for a
    /// Gregorian row the stored start whatever its date, for a lunar row
    /// LunarSearch of the start (a lunar monthly row: the day at its start's
    /// time of day). A daily series occurs every day (no step);
    /// a series is left out only when it starts after the day or its end
    /// lies before the day.
    DayReminders,
};

/// Hands the row's occurrences between first 00:00:00 and last 23:59:59 to
/// `yield`, in date order, leaving out its exception days.
void ForEachOccurrence(const SeriesFields& row, Date first, Date last, OccurrenceRules rules,
                       const std::function<void(DateTime)>& yield);

/// The same, collected.
std::vector<DateTime> OccurrencesOf(const SeriesFields& row, Date first, Date last, OccurrenceRules rules);

/// The first `count` occurrences from `from` on, as the month grid places them
/// month by month (Window rules), looked for up to fifty years ahead and not
/// beyond the lunar table for a lunar row: for showing what a new appointment
/// will do.
std::vector<DateTime> NextOccurrences(const SeriesFields& row, Date from, int count);

/// Whether a single lunar appointment stored with `start` (its month and day
/// a lunar month and day) lies on that lunar date as the month grid places
/// it. It does not when the start read as a Gregorian date lies before the
/// lunar new year of its year (the date is looked for in the lunar year that
/// day belongs to, where it has passed), or when that lunar month has no such
/// day: the appointment would then lie on the Gregorian day itself.
bool LunarOnceLiesOnItsDate(DateTime start);

/// False only when the Gregorian series surely has nothing in the window
/// under the Window or DesktopList rules; cheap, for leaving rows out before
/// their texts are read.
bool SeriesMayOccur(const SeriesFields& row, Date first, Date last);

} // namespace tilvaro
