#include "core/calendar/Occurrences.h"

#include "core/calendar/RowDates.h"
#include "core/calendar/ScheduleRows.h"
#include "core/calendar/SeriesRules.h"

namespace tilvaro {

namespace {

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
        if (row_.end)
            record_.End = at.addSeconds(row_.end->seconds() - row_.start.seconds());
        consumer_(record_);
    }

private:
    const ScheduleRows& rows_;
    const ScheduleRow& row_;
    const OccurrenceConsumer& consumer_;
    TPlanData record_;
    bool made_ = false;
};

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
                        OccurrenceRules rules, const DamagedRowHandler& onDamaged)
{
    if (visibleCalKeys.empty())
        return false;
    if (DayNumberOf(last) < DayNumberOf(first))
        return true;
    const auto deliver = [&](const ScheduleRows& rows, int64_t style) {
        for (size_t i = 0; i < rows.size(); ++i) {
            const ScheduleRow& row = rows[i];
            Emitter emit(rows, row, consumer);
            ForEachOccurrence(SeriesFieldsOf(row, style), first, last, rules,
                              [&emit](DateTime at) { emit(at); });
        }
    };

    // Pass 1: lunar-dated rows.
    {
        db::Params params;
        const ScheduleRows rows(db, std::string(kLunarRows) + CalendarFilter(visibleCalKeys, params), params,
                                visibleCalKeys, false, {}, onDamaged);
        deliver(rows, kLunarDated);
    }

    // Pass 2: Gregorian-dated rows. Stored date-times count as the second
    // they round to, as they are read: the bounds sit half a second outside
    // the window.
    const DateTime windowStart = DateTime::fromDate(first);
    const DateTime windowEnd = DateTime::fromDate(last).endOfDay();
    db::Params params{SerialBound(windowStart, -1), SerialBound(windowEnd, +1)};
    // A series with nothing to give in the window is not kept.
    const auto mayOccur = [&](const ScheduleRow& row) {
        return SeriesMayOccur(SeriesFieldsOf(row, kGregorianDated), first, last);
    };
    const ScheduleRows rows(db, kGregorianRows + CalendarFilter(visibleCalKeys, params), params,
                            visibleCalKeys, false, mayOccur, onDamaged);
    deliver(rows, kGregorianDated);
    return true;
}

} // namespace tilvaro
