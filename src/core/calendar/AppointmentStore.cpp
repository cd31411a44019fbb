/*
 * Reads and writes appointments as rows of the Schedules table, and works out and splits off
 * single occurrences of a series. A row is found by its key among those whose delflag is 0, and a
 * delete sets that flag instead of removing the row. ReadAppointment turns odd or missing column
 * values into usable fields, and the insert and update put the default values back as null. A
 * series and an occurrence edited on its own are tied by SeriesKey, while the series' ExDates
 * keeps the day it gave up. Changes that touch several rows run inside one batch that ends with a
 * commit.
 */
#include "core/calendar/AppointmentStore.h"

#include "core/calendar/SeriesRules.h"
#include "core/store/Schema.h"

#include <algorithm>
#include <vector>

namespace tilvaro {

namespace {

db::Param optionalTime(const std::optional<DateTime>& t)
{
    return t ? db::Param(*t) : db::Param(nullptr);
}

bool rowExists(db::Database& db, const std::string& key)
{
    return !db.query("select 1 from Schedules where \"Key\"=? and delflag=0 limit 1", {key}).empty();
}

} // namespace

std::optional<AppointmentFields> ReadAppointment(db::Database& db, const std::string& key)
{
    const db::Query q = db.query("select * from Schedules where \"Key\"=? and delflag=0 limit 1", {key});
    if (q.empty())
        return std::nullopt;
    const db::Row& r = q.row(0);
    AppointmentFields f;
    f.subject = r["subject"].asText();
    f.notes = r["Notes"].asText();
    f.calKey = r["CalKey"].asText();
    f.start = r["starttime"].asDateTime();
    f.allDay = r["AllDayEvent"].asBool();
    f.alarm = r["alarm"].asBool();
    f.recurrenceType = static_cast<int>(r["recurrenceType"].asInt());
    f.recurrenceEnd = r["recurrenceRang"].asOptionalDateTime();
    f.alarmText = r["AlarmText"].asText();
    f.beforeStyle = static_cast<int>(r["BeforeStyle"].asInt());
    // An endtime equal to the start is how a row without an end is stored (see EndOf), so only a
    // later one counts as an end.
    if (const auto end = r["endtime"].asOptionalDateTime(); end && *end > f.start)
        f.end = end;
    f.alarmLead = static_cast<int>(r["AlarmLead"].asInt(0));
    // A daily step lives in recurrenceJump and the step of other repeats in RepeatEvery. Zero or a
    // negative number becomes 1, so a series always moves forward.
    f.every = static_cast<int>(std::max<int64_t>(1, f.recurrenceType == 1 ? r["recurrenceJump"].asInt(1)
                                                                          : r["RepeatEvery"].asInt(1)));
    // Only seven bits are kept, one for each day of the week.
    f.weekdays = static_cast<int>(r["RepeatDays"].asInt(0) & 0x7F);
    f.monthWeek = static_cast<int>(std::clamp<int64_t>(r["RepeatWeek"].asInt(0), -1, 5));
    f.count = static_cast<int>(std::max<int64_t>(0, r["RepeatCount"].asInt(0)));
    f.exceptDates = r["ExDates"].asText();
    f.seriesKey = r["SeriesKey"].asText();
    f.seriesDate = r["SeriesDate"].asOptionalDateTime();
    return f;
}

namespace {

// The counterpart of the endtime check in ReadAppointment: an end at or before the start is
// written as the start, which reads back as no end.
DateTime EndOf(const AppointmentFields& f)
{
    return f.end && *f.end > f.start ? *f.end : f.start;
}

db::Param OrNull(int value, int none)
{
    return value == none ? db::Param(nullptr) : db::Param(value);
}

// The columns of the lead time and the richer repeats, in this order:
// AlarmLead, RepeatEvery, RepeatDays, RepeatWeek, RepeatCount. Empty where
// the value is the one older files mean by empty, so they read alike.
const char* const kRicherColumns = "AlarmLead, RepeatEvery, RepeatDays, RepeatWeek, RepeatCount";

// Pushes exactly five values in the order of kRicherColumns. UpdateAppointment spells the same
// order out in its own SQL, so a change here must be made in all three places.
void AppendRicher(db::Params& p, const AppointmentFields& f)
{
    p.push_back(OrNull(f.alarmLead, 0));
    // A daily step is left null here because recurrenceJump carries it. Every 2 weeks stores 2,
    // while every 1 week stores null.
    p.push_back(f.recurrenceType == 1 ? db::Param(nullptr) : OrNull(std::max(f.every, 1), 1));
    p.push_back(OrNull(f.weekdays & 0x7F, 0));
    p.push_back(OrNull(f.monthWeek, 0));
    p.push_back(OrNull(std::max(f.count, 0), 0));
}

} // namespace

std::string InsertAppointment(db::Database& db, const AppointmentFields& f)
{
    const std::string key = NewKey();
    // Thirteen values in the order of the columns named in the insert; AppendRicher adds five more
    // to fill the eighteen placeholders. The read-only fields exceptDates, seriesKey and
    // seriesDate are not written.
    db::Params p{key,
                 f.calKey,
                 f.subject,
                 f.notes,
                 f.start,
                 EndOf(f),
                 f.allDay,
                 f.beforeStyle,
                 f.recurrenceType,
                 optionalTime(f.recurrenceEnd),
                 f.alarm,
                 f.alarmText ? db::Param(*f.alarmText) : db::Param(nullptr),
                 f.recurrenceType == 1 && f.every > 1 ? db::Param(f.every) : db::Param(nullptr)};
    AppendRicher(p, f);
    db.exec(std::string("insert into Schedules (\"Key\", CalKey, subject, Notes, starttime, endtime, "
                        "AllDayEvent, BeforeStyle, recurrenceType, recurrenceRang, alarm, AlarmText, "
                        "recurrenceJump, ") +
                kRicherColumns + ") values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            p);
    return key;
}

bool UpdateAppointment(db::Database& db, const std::string& key, const AppointmentFields& f)
{
    if (!rowExists(db, key))
        return false;
    // Only the first row of the key changes, as the editor edits one row.
    const std::string where =
        " where rowid=(select rowid from Schedules where \"Key\"=? and delflag=0 limit 1)";
    // Placeholders are bound by position, so the pushes below must follow this list. The optional
    // columns come after it, and the key for the where clause goes last.
    std::string sql = "update Schedules set Notes=?, subject=?, starttime=?, endtime=?, BeforeStyle=?, "
                      "recurrenceType=?, recurrenceRang=?, CalKey=?, AllDayEvent=?, alarm=?, AlarmLead=?, "
                      "RepeatEvery=?, RepeatDays=?, RepeatWeek=?, RepeatCount=?";
    db::Params p;
    p.emplace_back(f.notes);
    p.emplace_back(f.subject);
    p.emplace_back(f.start);
    p.emplace_back(EndOf(f));
    p.emplace_back(f.beforeStyle);
    p.emplace_back(f.recurrenceType);
    p.push_back(optionalTime(f.recurrenceEnd));
    p.emplace_back(f.calKey);
    p.emplace_back(f.allDay);
    p.emplace_back(f.alarm);
    AppendRicher(p, f);
    // Without a sound the column stays out of the statement, so the row keeps the one it has.
    if (f.alarmText) {
        sql += ", AlarmText=?";
        p.push_back(*f.alarmText);
    }
    if (f.recurrenceType == 1 && f.every > 1) {
        sql += ", recurrenceJump=?";
        p.push_back(f.every);
    }
    p.push_back(key);
    db.exec(sql + where, p);
    return true;
}

bool DeleteAppointmentRow(db::Database& db, const std::string& key)
{
    if (!rowExists(db, key))
        return false;
    // Both updates belong to one batch, so the series and its detached occurrences are marked
    // together.
    db::Database::Batch batch(db);
    db.exec("update Schedules set delflag=1 where rowid=(select rowid from Schedules where \"Key\"=? and "
            "delflag=0 limit 1)",
            {key});
    // Its occurrences edited on their own go with the series.
    db.exec("update Schedules set delflag=1 where SeriesKey=? and delflag=0", {key});
    batch.commit();
    return true;
}

namespace {

// The caller must have checked that the row exists, as the query result is used without a test for
// empty. The write goes by rowid, so only the row that was read changes even when several share
// the key.
void AddExceptDay(db::Database& db, const std::string& key, int64_t day)
{
    const db::Query q =
        db.query("select rowid as r, ExDates from Schedules where \"Key\"=? and delflag=0 limit 1", {key});
    std::vector<int64_t> days = ParseExceptDays(q.row(0)["ExDates"].asText());
    days.push_back(day);
    db.exec("update Schedules set ExDates=? where rowid=?", {ExceptDaysText(days), q.row(0)["r"].asInt()});
}

} // namespace

// Asks the series rules for a window of one day and takes the first hit. The types outside 1 to 4
// and rows not dated in the Gregorian way are turned away before that.
std::optional<DateTime> SeriesOccurrenceOn(const AppointmentFields& f, Date day)
{
    if (f.beforeStyle != kGregorianDated || f.recurrenceType < 1 || f.recurrenceType > 4)
        return std::nullopt;
    SeriesFields series;
    series.start = f.start;
    series.type = f.recurrenceType;
    // SeriesFields keeps the daily step apart from the others: every 3 days gives jump 3 and every
    // 1, every 2 weeks gives jump 1 and every 2.
    series.jump = f.recurrenceType == 1 ? f.every : 1;
    series.every = f.recurrenceType == 1 ? 1 : f.every;
    series.weekdays = f.weekdays;
    series.monthWeek = f.monthWeek;
    series.count = f.count;
    series.rang = f.recurrenceEnd;
    series.exceptDays = ParseExceptDays(f.exceptDates);
    const auto on = OccurrencesOf(series, day, day, OccurrenceRules::Window);
    if (on.empty())
        return std::nullopt;
    return on.front();
}

bool ExceptOccurrence(db::Database& db, const std::string& key, Date day)
{
    if (!rowExists(db, key))
        return false;
    AddExceptDay(db, key, DayNumberOf(day));
    return true;
}

std::optional<std::string> DetachOccurrence(db::Database& db, const std::string& seriesKey,
                                            DateTime occurrence, const AppointmentFields& f)
{
    if (!rowExists(db, seriesKey))
        return std::nullopt;
    // Works on a copy with all repeat fields cleared, so the new row is a single appointment even
    // when the caller passes the fields of the series.
    AppointmentFields once = f;
    once.recurrenceType = 0;
    once.recurrenceEnd.reset();
    once.every = 1;
    once.weekdays = 0;
    once.monthWeek = 0;
    once.count = 0;
    db::Database::Batch batch(db);
    // The day left out is that of the original occurrence, not of the new start: moving the one of
    // the 5th to the 7th takes the 5th out of the series.
    AddExceptDay(db, seriesKey, occurrence.dayNumber());
    const std::string key = InsertAppointment(db, once);
    // InsertAppointment does not write these two columns, so the tie needs its own statement.
    // DeleteAppointmentRow finds the row through SeriesKey when the series goes.
    db.exec("update Schedules set SeriesKey=?, SeriesDate=? where \"Key\"=?", {seriesKey, occurrence, key});
    batch.commit();
    return key;
}

} // namespace tilvaro
