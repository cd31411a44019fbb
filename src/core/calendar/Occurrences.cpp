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
    // "+CalKey": the engine is never to take the calendar index, which would
    // look up every row of the visible calendars; a window's single
    // appointments go through the start index, the todo list scans the table.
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

    // Lunar-dated rows first, then Gregorian rows. Both lists are read before
    // anything is delivered, so a statement that fails hands on nothing.
    const ScheduleRows lunar(db, LunarRows{}, visibleCalKeys, false, {}, onDamaged);
    // A series with nothing to give in the window is not kept.
    const auto mayOccur = [&](const ScheduleRow& row) {
        return SeriesMayOccur(SeriesFieldsOf(row, kGregorianDated), first, last);
    };
    const ScheduleRows gregorian(
        db, GregorianRows{DateTime::fromDate(first), DateTime::fromDate(last).endOfDay()}, visibleCalKeys,
        false, mayOccur, onDamaged);
    deliver(lunar, kLunarDated);
    deliver(gregorian, kGregorianDated);
    return true;
}

} // namespace tilvaro
