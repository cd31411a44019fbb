#pragma once
// What the appointment editor and the month grid's delete write to Schedules.
#include "core/store/Database.h"
#include "core/util/DateTime.h"

#include <optional>
#include <string>

namespace tilvaro {

/// One Schedules row as the appointment editor shows and writes it.
struct AppointmentFields {
    std::string subject;
    std::string notes;
    std::string calKey;
    DateTime start;
    bool allDay = false;
    bool alarm = false;
    /// 0 none, 1 daily, 2 weekly, 3 monthly, 4 yearly; for a lunar-dated row
    /// 0 none, kLunarMonthlyType monthly, any other yearly.
    int recurrenceType = 0;
    /// Last moment of the series; none when it has no end.
    std::optional<DateTime> recurrenceEnd;
    /// The sound; none keeps what the row holds (a new row: empty).
    std::optional<std::string> alarmText;
    /// 0 Gregorian-dated, 1 lunar-dated (month and day of start are lunar).
    int beforeStyle = 0;
};

/// The row of a key (the first when several hold it); none when there is no
/// row with that key that is not deleted.
std::optional<AppointmentFields> ReadAppointment(db::Database& db, const std::string& key);

/// Appends a row with a new key, dated as BeforeStyle says; endtime =
/// starttime. Returns
/// the key. Throws db::DbError when the row cannot be stored.
std::string InsertAppointment(db::Database& db, const AppointmentFields& f);

/// Rewrites the row of a key; false when there is no such row. endtime =
/// starttime; BeforeStyle as given, so a lunar-dated row keeps its meaning;
/// recurrenceJump is left alone. Throws
/// db::DbError when the change cannot be stored.
bool UpdateAppointment(db::Database& db, const std::string& key, const AppointmentFields& f);

/// Soft-deletes the row of a key; false when there is no such row.
bool DeleteAppointmentRow(db::Database& db, const std::string& key);

} // namespace tilvaro
