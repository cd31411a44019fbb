#include "core/calendar/AppointmentStore.h"

#include "core/store/Schema.h"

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
    return f;
}

std::string InsertAppointment(db::Database& db, const AppointmentFields& f)
{
    const std::string key = NewKey();
    db.exec("insert into Schedules (\"Key\", CalKey, subject, Notes, starttime, endtime, AllDayEvent, "
            "BeforeStyle, recurrenceType, recurrenceRang, alarm, AlarmText) "
            "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {key, f.calKey, f.subject, f.notes, f.start, f.start, f.allDay, f.beforeStyle, f.recurrenceType,
             optionalTime(f.recurrenceEnd), f.alarm,
             f.alarmText ? db::Param(*f.alarmText) : db::Param(nullptr)});
    return key;
}

bool UpdateAppointment(db::Database& db, const std::string& key, const AppointmentFields& f)
{
    if (!rowExists(db, key))
        return false;
    // Only the first row of the key changes, as the editor edits one row.
    const std::string where =
        " where rowid=(select rowid from Schedules where \"Key\"=? and delflag=0 limit 1)";
    if (f.alarmText) {
        db.exec("update Schedules set Notes=?, subject=?, starttime=?, endtime=?, BeforeStyle=?, "
                "recurrenceType=?, recurrenceRang=?, CalKey=?, AllDayEvent=?, alarm=?, AlarmText=?" +
                    where,
                {f.notes, f.subject, f.start, f.start, f.beforeStyle, f.recurrenceType,
                 optionalTime(f.recurrenceEnd), f.calKey, f.allDay, f.alarm, *f.alarmText, key});
    } else {
        db.exec("update Schedules set Notes=?, subject=?, starttime=?, endtime=?, BeforeStyle=?, "
                "recurrenceType=?, recurrenceRang=?, CalKey=?, AllDayEvent=?, alarm=?" +
                    where,
                {f.notes, f.subject, f.start, f.start, f.beforeStyle, f.recurrenceType,
                 optionalTime(f.recurrenceEnd), f.calKey, f.allDay, f.alarm, key});
    }
    return true;
}

bool DeleteAppointmentRow(db::Database& db, const std::string& key)
{
    if (!rowExists(db, key))
        return false;
    db.exec("update Schedules set delflag=1 where rowid=(select rowid from Schedules where \"Key\"=? and "
            "delflag=0 limit 1)",
            {key});
    return true;
}

} // namespace tilvaro
