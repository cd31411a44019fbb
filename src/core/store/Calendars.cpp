/*
 * Reads and changes the calendar rows of an open database. Reading goes through one ordered query,
 * so the full list and the shown keys agree in order. The writes find their row by key alone, and
 * a delete only sets delflag, which drops the row from that query.
 */
#include "core/store/Calendars.h"

#include "core/util/SoundFiles.h"

namespace tilvaro {

std::vector<CalendarEntry> ListCalendars(db::Database& db)
{
    std::vector<CalendarEntry> out;
    db.forEachRow(kCalendarListSql, {}, [&](const db::Row& r) {
        CalendarEntry c;
        c.key = TrimText(r["CalKey"].asText());
        c.name = TrimText(r["CalName"].asText());
        c.color = TrimText(r["Color"].asText());
        c.shown = r["Show"].asBool();
        out.push_back(std::move(c));
        return true;
    });
    return out;
}

// The scan starts at index 1, so with keys M, C, T a new F gets 2 and a new A gets 1, not 0. An
// empty list gives 0, and a key equal to a listed one goes after it.
size_t ListPositionForNewKey(const std::vector<std::string>& keys, const std::string& key)
{
    // The first calendar is the file's own (kCalendarListSql), whatever its key.
    for (size_t i = 1; i < keys.size(); ++i)
        if (key < keys[i])
            return i;
    return keys.size();
}

std::vector<std::string> ShownCalendarKeys(db::Database& db)
{
    std::vector<std::string> keys;
    for (CalendarEntry& c : ListCalendars(db))
        if (c.shown)
            keys.push_back(std::move(c.key));
    return keys;
}

void CreateCalendar(db::Database& db, const CalendarEntry& calendar)
{
    // delflag is left to the column's default; the list query returns the row only if that is 0.
    db.exec("insert into Cals (CalKey, CalName, Show, Color) values (?, ?, ?, ?)",
            {calendar.key, TrimText(calendar.name), calendar.shown, calendar.color});
}

void UpdateCalendar(db::Database& db, const std::string& key, const std::string& name,
                    const std::string& color)
{
    // A key that matches no row changes nothing, and this function does not report it.
    db.exec("update Cals set CalName=?, Color=? where CalKey=?", {name, color, key});
}

void RenameCalendar(db::Database& db, const std::string& key, const std::string& name)
{
    db.exec("update Cals set CalName=? where CalKey=?", {TrimText(name), key});
}

void SetCalendarColor(db::Database& db, const std::string& key, const std::string& color)
{
    db.exec("update Cals set Color=? where CalKey=?", {color, key});
}

void SetCalendarShown(db::Database& db, const std::string& key, bool shown)
{
    db.exec("update Cals set Show=? where CalKey=?", {shown, key});
}

void DeleteCalendarWithItems(db::Database& db, const std::string& key)
{
    static const std::pair<CalendarDeleteStep, const char*> steps[] = {
        {CalendarDeleteStep::Calendar, "update Cals set delflag=1 where CalKey=?"},
        {CalendarDeleteStep::Appointments, "update Schedules set delflag=1 where CalKey=?"},
        {CalendarDeleteStep::TodoItems, "update todolist set delflag=1 where CalKey=?"},
        {CalendarDeleteStep::Notes, "update notes set delflag=1 where CalKey=?"},
    };
    CalendarDeleteStep at = CalendarDeleteStep::Calendar;
    try {
        db::Database::Batch batch(db);
        for (const auto& [step, sql] : steps) {
            // Set before the statement runs, so that the handler below names the step that threw.
            at = step;
            db.exec(sql, {key});
        }
        // The save happens here: its failure is the last step's.
        batch.commit();
    } catch (const CalendarDeleteError&) {
        throw;
    } catch (const std::exception& e) {
        // Other exceptions lose their type here; only their text and the step reach the caller.
        throw CalendarDeleteError(at, e.what());
    }
}

} // namespace tilvaro
