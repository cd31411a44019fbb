#pragma once
// The todo list's data: which rows the panel lists, how a list item goes back
// into its row, and the text an item is exported as. The widgets keep their
// items as TTodoData; the reminder lists are refreshed by the caller after the
// operations here report success.
#include "core/calendar/ReminderScheduler.h"
#include "core/calendar/RowStatement.h"
#include "core/settings/Settings.h"
#include "core/store/Database.h"
#include "core/store/Records.h"
#include "core/util/Messages.h"

#include <optional>
#include <string>
#include <vector>

namespace tilvaro {

/// Sort keys of the todo list, in menu order (the value is stored as
/// `SortTodoType`).
enum class TodoSort {
    CompletionDate = 0,
    CreationDate = 1,
    Completion = 2,
    Calendar = 3,
    Priority = 4,
    Note = 5,
    Subject = 6,
};
inline constexpr int kTodoSortCount = 7;

/// The filter and order the user picked for the list.
struct TodoFilter {
    bool onlyCurrentDate = true;
    bool showUncompleted = true;
    bool showCompleted = true;
    int sortType = 0;
    bool ascending = true;
};

/// The list's filter and order as the settings hold them; a settings file
/// with both completion filters off still lists something.
TodoFilter TodoFilterOf(const Settings& settings);

/// A statement with its parameters.
struct SqlStatement {
    std::string sql;
    db::Params params;
};

/// The list's statement for the ticked calendars (keys in list order) and the
/// selected date, its rows in the order they were written. Nothing when no
/// calendar is ticked: the list is then empty without a query.
std::optional<SqlStatement> TodoListStatement(const std::vector<std::string>& tickedCalKeys,
                                              const TodoFilter& filter, Date selected);

/// Puts items in the list's order: by the sort key's column (0..6; outside
/// that, the end date) as the database orders it, ascending or descending,
/// items with equal keys in the order they were written.
void SortTodoItems(std::vector<TTodoData>& items, int sortType, bool ascending);

/// The rows of TodoListStatement in the list's order. A row with a value
/// that cannot be read is left out and handed to `onDamaged`.
std::vector<TTodoData> LoadTodoItems(db::Database& db, const std::vector<std::string>& tickedCalKeys,
                                     const TodoFilter& filter, Date selected,
                                     const DamagedRowHandler& onDamaged = {});

/// Today's items for the tray (and tilvaro-cli today): the same list for the
/// clock's date.
std::vector<TTodoData> LoadTodayTodoItems(db::Database& db, const std::vector<std::string>& tickedCalKeys,
                                          const TodoFilter& filter, DateTime now,
                                          const DamagedRowHandler& onDamaged = {});

/// The two completion filters never both turn off: switching one off while the
/// other is already off turns the other on again.
void ToggleShowCompleted(TodoFilter& filter);
void ToggleShowUncompleted(TodoFilter& filter);

/// Writes every column of an item back to its row (the end date as its day);
/// false when there is no such row. Throws db::DbError when the write fails.
bool UpdateTodoRow(db::Database& db, const TTodoData& item);

/// Stores only the notes of the item's row (an editor keeping typed notes
/// safe before OK). False, writing nothing, when the row is gone or deleted.
bool UpdateTodoNotes(db::Database& db, const std::string& key, const std::string& notes);

/// Writes a list item back to its row. A completed item loses its reminder
/// first (item.Alarm becomes false). "Can not find the Todo-item" when the
/// row is gone; false then, and on a failed write.
bool SaveTodoItem(db::Database& db, TTodoData& item, MessageSink& messages);

/// Appends a row for a list item with a key. "create todo item fail (erro code
/// 2)" when the row cannot be stored; the result says whether it was.
bool InsertTodoItem(db::Database& db, const TTodoData& item, MessageSink& messages);

/// The row of a key as a list item (the reminder off when complete); nothing
/// when there is no such row.
std::optional<TTodoData> ReadTodoItem(db::Database& db, const std::string& key);

/// Soft-deletes the row. "Delete Todo-Items error.\rPlease try again" on a
/// failure, which leaves the row as it was.
bool DeleteTodoItem(db::Database& db, const std::string& key, MessageSink& messages);

/// Completes an item (100 %, reminder off) or reopens it (1 %). "Can not find
/// the Todo Item" when the row is gone.
bool SetTodoComplete(db::Database& db, const std::string& key, bool complete, MessageSink& messages);

/// The question asked before the list deletes an item.
std::string DeleteTodoQuestion(const std::string& subject);

/// Priority names: the list's and the editor's ("Lowest" .. "Highest") and the
/// exported text's. Out of range gives "Normal"'s slot.
const char* PriorityName(int priority);
const char* ExportPriorityName(int priority);

/// "mmmm dd,yyyy HH:mm", as the export writes dates: "May 01,2008 10:30".
std::string ExportDateText(DateTime dt);

/// The lines of one item in the export; `position` counts from 1 in list order.
std::vector<std::string> TodoItemText(const TTodoData& item, int position, const std::string& calendarName);

/// One item of an export with its place in the list and its calendar's name.
struct TodoExportEntry {
    const TTodoData* item = nullptr;
    int position = 0;
    std::string calendarName;
};

/// A whole export: "ToDo List", an empty line, then every entry's lines.
std::vector<std::string> TodoExportLines(const std::vector<TodoExportEntry>& entries);

/// Brings the todo reminder list up to date with one item as the data file
/// now holds it: updated, added when its reminder is on, dropped when it is
/// gone or its calendar is not shown. Whatever a fired or snoozed reminder
/// became is kept, as UpdateTodoReminder keeps it.
void KeepTodoReminder(ReminderScheduler& reminders, db::Database& db, const std::string& key,
                      const std::vector<std::string>& visibleCalKeys);

} // namespace tilvaro
