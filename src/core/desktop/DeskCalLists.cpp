/*
 * Fills the desktop calendar's lists from the data file and turns their entries into text and grid
 * positions. ReloadLists passes one filter and the selected day to the separate reloads, which
 * replace the public vectors. The text and layout functions touch neither the lists nor the
 * database.
 */
#include "core/desktop/DeskCalLists.h"

#include "core/calendar/Occurrences.h"
#include "core/items/NoteQueries.h"

#include <algorithm>

namespace tilvaro::desk {

void DeskCalLists::ReloadTodos(db::Database& db, const ListFilter& f, Date selected)
{
    // Cleared first, so a load that throws leaves the list empty instead of showing the old rows.
    todos.clear();
    todos = LoadTodoItems(db, f.visibleCalKeys, f.todo, selected);
}

void DeskCalLists::ReloadNotes(db::Database& db, const ListFilter& f, Date selected)
{
    notes.clear();
    notes = LoadNoteItems(db, f.visibleCalKeys, f.showAllNotes, selected);
}

void DeskCalLists::ReloadAppointments(db::Database& db, const ListFilter& f, Date first, Date last)
{
    appointments.clear();
    CollectOccurrences(
        db, first, last, f.visibleCalKeys, [this](const TPlanData& p) { appointments.push_back(p); },
        OccurrenceRules::DesktopList);
    // Occurrences arrive in the order they are found, not by time, so the sort is needed; being
    // stable, it keeps ties in that order.
    std::stable_sort(appointments.begin(), appointments.end(),
                     [](const TPlanData& a, const TPlanData& b) { return a.Start < b.Start; });
}

void DeskCalLists::ReloadLists(db::Database& db, const ListFilter& f, Date selected, bool todoShown,
                               bool notesShown)
{
    if (todoShown)
        ReloadTodos(db, f, selected);
    if (notesShown)
        ReloadNotes(db, f, selected);
    const int64_t first = DayNumberOf(selected);
    // A negative count is taken as 0, which leaves just the selected day; 29 covers 30 days in
    // all.
    ReloadAppointments(db, f, selected, DateOfDayNumber(first + std::max(f.showPlanDaysNum, 0)));
}

std::string AppointmentRowText(const TPlanData& p, Date selected)
{
    // Whole days are compared, so 01:00 tomorrow counts as 1 day even when seen late in the
    // evening.
    const int64_t n = p.Start.dayNumber() - DayNumberOf(selected);
    if (n == 0) {
        std::string when;
        if (p.AllDay) {
            when = "Today";
        } else {
            const auto hm = [](DateTime t) {
                const int m = t.minute();
                return std::to_string(t.hour()) + ":" + (m < 10 ? "0" : "") + std::to_string(m);
            };
            when = hm(p.Start);
            if (p.End)
                when += "-" + hm(*p.End);
        }
        return "[" + when + "]" + p.Subject;
    }
    return "[" + std::to_string(n) + (n == 1 ? " day] " : " days] ") + p.Subject;
}

const char* WeekdayText(int dayOfWeek)
{
    static const char* const names[7] = {"Sun.", "Mon.", "Tues.", "Wed.", "Thurs.", "Fri.", "Sat."};
    // The double remainder brings negative numbers into range: -1 gives 6, "Sat.".
    return names[((dayOfWeek % 7) + 7) % 7];
}

const char* MonthText(int month)
{
    static const char* const names[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    return month >= 1 && month <= 12 ? names[month - 1] : "";
}

GridCell MonthCellOf(const Date& date)
{
    const int w = DateTime::fromDate(Date{date.year, date.month, 1}).dayOfWeek() + 1; // 1 = Sunday
    // With the 1st on a Wednesday w is 4, so the 15th is cell 18: row 3, column 4.
    const int cell = w + date.day - 1;                                                // 1..42
    return {(cell - 1) / 7 + 1, (cell - 1) % 7 + 1};
}

int RowsOfMonth(int year, int month)
{
    // The last day's row is the count: 28 days from a Sunday end in row 4, 31 days from a Saturday
    // in row 6.
    return MonthCellOf(Date{year, month, DaysInMonth(year, month)}).row;
}

} // namespace tilvaro::desk
