#pragma once
// The order of the calendar list, which every view relies on: a calendar's
// position is its icon's index, and the first calendar is the default one
// (undeletable, chosen for new items when none is selected).
#include "core/store/Database.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace tilvaro {

/// All calendars not deleted, in the list's order: the calendar the file was
/// created with (its oldest Cals row) first, then the others by key. Keys are
/// random, so ordering by key alone would let a later calendar whose key
/// happens to sort first take over as the default.
inline constexpr const char* kCalendarListSql =
    "select * from Cals where delflag=0 "
    "order by rowid<>(select min(rowid) from Cals where delflag=0), CalKey";

struct CalendarEntry {
    std::string key;   // trimmed
    std::string name;  // trimmed
    std::string color; // trimmed colour text
    bool shown = false;
};

/// The calendars in the list's order (kCalendarListSql).
std::vector<CalendarEntry> ListCalendars(db::Database& db);

/// Where a new calendar with `key` stands among `keys` (the list's keys, in
/// the list's order): after the first calendar, before the first later key.
/// Put there at once, it stays there when the list is next read.
size_t ListPositionForNewKey(const std::vector<std::string>& keys, const std::string& key);

/// The keys of the shown calendars, in the list's order.
std::vector<std::string> ShownCalendarKeys(db::Database& db);

// The writes. Each is one change of the file (one save); a failure throws
// and leaves the file as it was.

/// A new calendar row with the entry's key, name (trimmed), colour and flag.
void CreateCalendar(db::Database& db, const CalendarEntry& calendar);
/// Name and colour together (the calendar editor's OK).
void UpdateCalendar(db::Database& db, const std::string& key, const std::string& name,
                    const std::string& color);
void RenameCalendar(db::Database& db, const std::string& key, const std::string& name);
void SetCalendarColor(db::Database& db, const std::string& key, const std::string& color);
void SetCalendarShown(db::Database& db, const std::string& key, bool shown);

/// What a calendar's delete was doing when it failed.
enum class CalendarDeleteStep { Calendar, Appointments, TodoItems, Notes };

struct CalendarDeleteError : db::DbError {
    CalendarDeleteError(CalendarDeleteStep failed, const std::string& why) : db::DbError(why), step(failed) {}
    CalendarDeleteStep step;
};

/// Marks the calendar and its appointments, todo items and notes deleted, all
/// or none: a crash or a failed save never leaves a deleted calendar with
/// live items, or the reverse. Throws CalendarDeleteError.
void DeleteCalendarWithItems(db::Database& db, const std::string& key);

} // namespace tilvaro
