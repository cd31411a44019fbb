#include "core/calendar/Occurrences.h"

#include "core/calendar/Lunar.h"
#include "core/calendar/RowDates.h"

#include <algorithm>

namespace tilvaro {

namespace {

constexpr int64_t kDay = DateTime::kSecondsPerDay;

// The columns both passes read, in this order.
const char* const kColumns =
    "select \"Key\", CalKey, subject, starttime, AllDayEvent, alarm, recurrenceType, recurrenceRang, "
    "recurrenceJump, AlarmText from Schedules ";
enum Col { cKey, cCalKey, cSubject, cStart, cAllDay, cAlarm, cType, cRang, cJump, cAlarmText };

db::FieldRef At(const db::Row& row, Col c)
{
    const auto i = static_cast<size_t>(c);
    return db::FieldRef(row.values()[i], row.columns().kinds[i]);
}

struct Window {
    int64_t firstDay;
    int64_t lastDay;
    DateTime start;  // first day 00:00:00
    DateTime end;    // last day 23:59:59
};

// The occurrence record of a row; Start is set per occurrence.
TPlanData RecordOf(const db::Row& row)
{
    TPlanData p;
    p.Key = At(row, cKey).asText();
    p.CalKey = At(row, cCalKey).asText();
    p.Subject = At(row, cSubject).asText();
    p.AllDay = At(row, cAllDay).asBool();
    p.Alarm = At(row, cAlarm).asBool();
    p.AlarmText = At(row, cAlarmText).asText();
    p.RecurrenceType = static_cast<int>(At(row, cType).asInt());
    p.RecurrenceEnd = At(row, cRang).asText();
    return p;
}

void Emit(TPlanData& record, DateTime at, const OccurrenceConsumer& consumer)
{
    record.Start = at;
    consumer(record);
}

// Lunar-dated rows: yearly on the lunar month and day (whatever the start and
// the series end), or once on the first matching day of the start's lunar year.
void LunarRow(const db::Row& row, const Window& w, const OccurrenceConsumer& consumer)
{
    const auto start = RowStart(At(row, cStart));
    if (!start)
        return;
    const Date s = start->date();
    const int wanted = 100 * s.month + s.day;  // a non-leap lunar month and day
    if (At(row, cType).asInt() != 0) {
        // Days outside the table have no lunar date: only its years can match.
        const int64_t from = std::max(w.firstDay, DayNumberOf(Date{kLunarFirstYear, 1, 1}));
        const int64_t to = std::min(w.lastDay, DayNumberOf(Date{kLunarLastYear, 12, 31}));
        for (int64_t d = from; d <= to; ++d) {
            if (LunarPackedOfDay(d) == wanted) {
                TPlanData record = RecordOf(row);
                Emit(record, DateTime::fromSeconds(d * kDay), consumer);
                return;
            }
        }
        return;
    }
    DateTime when = *start;
    const auto year = LunarYearNumber(s);
    if (year) {
        const int64_t sDay = start->dayNumber();
        for (int k = 0; k <= 400; ++k) {
            if (LunarPackedOfDay(sDay + k) == wanted && LunarYearNumber(DateOfDayNumber(sDay + k)) == year) {
                when = start->addDays(k);
                break;
            }
        }
    }
    if (w.start <= when && when <= w.end) {
        TPlanData record = RecordOf(row);
        Emit(record, when, consumer);
    }
}

// Gregorian-dated series (types 1 to 4). Occurrences lie at the start's time
// of day on the matching days from the later of the start's day and the
// window's first day; a daily series steps from its own first day, so the
// same days show whatever window looks at it. The first occurrence after the
// series end finishes the row.
void GregorianSeries(const db::Row& row, int type, DateTime s, const Window& w,
                     const OccurrenceConsumer& consumer)
{
    if (type == 1 ? s > w.end : s >= w.end)
        return;
    std::optional<DateTime> rang;
    if (!ReadRowDateTime(At(row, cRang), rang))
        return;  // a damaged series end: nothing to go by
    const int timeOfDay = s.secondOfDay();
    const int64_t sDay = s.dayNumber();
    const int64_t first = std::max(sDay, w.firstDay);
    TPlanData record;
    bool haveRecord = false;
    // True while the row goes on.
    const auto occur = [&](int64_t day) {
        const DateTime at = DateTime::fromSeconds(day * kDay + timeOfDay);
        if (rang && at > *rang)
            return false;
        if (!haveRecord) {
            record = RecordOf(row);
            haveRecord = true;
        }
        Emit(record, at, consumer);
        return true;
    };
    switch (type) {
    case 1: {
        int64_t step = At(row, cJump).asInt(1);
        // No two days of the calendar lie further apart than this; a larger
        // step only ever gives the first day.
        constexpr int64_t kLongestStep = 4'000'000;
        step = std::clamp<int64_t>(step, 1, kLongestStep);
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

void GregorianRow(const db::Row& row, const Window& w, const OccurrenceConsumer& consumer)
{
    const auto start = RowStart(At(row, cStart));
    if (!start)
        return;
    const int64_t type = At(row, cType).asInt();
    if (type == 0) {
        TPlanData record = RecordOf(row);
        Emit(record, *start, consumer);
        return;
    }
    GregorianSeries(row, static_cast<int>(type), *start, w, consumer);
}

}  // namespace

std::string CalendarFilter(const std::vector<std::string>& visibleCalKeys, db::Params& params)
{
    if (visibleCalKeys.empty())
        return {};
    std::string sql = " and CalKey in (";
    for (size_t i = 0; i < visibleCalKeys.size(); ++i) {
        sql += i ? ",?" : "?";
        params.emplace_back(visibleCalKeys[i]);
    }
    sql += ")";
    return sql;
}

bool CollectOccurrences(db::Database& db, Date first, Date last,
                        const std::vector<std::string>& visibleCalKeys, const OccurrenceConsumer& consumer)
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

    // All-day rows first at equal start: booleans are stored as 1 and 0.
    const std::string order = " order by starttime, AllDayEvent desc";

    db::Params lunarParams;
    const std::string lunarSql = std::string(kColumns) + "where delflag=0 and BeforeStyle=1" +
                                 CalendarFilter(visibleCalKeys, lunarParams) + order;
    db.forEachRow(lunarSql, lunarParams, [&](const db::Row& row) {
        LunarRow(row, w, consumer);
        return true;
    });

    // Stored date-times count as the second they round to, as they are read:
    // the bounds sit half a second outside the window.
    db::Params params{SerialBound(w.start, -1), SerialBound(w.end, +1)};
    const std::string gregorianSql = std::string(kColumns) +
                                     "where delflag=0 and BeforeStyle=0 and (recurrenceType in (1,2,3,4) or "
                                     "(recurrenceType=0 and starttime>=? and endtime<?))" +
                                     CalendarFilter(visibleCalKeys, params) + order;
    db.forEachRow(gregorianSql, params, [&](const db::Row& row) {
        GregorianRow(row, w, consumer);
        return true;
    });
    return true;
}

}  // namespace tilvaro
