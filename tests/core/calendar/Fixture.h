#pragma once
// Small in-memory data files for the calendar tests.
#include "core/store/Database.h"
#include "core/store/Schema.h"
#include "core/util/DateTime.h"

#include <cstdio>
#include <optional>
#include <string>

namespace tilvaro::test {

inline DateTime At(int y, int m, int d, int h = 0, int n = 0, int s = 0)
{
    // The result of make is dereferenced unchecked, so the arguments must form a real date and
    // time; 30 February is not allowed here.
    return *DateTime::make(y, m, d, h, n, s);
}

inline std::string Text(DateTime dt)
{
    const Date d = dt.date();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, dt.hour(),
                  dt.minute(), dt.second());
    return buf;
}

inline const std::string kCalA = "{AAAAAAAA-0000-4000-8000-000000000001}";
inline const std::string kCalB = "{BBBBBBBB-0000-4000-8000-000000000002}";

/// One Schedules row; unset fields keep the table's defaults.
struct Appointment {
    std::string key;
    DateTime start;
    int type = 0;                // recurrenceType
    int style = 0;               // BeforeStyle: 0 Gregorian, 1 lunar
    std::optional<DateTime> end; // endtime; the editor writes it equal to start
    std::optional<DateTime> rang;
    std::optional<int> jump;
    bool allDay = false;
    bool alarm = false;
    std::string cal = kCalA;
    bool deleted = false;
    std::string subject;
};

inline void Insert(db::Database& db, const Appointment& a)
{
    // An empty subject becomes the key and a missing end becomes the start, so a key and a start
    // are enough for a complete row. The values are bound by position and must keep the column
    // order.
    db.exec("insert into Schedules (\"Key\", CalKey, subject, starttime, endtime, AllDayEvent, BeforeStyle, "
            "recurrenceType, recurrenceRang, recurrenceJump, alarm, AlarmText, delflag) "
            "values (?,?,?,?,?,?,?,?,?,?,?,?,?)",
            {a.key, a.cal, a.subject.empty() ? a.key : a.subject, a.start, a.end.value_or(a.start), a.allDay,
             a.style, a.type, a.rang ? db::Param(*a.rang) : db::Param(nullptr),
             a.jump ? db::Param(*a.jump) : db::Param(nullptr), a.alarm, "ring.wav", a.deleted});
}

struct Todo {
    std::string key;
    std::optional<DateTime> alarmDate;
    bool alarm = true;
    bool complete = false;
    std::string cal = kCalA;
    bool deleted = false;
};

inline void Insert(db::Database& db, const Todo& t)
{
    // Completion follows the complete flag: 100 when it is set, otherwise 10.
    db.exec("insert into todolist (\"Key\", CalKey, Subject, Notes, CreationDate, CompletionDate, Complete, "
            "Completion, Priority, Alarm, AlarmDate, SoundAlarm, SoundPath, delflag) "
            "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
            {t.key, t.cal, "todo " + t.key, "notes of " + t.key, At(2008, 1, 1), At(2008, 12, 31), t.complete,
             t.complete ? 100 : 10, 3, t.alarm, t.alarmDate ? db::Param(*t.alarmDate) : db::Param(nullptr),
             true, "ding.wav", t.deleted});
}

} // namespace tilvaro::test
