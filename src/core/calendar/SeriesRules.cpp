#include "core/calendar/SeriesRules.h"

#include "core/calendar/Lunar.h"

#include <algorithm>
#include <cstdio>

namespace tilvaro {

namespace {

constexpr int64_t kDay = DateTime::kSecondsPerDay;

// The same window twice, as day numbers and as date-times; both ends belong to it.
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
    // A daily series that starts exactly at 23:59:59 of the last day still occurs, while the other
    // types must start before that second.
    if (row.type == 1 ? s > w.end : s >= w.end)
        return;
    const int timeOfDay = s.secondOfDay();
    const int64_t sDay = s.dayNumber();
    // Never earlier than the start's day, so the remainders taken below cannot be negative.
    const int64_t first = std::max(sDay, w.firstDay);
    // True while the row goes on.
    const auto occur = [&](int64_t day) {
        // The series end is compared with the time of day included: an end of 10 May 00:00 already
        // excludes an occurrence on 10 May at 09:00.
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
        // The lower bound also keeps a step of 0 from becoming a division by zero in the remainder
        // below.
        const int64_t step = std::clamp<int64_t>(row.jump, 1, kLongestStep);
        int64_t d = first;
        // Moves up to the next day on the step's grid. With a start on day 100, a step of 3 and a
        // window from day 104, r is 1 and d becomes 106.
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
            // Tested on the first of the month, before the skips, so that months without the
            // wanted day cannot carry the loop past the window.
            if (DayNumberOf(Date{y, m, 1}) > w.lastDay)
                return;
            if (dom > DaysInMonth(y, m))
                continue;
            const int64_t d = DayNumberOf(Date{y, m, dom});
            // In the first month the day may already be over: for the 5th and a window from 20
            // March, 5 March is skipped and 5 April is next.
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
            // Skips common years for a start on 29 February; the occurrence is not moved to
            // another day.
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

// The day of the nth (1 to 5; -1 the last) weekday (0 Monday) of a month;
// none when the month has no nth one.
std::optional<int64_t> NthWeekdayOfMonth(int year, int month, int weekday, int n)
{
    const int64_t first = DayNumberOf(Date{year, month, 1});
    const int64_t last = first + DaysInMonth(year, month) - 1;
    if (n < 0)
        return last - ((MondayBasedWeekday(last) - weekday) % 7 + 7) % 7;
    const int64_t d = first + ((weekday - MondayBasedWeekday(first)) % 7 + 7) % 7 + 7 * (n - 1);
    if (d > last)
        return std::nullopt;
    return d;
}

// A series with a richer repeat: its periods (days, weeks, months, years)
// run from the one of its start, every so many; the days of each period that
// match lie at the start's time of day, from the start on, as an RFC 5545
// rule with that start reads them (a start that does not match is no
// occurrence). A count is counted from the start, so such a series is walked
// from there; without one the walk begins at the period of the window.
void RicherSeries(const SeriesFields& row, const Window& w, const Yield& yield)
{
    const DateTime s = row.start;
    if (s > w.end)
        return;
    const int timeOfDay = s.secondOfDay();
    const int64_t sDay = s.dayNumber();
    const Date sd = s.date();
    const bool counting = row.count > 0;
    int64_t counted = 0;
    // False once the series is over for this window.
    const auto occur = [&](int64_t day) {
        if (day < sDay)
            return true;
        const DateTime at = DateTime::fromSeconds(day * kDay + timeOfDay);
        if ((row.rang && at > *row.rang) || day > w.lastDay)
            return false;
        if (counting && ++counted > row.count)
            return false;
        if (day >= w.firstDay)
            yield(at);
        return true;
    };
    const int64_t every = std::clamp<int64_t>(row.every, 1, 100000);
    // The first period to look at: without a count, the one holding the
    // window's first day (a step of periods from the start's).
    const auto firstPeriod = [&](int64_t periodsToWindow) -> int64_t {
        if (counting || periodsToWindow <= 0)
            return 0;
        return periodsToWindow / every * every;
    };
    switch (row.type) {
    case 1: {
        const int64_t step = std::clamp<int64_t>(row.jump > 1 ? row.jump : every, 1, 4'000'000);
        const int64_t skip = counting ? 0 : std::max<int64_t>(0, (w.firstDay - sDay) / step);
        for (int64_t d = sDay + skip * step;; d += step) {
            if (!occur(d))
                return;
        }
    }
    case 2: {
        const int mask = (row.weekdays & 0x7F) != 0 ? (row.weekdays & 0x7F) : 1 << MondayBasedWeekday(sDay);
        const int64_t week0 = sDay - MondayBasedWeekday(sDay);
        for (int64_t k = firstPeriod((w.firstDay - week0) / 7);; k += every) {
            const int64_t monday = week0 + 7 * k;
            if (monday > w.lastDay)
                return;
            for (int i = 0; i < 7; ++i) {
                if ((mask & (1 << i)) && !occur(monday + i))
                    return;
            }
        }
    }
    case 3: {
        const Date wf = DateOfDayNumber(w.firstDay);
        const int64_t toWindow = (int64_t{wf.year} - sd.year) * 12 + (wf.month - sd.month);
        const int weekday = MondayBasedWeekday(sDay);
        for (int64_t k = firstPeriod(toWindow);; k += every) {
            const int64_t months = sd.month - 1 + k;
            const int y = static_cast<int>(sd.year + months / 12);
            const int m = static_cast<int>(months % 12 + 1);
            if (y > 9999 || DayNumberOf(Date{y, m, 1}) > w.lastDay)
                return;
            std::optional<int64_t> d;
            if (row.monthWeek != 0)
                d = NthWeekdayOfMonth(y, m, weekday, row.monthWeek < 0 ? -1 : std::min(row.monthWeek, 5));
            else if (sd.day <= DaysInMonth(y, m))
                d = DayNumberOf(Date{y, m, sd.day});
            if (d && !occur(*d))
                return;
        }
    }
    case 4: {
        const Date wf = DateOfDayNumber(w.firstDay);
        for (int64_t k = firstPeriod(int64_t{wf.year} - sd.year);; k += every) {
            const int64_t y = sd.year + k;
            if (y > 9999 || DayNumberOf(Date{static_cast<int>(y), 1, 1}) > w.lastDay)
                return;
            if (IsValidDate(static_cast<int>(y), sd.month, sd.day) &&
                !occur(DayNumberOf(Date{static_cast<int>(y), sd.month, sd.day})))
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

int MondayBasedWeekday(int64_t dayNumber)
{
    // 30 December 1899 was a Saturday.
    return static_cast<int>(((dayNumber + 5) % 7 + 7) % 7);
}

bool HasRicherRepeat(const SeriesFields& row)
{
    return row.style == kGregorianDated && row.type >= 1 && row.type <= 4 &&
           (row.every > 1 || row.weekdays != 0 || row.monthWeek != 0 || row.count > 0);
}

std::vector<int64_t> ParseExceptDays(const std::string& text)
{
    std::vector<int64_t> days;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(',', at);
        if (end == std::string::npos)
            end = text.size();
        std::string part = text.substr(at, end - at);
        while (!part.empty() && part.front() == ' ')
            part.erase(part.begin());
        while (!part.empty() && part.back() == ' ')
            part.pop_back();
        if (const auto dt = ParseDateTime(part))
            days.push_back(dt->dayNumber());
        at = end + 1;
    }
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    return days;
}

std::string ExceptDaysText(const std::vector<int64_t>& days)
{
    std::vector<int64_t> sorted = days;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    std::string out;
    for (const int64_t d : sorted) {
        const Date date = DateOfDayNumber(d);
        char buf[16];
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", date.year, date.month, date.day);
        if (!out.empty())
            out += ',';
        out += buf;
    }
    return out;
}

void ForEachOccurrence(const SeriesFields& row, Date first, Date last, OccurrenceRules rules,
                       const Yield& yield)
{
    if (row.style != kGregorianDated && row.style != kLunarDated)
        return;
    if (DayNumberOf(last) < DayNumberOf(first))
        return;
    if (!row.exceptDays.empty()) {
        // An occurrence on an exception day is left out; the reminder list's
        // record may carry the stored start, so there the day asked counts.
        SeriesFields plain = row;
        plain.exceptDays.clear();
        const auto excepted = [&row](int64_t day) {
            return std::binary_search(row.exceptDays.begin(), row.exceptDays.end(), day);
        };
        if (rules == OccurrenceRules::DayReminders && excepted(DayNumberOf(first)))
            return;
        ForEachOccurrence(plain, first, last, rules, [&](DateTime at) {
            if (rules == OccurrenceRules::DayReminders || !excepted(at.dayNumber()))
                yield(at);
        });
        return;
    }
    if (HasRicherRepeat(row)) {
        RicherSeries(row, MakeWindow(first, rules == OccurrenceRules::DayReminders ? first : last), yield);
        return;
    }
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
    if (row.type == 0 || HasRicherRepeat(row))
        return true;
    const Window w = MakeWindow(first, last);
    if (row.type == 1 ? row.start > w.end : row.start >= w.end)
        return false;
    return !row.rang || *row.rang >= std::max(row.start, w.start);
}

} // namespace tilvaro
