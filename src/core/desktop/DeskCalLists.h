#pragma once
// The desktop calendar's three lists (todo items, the coming days'
// appointments, notes) and the texts and month layout it draws them with.
#include "core/items/TodoQueries.h"
#include "core/store/Database.h"
#include "core/store/Records.h"
#include "core/util/DateTime.h"

#include <string>
#include <vector>

namespace tilvaro::desk {

/// What the lists are loaded with besides the data file.
struct ListFilter {
    std::vector<std::string> visibleCalKeys; // ticked calendars, list order
    TodoFilter todo;
    bool showAllNotes = true;
    int showPlanDaysNum = 29; // the appointment list covers this many days after the selected one
};

class DeskCalLists {
public:
    std::vector<TTodoData> todos;
    std::vector<TPlanData> appointments;
    std::vector<TNoteData> notes;

    /// Each reload clears its list and fills it anew; a failed load (thrown
    /// db::DbError) leaves what was read before the failure.
    void ReloadTodos(db::Database& db, const ListFilter& f, Date selected);
    void ReloadNotes(db::Database& db, const ListFilter& f, Date selected);
    /// Occurrences from first 00:00:00 to last 23:59:59, earliest first;
    /// occurrences at the same moment keep the order they were found in.
    void ReloadAppointments(db::Database& db, const ListFilter& f, Date first, Date last);
    /// The todo and note lists when shown, then always the appointments of
    /// the selected day and the showPlanDaysNum days after it.
    void ReloadLists(db::Database& db, const ListFilter& f, Date selected, bool todoShown, bool notesShown);
};

/// The row text of an appointment occurrence seen from the selected day:
/// "[9:05]Subject", "[Today]Subject" (all-day), "[1 day] Subject",
/// "[n days] Subject".
std::string AppointmentRowText(const TPlanData& occurrence, Date selected);

/// "Sun.", "Mon.", "Tues.", "Wed.", "Thurs.", "Fri.", "Sat." (0 = Sunday).
const char* WeekdayText(int dayOfWeek);
/// "JAN" ... "DEC" (1 = January).
const char* MonthText(int month);

/// Where a day sits in the month grid of 6 rows and 7 columns, Sunday in
/// column 1 (both from 1).
struct GridCell {
    int row = 1;
    int column = 1;
    friend bool operator==(const GridCell&, const GridCell&) = default;
};
GridCell MonthCellOf(const Date& date);
/// Rows the month takes (4 to 6).
int RowsOfMonth(int year, int month);

} // namespace tilvaro::desk
