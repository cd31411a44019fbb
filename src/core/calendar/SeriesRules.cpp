#include "core/calendar/SeriesRules.h"

#include "core/calendar/Lunar.h"

#include <algorithm>

namespace tilvaro {

namespace {

constexpr int64_t kDay = DateTime::kSecondsPerDay;

struct Window {
    int64_t firstDay;
    int64_t lastDay;
    DateTime start; // first day 00:00:00
    DateTime end;   // last day 23:59:59
};

Window MakeWindow(Date first, Date last)
{
    Window w;
    w.firstDay = DayNumberOf(first);
    w.lastDay = DayNumberOf(last);
    w.start = DateTime::fromSeconds(w.firstDay * kDay);
    w.end = DateTime::fromSeconds(w.lastDay * kDay + kDay - 1);
    return w;
}

using Yield = std::function<void(DateTime)>;

// The day of a single lunar appointment under the month grid's reading: the
// first of the 401 days from its start in the start's lunar year with its
// lunar date; else its start.
DateTime LunarOnceInStartYear(const SeriesFields& row)
{
    const Date s = row.start.date();
    const int wanted = 100 * s.month + s.day;
    if (const auto year = LunarYearNumber(s)) {
        const int64_t sDay = row.start.dayNumber();
        for (int k = 0; k <= 400; ++k) {
            if (LunarPackedOfDay(sDay + k) == wanted && LunarYearNumber(DateOfDayNumber(sDay + k)) == year)
                return row.start.addDays(k);
        }
    }
    return row.start;
}

// The first day of a lunar monthly series: the first day of the (non-leap)
// lunar month of its start in the lunar year numbered by its start's year
// (the Gregorian year in which that lunar year begins). Every lunar year has
// each of the twelve months, so only a year outside the table falls back to
// the start's own day. Unlike a single appointment's search, this finds a
// month early in the lunar year although its stored Gregorian date lies
// before the lunar new year.
int64_t LunarMonthlyFirstDay(const SeriesFields& row)
{
    const Date s = row.start.date();
    const int wanted = 100 * s.month + 1;
    const int64_t yearStart = DayNumberOf(Date{s.year, 1, 1});
    for (int k = 0; k <= 400; ++k) {
        const int64_t d = yearStart + k;
        if (LunarPackedOfDay(d) == wanted && LunarYearNumber(DateOfDayNumber(d)) == s.year)
            return d;
    }
    return row.start.dayNumber();
}

// A lunar monthly series occurs on its lunar day of every non-leap month (a
// month of 29 days has no 30th) from the month of its start on, up to its end.
void LunarMonthly(const SeriesFields& row, const Window& w, int64_t timeOfDay, const Yield& yield)
{
    const int wantedDay = row.start.day();
    const int64_t firstDay = LunarMonthlyFirstDay(row);
    const int64_t from = std::max({w.firstDay, firstDay, DayNumberOf(Date{kLunarFirstYear, 1, 1})});
    const int64_t to = std::min(w.lastDay, DayNumberOf(Date{kLunarLastYear, 12, 31}));
    for (int64_t d = from; d <= to; ++d) {
        const int packed = LunarPackedOfDay(d);
        if (packed <= 0 || packed % 100 != wantedDay)
            continue;
        const DateTime at = DateTime::fromSeconds(d * kDay + timeOfDay);
        if (row.rang && at > *row.rang)
            return;
        yield(at);
    }
}

// A lunar series occurs on every day of the window with its lunar date (once
// in a month's window; in a window of years, once in each lunar year: a walk
// that ended at the first day left a lunar birthday out of every later year
// of an agenda); a single lunar appointment on its next lunar namesake.
void LunarRow(const SeriesFields& row, const Window& w, OccurrenceRules rules, const Yield& yield)
{
    const Date s = row.start.date();
    const int wanted = 100 * s.month + s.day; // a non-leap lunar month and day
    if (row.type == kLunarMonthlyType) {
        LunarMonthly(row, w, rules == OccurrenceRules::DesktopList ? row.start.secondOfDay() : 0, yield);
        return;
    }
    if (row.type != 0) {
        const int64_t timeOfDay = rules == OccurrenceRules::DesktopList ? row.start.secondOfDay() : 0;
        // Days outside the table have no lunar date: only its years can match.
        const int64_t from = std::max(w.firstDay, DayNumberOf(Date{kLunarFirstYear, 1, 1}));
        const int64_t to = std::min(w.lastDay, DayNumberOf(Date{kLunarLastYear, 12, 31}));
        for (int64_t d = from; d <= to; ++d) {
            if (LunarPackedOfDay(d) == wanted) {
                yield(DateTime::fromSeconds(d * kDay + timeOfDay));
                // A lunar year has at least 353 days: its namesake is not
                // nearer than that.
                d += 352;
            }
        }
        return;
    }
    const DateTime when =
        rules == OccurrenceRules::DesktopList ? LunarSearch(row.start) : LunarOnceInStartYear(row);
    if (w.start <= when && when <= w.end)
        yield(when);
}

// Occurrences lie at the start's time of day on the matching days from the
// later of the start's day and the window's first day. The first occurrence
// after the series end finishes the row.
void GregorianSeries(const SeriesFields& row, const Window& w, const Yield& yield)
{
    const DateTime s = row.start;
    if (row.type == 1 ? s > w.end : s >= w.end)
        return;
    const int timeOfDay = s.secondOfDay();
    const int64_t sDay = s.dayNumber();
    const int64_t first = std::max(sDay, w.firstDay);
    // True while the row goes on.
    const auto occur = [&](int64_t day) {
        const DateTime at = DateTime::fromSeconds(day * kDay + timeOfDay);
        if (row.rang && at > *row.rang)
            return false;
        yield(at);
        return true;
    };
    switch (row.type) {
    case 1: {
        // No two days of the calendar lie further apart than this; a larger
        // step only ever gives the first day.
        constexpr int64_t kLongestStep = 4'000'000;
        const int64_t step = std::clamp<int64_t>(row.jump, 1, kLongestStep);
        int64_t d = first;
        if (const int64_t r = (d - sDay) % step; r != 0)
            d += step - r;
        for (; d <= w.lastDay; d += step) {
            if (!occur(d))
                return;
        }
        return;
    }
    case 2: {
        int64_t d = first;
        if (const int64_t r = (d - sDay) % 7; r != 0)
            d += 7 - r;
        for (; d <= w.lastDay; d += 7) {
            if (!occur(d))
                return;
        }
        return;
    }
    case 3: {
        const Date from = DateOfDayNumber(first);
        const int dom = s.day();
        for (int y = from.year, m = from.month;; ++m) {
            if (m > 12) {
                m = 1;
                ++y;
            }
            if (DayNumberOf(Date{y, m, 1}) > w.lastDay)
                return;
            if (dom > DaysInMonth(y, m))
                continue;
            const int64_t d = DayNumberOf(Date{y, m, dom});
            if (d < first)
                continue;
            if (d > w.lastDay || !occur(d))
                return;
        }
    }
    case 4: {
        const Date from = DateOfDayNumber(first);
        const Date sd = s.date();
        for (int y = from.year;; ++y) {
            if (DayNumberOf(Date{y, 1, 1}) > w.lastDay)
                return;
            if (!IsValidDate(y, sd.month, sd.day))
                continue;
            const int64_t d = DayNumberOf(Date{y, sd.month, sd.day});
            if (d < first)
                continue;
            if (d > w.lastDay || !occur(d))
                return;
        }
    }
    default:
        return;
    }
}

// The reminder list asks of each row only whether it occurs on the day.
void DayReminder(const SeriesFields& row, Date day, const Yield& yield)
{
    const DateTime d0 = DateTime::fromDate(day);
    const DateTime d1 = d0.endOfDay();
    const DateTime s = row.start;
    if (row.style == kLunarDated && row.type == kLunarMonthlyType) {
        const Window w = MakeWindow(day, day);
        LunarMonthly(row, w, s.secondOfDay(), yield);
        return;
    }
    if (row.style == kLunarDated) {
        const DateTime found = LunarSearch(s);
        const bool occurs =
            row.type != 0 ? LunarDateMatches(day, s.month(), s.day()) : d0 <= found && found <= d1;
        if (occurs)
            yield(found);
        return;
    }
    if (row.type == 0) {
        if (d0 <= s && s <= d1 && (!row.end || *row.end <= d1))
            yield(s);
        return;
    }
    if (s > d1 || (row.rang && *row.rang < d0))
        return;
    const Date sd = s.date();
    const bool occurs = row.type == 1 || (row.type == 2 && s.dayOfWeek() == d0.dayOfWeek()) ||
                        (row.type == 3 && sd.day == day.day) ||
                        (row.type == 4 && sd.month == day.month && sd.day == day.day);
    if (occurs)
        yield(s);
}

} // namespace

void ForEachOccurrence(const SeriesFields& row, Date first, Date last, OccurrenceRules rules,
                       const Yield& yield)
{
    if (row.style != kGregorianDated && row.style != kLunarDated)
        return;
    if (DayNumberOf(last) < DayNumberOf(first))
        return;
    if (rules == OccurrenceRules::DayReminders) {
        DayReminder(row, first, yield);
        return;
    }
    const Window w = MakeWindow(first, last);
    if (row.style == kLunarDated) {
        LunarRow(row, w, rules, yield);
    } else if (row.type == 0) {
        if (w.start <= row.start && row.start <= w.end && (!row.end || *row.end <= w.end))
            yield(row.start);
    } else {
        GregorianSeries(row, w, yield);
    }
}

std::vector<DateTime> OccurrencesOf(const SeriesFields& row, Date first, Date last, OccurrenceRules rules)
{
    std::vector<DateTime> out;
    ForEachOccurrence(row, first, last, rules, [&out](DateTime at) { out.push_back(at); });
    return out;
}

std::vector<DateTime> NextOccurrences(const SeriesFields& row, Date from, int count)
{
    std::vector<DateTime> out;
    constexpr int kMonthsAhead = 50 * 12;
    for (int i = 0; i < kMonthsAhead && static_cast<int>(out.size()) < count; ++i) {
        if (row.style == kLunarDated && from.year > kLunarLastYear)
            break;
        const Date last{from.year, from.month, DaysInMonth(from.year, from.month)};
        ForEachOccurrence(row, from, last, OccurrenceRules::Window, [&](DateTime at) {
            if (static_cast<int>(out.size()) < count)
                out.push_back(at);
        });
        from = from.month == 12 ? Date{from.year + 1, 1, 1} : Date{from.year, from.month + 1, 1};
    }
    return out;
}

bool LunarOnceLiesOnItsDate(DateTime start)
{
    SeriesFields once;
    once.style = kLunarDated;
    once.start = start;
    const DateTime at = LunarOnceInStartYear(once);
    return LunarDateMatches(at.date(), start.month(), start.day());
}

bool SeriesMayOccur(const SeriesFields& row, Date first, Date last)
{
    if (row.type == 0)
        return true;
    const Window w = MakeWindow(first, last);
    if (row.type == 1 ? row.start > w.end : row.start >= w.end)
        return false;
    return !row.rang || *row.rang >= std::max(row.start, w.start);
}

} // namespace tilvaro
