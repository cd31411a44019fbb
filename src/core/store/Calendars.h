#pragma once
// The order of the calendar list, which every view relies on: a calendar's
// position is its icon's index, and the first calendar is the default one
// (undeletable, chosen for new items when none is selected).
#include "core/store/Database.h"

#include <cstddef>
#include <string>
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

} // namespace tilvaro
