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
    /// The end; none or not after the start: no end (stored as the start).
    std::optional<DateTime> end;
    /// Minutes before the start the reminder falls due (an all-day
    /// appointment's start is 00:00 of its day; negative: later that day).
    int alarmLead = 0;
    /// Every so many days (a daily series' recurrenceJump), weeks, months or
    /// years; the weekday set, the week of a monthly weekday and the count as
    /// SeriesFields has them.
    int every = 1;
    int weekdays = 0;
    int monthWeek = 0;
    int count = 0;
    /// Read only: the dates left out of the series, as ExDates holds them.
    std::string exceptDates;
    /// Read only: the series an edited occurrence belongs to, and its date.
    std::string seriesKey;
    std::optional<DateTime> seriesDate;
};

/// The row of a key (the first when several hold it); none when there is no
/// row with that key that is not deleted.
std::optional<AppointmentFields> ReadAppointment(db::Database& db, const std::string& key);

/// Appends a row with a new key, dated as BeforeStyle says; endtime = the
/// end or starttime. Returns
/// the key. Throws db::DbError when the row cannot be stored.
std::string InsertAppointment(db::Database& db, const AppointmentFields& f);

/// Rewrites the row of a key; false when there is no such row. endtime =
/// the end or starttime; BeforeStyle as given, so a lunar-dated row keeps its meaning;
/// recurrenceJump is left alone unless a daily
/// step above 1 is given. Throws
/// db::DbError when the change cannot be stored.
bool UpdateAppointment(db::Database& db, const std::string& key, const AppointmentFields& f);

/// Soft-deletes the row of a key, and the rows of its occurrences edited on
/// their own; false when there is no such row.
bool DeleteAppointmentRow(db::Database& db, const std::string& key);

/// The occurrence on `day` of a Gregorian series (what the editor and the
/// grid's delete offer as "this occurrence only"); none for a single or
/// lunar-dated appointment, or when the series has none that day.
std::optional<DateTime> SeriesOccurrenceOn(const AppointmentFields& f, Date day);

/// Leaves one occurrence (its day) out of the series of a key: "this
/// occurrence only" of a delete. False when there is no such row.
bool ExceptOccurrence(db::Database& db, const std::string& key, Date day);

/// "This occurrence only" of an edit: the occurrence of the series at
/// `occurrence` becomes a single appointment of its own with the fields
/// given (tied to the series and that date), and the series leaves that day
/// out, in one transaction. Returns the new row's key; none when there is no
/// such series. Throws db::DbError when it cannot be stored.
std::optional<std::string> DetachOccurrence(db::Database& db, const std::string& seriesKey,
                                            DateTime occurrence, const AppointmentFields& f);

} // namespace tilvaro
