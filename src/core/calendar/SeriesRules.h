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
};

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
/// `yield`, in date order.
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
