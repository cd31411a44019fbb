#include "core/calendar/ScheduleRows.h"

#include "core/calendar/RowDates.h"
#include "core/calendar/RowStatement.h"

#include <algorithm>
#include <sqlite3.h>
#include <variant>

namespace tilvaro {

namespace {

enum Col {
    cKey,
    cSubject,
    cAlarmText,
    cNotes,
    cRang,
    cCalKey,
    cStart,
    cAllDay,
    cAlarm,
    cType,
    cJump,
    cEnd,
    cLead,
    cEvery,
    cDays,
    cWeek,
    cCount,
    cExDates,
    cDoneAt,
    cSnoozeAt,
    cSnoozeOf
};

std::string SelectColumns(bool withNotes)
{
    // Without Notes an empty text stands in its place.
    return std::string("select \"Key\", subject, AlarmText, ") + (withNotes ? "Notes" : "''") +
           ", recurrenceRang, CalKey, starttime, AllDayEvent, alarm, recurrenceType, recurrenceJump, "
           "endtime, "
           "AlarmLead, RepeatEvery, RepeatDays, RepeatWeek, RepeatCount, ExDates, AlarmDoneAt, SnoozeAt, "
           "SnoozeOf ";
}

// A later column that cannot be read counts as empty: the row still shows
// as older versions showed it.
int64_t IntOr(const db::Value& v, int64_t ifNull)
{
    try {
        return db::FieldRef(v, db::ColumnKind::Integer).asInt(ifNull);
    } catch (const db::DbError&) {
        return ifNull;
    }
}

std::optional<DateTime> TimeOrNone(const db::Value& v)
{
    std::optional<DateTime> t;
    if (!ReadRowDateTime(db::FieldRef(v, db::ColumnKind::DateTime), t))
        return std::nullopt;
    return t;
}

} // namespace

SeriesFields SeriesFieldsOf(const ScheduleRow& row, int64_t style)
{
    SeriesFields f;
    f.start = row.start;
    f.style = style;
    f.type = row.type;
    f.jump = row.jump;
    f.rang = row.rang;
    f.every = row.every;
    f.weekdays = row.weekdays;
    f.monthWeek = row.monthWeek;
    f.count = row.count;
    f.exceptDays = row.exceptDays;
    return f;
}

namespace {

} // namespace

thread_local ScheduleRows::Buffers ScheduleRows::spare_;

ScheduleRows::~ScheduleRows()
{
    spare_.rows = std::move(rows_);
    spare_.order = std::move(order_);
    spare_.texts = std::move(texts_);
    spare_.keys = std::move(keys_);
}

ScheduleRows::ScheduleRows(db::Database& db, const std::string& fromAndWhere, const db::Params& params,
                           const std::vector<std::string>& visibleCalKeys, bool withNotes,
                           const std::function<bool(const ScheduleRow&)>& keep,
                           const DamagedRowHandler& onDamaged)
    : calKeys_(visibleCalKeys), rows_(std::move(spare_.rows)), order_(std::move(spare_.order)),
      texts_(std::move(spare_.texts)), keys_(std::move(spare_.keys))
{
    rows_.clear();
    order_.clear();
    texts_.clear();
    keys_.clear();
    RowStatement st(db, SelectColumns(withNotes) + fromAndWhere, params);
    while (st.step()) {
        // Numbers and dates go through the engine layer's conversions; the
        // texts are copied straight into the shared buffer.
        const db::Value startValue = st.value(cStart);
        const db::Value rangValue = st.value(cRang);
        const db::Value allDayValue = st.value(cAllDay);
        const db::Value alarmValue = st.value(cAlarm);
        const db::Value typeValue = st.value(cType);
        const db::Value jumpValue = st.value(cJump);
        ScheduleRow r;
        const auto damaged = [&](const std::string& reason) {
            if (onDamaged)
                onDamaged(st.text(cKey), reason);
        };
        const auto s = RowStart(db::FieldRef(startValue, db::ColumnKind::DateTime));
        if (!s) {
            damaged("its start cannot be read");
            continue;
        }
        if (!ReadRowDateTime(db::FieldRef(rangValue, db::ColumnKind::DateTime), r.rang)) {
            damaged("its series end cannot be read");
            continue;
        }
        r.start = *s;
        try {
            r.type = db::FieldRef(typeValue, db::ColumnKind::Integer).asInt();
            r.jump = db::FieldRef(jumpValue, db::ColumnKind::Integer).asInt(1);
            r.allDay = db::FieldRef(allDayValue, db::ColumnKind::Boolean).asBool();
            r.alarm = db::FieldRef(alarmValue, db::ColumnKind::Boolean).asBool();
        } catch (const db::DbError& e) {
            // One foreign write must not take every other row with it.
            damaged(e.what());
            continue;
        }
        if (const auto end = TimeOrNone(st.value(cEnd)); end && *end > r.start)
            r.end = end;
        r.lead = IntOr(st.value(cLead), 0);
        r.every = std::max<int64_t>(1, IntOr(st.value(cEvery), 1));
        r.weekdays = static_cast<int>(IntOr(st.value(cDays), 0) & 0x7F);
        r.monthWeek = static_cast<int>(std::clamp<int64_t>(IntOr(st.value(cWeek), 0), -1, 5));
        r.count = std::max<int64_t>(0, IntOr(st.value(cCount), 0));
        if (const std::string_view ex = st.text(cExDates); !ex.empty())
            r.exceptDays = ParseExceptDays(std::string(ex));
        r.doneAt = TimeOrNone(st.value(cDoneAt));
        r.snoozeAt = TimeOrNone(st.value(cSnoozeAt));
        r.snoozeOf = TimeOrNone(st.value(cSnoozeOf));
        if (keep && !keep(r))
            continue;

        SortKey key{0.0, static_cast<uint32_t>(rows_.size()), 1, r.allDay};
        if (std::holds_alternative<std::monostate>(startValue))
            key.rank = 0;
        else if (const auto* d = std::get_if<double>(&startValue))
            key.serial = *d;
        else if (const auto* n = std::get_if<int64_t>(&startValue))
            key.serial = static_cast<double>(*n);
        else
            key.rank = 2;

        // The statement admits only visible calendars, compared as the engine
        // compares text: byte for byte.
        const std::string_view cal = st.text(cCalKey);
        r.calendar =
            static_cast<uint32_t>(std::find(calKeys_.begin(), calKeys_.end(), cal) - calKeys_.begin());

        r.textAt = static_cast<uint32_t>(texts_.size());
        r.rangIsText = std::holds_alternative<std::string>(rangValue);
        for (int i = 0; i < (r.rangIsText ? 5 : 4); ++i) {
            const std::string_view t = st.text(i);
            texts_ += t;
            r.length[i] = static_cast<uint32_t>(t.size());
        }
        keys_.push_back(key);
        rows_.push_back(r);
    }
    std::sort(keys_.begin(), keys_.end(), [](const SortKey& a, const SortKey& b) {
        if (a.rank != b.rank)
            return a.rank < b.rank;
        if (a.serial != b.serial)
            return a.serial < b.serial;
        if (a.allDay != b.allDay)
            return a.allDay;
        return a.index < b.index;
    });
    order_.reserve(keys_.size());
    for (const SortKey& k : keys_)
        order_.push_back(k.index);
}

std::string_view ScheduleRows::text(const ScheduleRow& row, int i) const
{
    uint32_t at = row.textAt;
    for (int k = 0; k < i; ++k)
        at += row.length[k];
    return std::string_view(texts_).substr(at, row.length[i]);
}

TPlanData ScheduleRows::Record(const ScheduleRow& row, DateTime start) const
{
    TPlanData p;
    p.Key = text(row, cKey);
    p.Subject = text(row, cSubject);
    p.AlarmText = text(row, cAlarmText);
    p.Notes = text(row, cNotes);
    if (row.rangIsText)
        p.RecurrenceEnd = text(row, cRang);
    else if (row.rang)
        p.RecurrenceEnd = db::FieldRef(db::Value(row.rang->serial()), db::ColumnKind::DateTime).asText();
    if (row.calendar < calKeys_.size())
        p.CalKey = calKeys_[row.calendar];
    p.Start = start;
    p.AllDay = row.allDay;
    p.Alarm = row.alarm;
    p.RecurrenceType = static_cast<int>(row.type);
    if (row.end)
        p.End = start.addSeconds(row.end->seconds() - row.start.seconds());
    p.AlarmLead = static_cast<int>(row.lead);
    p.AlarmDoneAt = row.doneAt;
    p.SnoozeAt = row.snoozeAt;
    p.SnoozeOf = row.snoozeOf;
    return p;
}

} // namespace tilvaro
