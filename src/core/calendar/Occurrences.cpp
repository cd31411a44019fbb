#include "core/calendar/Occurrences.h"

#include "core/calendar/Lunar.h"
#include "core/calendar/RowDates.h"
#include "core/calendar/ScheduleRows.h"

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

// Hands a row's occurrences on; the record is made at the first one.
class Emitter {
public:
    Emitter(const ScheduleRows& rows, const ScheduleRow& row, const OccurrenceConsumer& consumer)
        : rows_(rows), row_(row), consumer_(consumer)
    {
    }
    void operator()(DateTime at)
    {
        if (!made_) {
            record_ = rows_.Record(row_, at);
            made_ = true;
        }
        record_.Start = at;
        consumer_(record_);
    }

private:
    const ScheduleRows& rows_;
    const ScheduleRow& row_;
    const OccurrenceConsumer& consumer_;
    TPlanData record_;
    bool made_ = false;
};

// Lunar-dated rows: yearly on the lunar month and day (whatever the start and
// the series end), or once on the first matching day of the start's lunar year.
void LunarRow(const ScheduleRow& row, const Window& w, Emitter& emit)
{
    const Date s = row.start.date();
    const int wanted = 100 * s.month + s.day; // a non-leap lunar month and day
    if (row.type != 0) {
        // Days outside the table have no lunar date: only its years can match.
        const int64_t from = std::max(w.firstDay, DayNumberOf(Date{kLunarFirstYear, 1, 1}));
        const int64_t to = std::min(w.lastDay, DayNumberOf(Date{kLunarLastYear, 12, 31}));
        for (int64_t d = from; d <= to; ++d) {
            if (LunarPackedOfDay(d) == wanted) {
                emit(DateTime::fromSeconds(d * kDay));
                return;
            }
        }
        return;
    }
    DateTime when = row.start;
    if (const auto year = LunarYearNumber(s)) {
        const int64_t sDay = row.start.dayNumber();
        for (int k = 0; k <= 400; ++k) {
            if (LunarPackedOfDay(sDay + k) == wanted && LunarYearNumber(DateOfDayNumber(sDay + k)) == year) {
                when = row.start.addDays(k);
                break;
            }
        }
    }
    if (w.start <= when && when <= w.end)
        emit(when);
}

// Gregorian-dated series (types 1 to 4). Occurrences lie at the start's time
// of day on the matching days from the later of the start's day and the
// window's first day; a daily series steps from its own first day, so the
// same days show whatever window looks at it. The first occurrence after the
// series end finishes the row.
void GregorianSeries(const ScheduleRow& row, const Window& w, Emitter& emit)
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
        emit(at);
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
        // Only months that have the start's day of the month.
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
        // 29 February only in leap years.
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

} // namespace

std::string CalendarFilter(const std::vector<std::string>& visibleCalKeys, db::Params& params)
{
    if (visibleCalKeys.empty())
        return {};
    // "+CalKey": the engine is to scan the table rather than look every row
    // up through the calendar index; the lists need most rows of the visible
    // calendars.
    std::string sql = " and +CalKey in (";
    for (size_t i = 0; i < visibleCalKeys.size(); ++i) {
        sql += i ? ",?" : "?";
        params.emplace_back(visibleCalKeys[i]);
    }
    sql += ")";
    return sql;
}

bool CollectOccurrences(db::Database& db, Date first, Date last,
                        const std::vector<std::string>& visibleCalKeys, const OccurrenceConsumer& consumer,
                        const DamagedRowHandler& onDamaged)
{
    if (visibleCalKeys.empty())
        return false;
    Window w;
    w.firstDay = DayNumberOf(first);
    w.lastDay = DayNumberOf(last);
    w.start = DateTime::fromSeconds(w.firstDay * kDay);
    w.end = DateTime::fromSeconds(w.lastDay * kDay + kDay - 1);
    if (w.lastDay < w.firstDay)
        return true;

    // Pass 1: lunar-dated rows.
    {
        db::Params params;
        const ScheduleRows rows(db, std::string(kLunarRows) + CalendarFilter(visibleCalKeys, params), params,
                                visibleCalKeys, false, {}, onDamaged);
        for (size_t i = 0; i < rows.size(); ++i) {
            const ScheduleRow& row = rows[i];
            Emitter emit(rows, row, consumer);
            LunarRow(row, w, emit);
        }
    }

    // Pass 2: Gregorian-dated rows. Stored date-times count as the second
    // they round to, as they are read: the bounds sit half a second outside
    // the window.
    db::Params params{SerialBound(w.start, -1), SerialBound(w.end, +1)};
    // A series that starts after the window or ends before its first
    // occurrence could there has nothing to give; it is not kept.
    const auto mayOccur = [&](const ScheduleRow& row) {
        if (row.type == 0)
            return true;
        if (row.type == 1 ? row.start > w.end : row.start >= w.end)
            return false;
        return !row.rang || *row.rang >= std::max(row.start, w.start);
    };
    const ScheduleRows rows(db, kGregorianRows + CalendarFilter(visibleCalKeys, params), params,
                            visibleCalKeys, false, mayOccur, onDamaged);
    for (size_t i = 0; i < rows.size(); ++i) {
        const ScheduleRow& row = rows[i];
        Emitter emit(rows, row, consumer);
        if (row.type == 0)
            emit(row.start);
        else
            GregorianSeries(row, w, emit);
    }
    return true;
}

} // namespace tilvaro
