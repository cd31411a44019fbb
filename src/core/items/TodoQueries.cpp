#include "core/items/TodoQueries.h"

#include "core/calendar/RowStatement.h"
#include "core/store/ItemStore.h"
#include "core/util/FormatDateTime.h"

#include <algorithm>

namespace tilvaro {

namespace {

// The list's columns in the order listItem reads them.
const char* const kListColumns =
    "\"Key\", CalKey, Subject, CompletionDate, CreationDate, Complete, Completion, "
    "Priority, Alarm, AlarmDate, SoundAlarm, SoundPath, Notes";

// The row under a statement of kListColumns as a list item, read in place:
// the list reads thousands of rows, and making each into a db::Row and
// finding its fields by name cost more than the query. The same values
// TodoFromRow reads.
TTodoData listItem(const RowStatement& st)
{
    using db::ColumnKind;
    // The three readers decode by column number, so the indexes below must move together with
    // kListColumns. A value that cannot be decoded throws, and LoadTodoItems then drops the row.
    auto f = [&](int i, ColumnKind kind) { return db::FieldRef(st.value(i), kind).asDateTime(); };
    auto flag = [&](int i) { return db::FieldRef(st.value(i), ColumnKind::Boolean).asBool(); };
    auto number = [&](int i, int64_t ifNull) {
        return db::FieldRef(st.value(i), ColumnKind::Integer).asInt(ifNull);
    };
    TTodoData t;
    t.Key = std::string(st.text(0));
    t.CalKey = std::string(st.text(1));
    t.Subject = std::string(st.text(2));
    t.CompletionDate = f(3, ColumnKind::DateTime);
    t.CreationDate = f(4, ColumnKind::DateTime);
    t.Complete = flag(5);
    t.Completion = static_cast<int>(number(6, 0));
    // A NULL priority becomes 2, the slot PriorityName calls "Normal"; a NULL percentage above
    // becomes 0.
    t.Priority = static_cast<int>(number(7, 2));
    // Needs t.Complete, so it must stay below that assignment. A completed row shows no reminder
    // even if its Alarm column is still set.
    t.Alarm = flag(8) && !t.Complete;
    t.AlarmDate = f(9, ColumnKind::DateTime);
    t.SoundAlarm = flag(10);
    t.SoundPath = std::string(st.text(11));
    t.Notes = std::string(st.text(12));
    return t;
}

// One "?" per value, separated by commas: 3 gives "?,?,?" and 0 gives an empty string.
std::string placeholders(size_t n)
{
    std::string s;
    s.reserve(n * 2);
    for (size_t i = 0; i < n; ++i)
        s += i ? ",?" : "?";
    return s;
}

std::optional<TTodoData> readRow(db::Database& db, const std::string& key)
{
    // A soft-deleted row is gone for every reader and writer.
    const db::Query q = db.query("select * from todolist where delflag=0 and \"Key\"=?", {key});
    if (q.empty())
        return std::nullopt;
    return TodoFromRow(q.row(0));
}

} // namespace

TodoFilter TodoFilterOf(const Settings& s)
{
    TodoFilter f;
    f.onlyCurrentDate = s.bOnlycurrentdateTodo;
    f.showUncompleted = s.bShowUnCompletedTodo;
    f.showCompleted = s.bShowCompletedTodo;
    if (!f.showUncompleted && !f.showCompleted)
        f.showUncompleted = f.showCompleted = true;
    f.sortType = s.SortTodoType;
    f.ascending = s.bAsceSortTodo;
    return f;
}

std::optional<SqlStatement> TodoListStatement(const std::vector<std::string>& tickedCalKeys,
                                              const TodoFilter& filter, Date selected)
{
    if (tickedCalKeys.empty())
        return std::nullopt;
    SqlStatement st;
    // The unary plus keeps SQLite from using an index on CalKey, so the table is scanned in rowid
    // order and the "order by" needs no separate sort.
    st.sql = std::string("select ") + kListColumns + " from todolist where delflag=0 and +CalKey in (" +
             placeholders(tickedCalKeys.size()) + ")";
    // Parameters bind by position: the calendar keys come first, then the two day bounds, as their
    // question marks appear in the text.
    for (const std::string& k : tickedCalKeys)
        st.params.emplace_back(k);
    if (filter.onlyCurrentDate) {
        // An item shows on every day of its span: from its creation to its end.
        const DateTime day = DateTime::fromDate(selected);
        // The end date is stored as the start of its day, so it is compared with the start of the
        // selected day. An item created May 1 at 10:30 and ending May 3 is listed on May 1, 2 and
        // 3; on May 4 its end, May 3 00:00, is too early.
        st.sql += " and CompletionDate>=? and CreationDate<=?";
        st.params.emplace_back(day.startOfDay());
        st.params.emplace_back(day.endOfDay());
    }
    if (filter.showUncompleted && !filter.showCompleted)
        st.sql += " and Complete=0";
    else if (filter.showCompleted && !filter.showUncompleted)
        st.sql += " and Complete=1";
    // The rows come in the order they were written (a scan of the table, no
    // sorting by the engine); SortTodoItems puts them in the list's order.
    st.sql += " order by rowid";
    return st;
}

// Expects the items in row order, because stable_sort keeps ties as they arrive. Descending swaps
// the comparison's arguments instead of reversing the result, which would reverse the ties too:
// priorities a=2, b=4, c=2 give b, a, c.
void SortTodoItems(std::vector<TTodoData>& items, int sortType, bool ascending)
{
    // A stored sort type outside 0..6, such as -1 or 7, falls back to 0, the end date, before it
    // is cast to the enum.
    const int sort = sortType >= 0 && sortType < kTodoSortCount ? sortType : 0;
    // The engine's order: numbers and date-times by value, texts byte by byte.
    auto less = [sort](const TTodoData& a, const TTodoData& b) {
        switch (static_cast<TodoSort>(sort)) {
        case TodoSort::CompletionDate:
            return a.CompletionDate < b.CompletionDate;
        case TodoSort::CreationDate:
            return a.CreationDate < b.CreationDate;
        case TodoSort::Completion:
            return a.Completion < b.Completion;
        case TodoSort::Calendar:
            // Groups items by calendar key, not by the calendar's displayed name.
            return a.CalKey < b.CalKey;
        case TodoSort::Priority:
            return a.Priority < b.Priority;
        case TodoSort::Note:
            return a.Notes < b.Notes;
        case TodoSort::Subject:
            return a.Subject < b.Subject;
        }
        // Not reached while the cases cover all kTodoSortCount values. A sort type without a case
        // would make all items equal and leave them in row order.
        return false;
    };
    // Equal keys keep the order the rows were written in, either way, so the
    // list does not reshuffle between loads.
    if (ascending)
        std::stable_sort(items.begin(), items.end(), less);
    else
        std::stable_sort(items.begin(), items.end(),
                         [&](const TTodoData& a, const TTodoData& b) { return less(b, a); });
}

std::vector<TTodoData> LoadTodoItems(db::Database& db, const std::vector<std::string>& tickedCalKeys,
                                     const TodoFilter& filter, Date selected,
                                     const DamagedRowHandler& onDamaged)
{
    std::vector<TTodoData> items;
    const auto st = TodoListStatement(tickedCalKeys, filter, selected);
    if (!st)
        return items;
    RowStatement rows(db, st->sql, st->params);
    while (rows.step()) {
        // The try covers decoding one row only. An error from opening or stepping the statement
        // leaves the function, so the caller gets no partial list.
        try {
            items.push_back(listItem(rows));
        } catch (const db::DbError& e) {
            // One foreign write must not empty the whole list.
            if (onDamaged)
                onDamaged(rows.text(0), e.what());
        }
    }
    SortTodoItems(items, filter.sortType, filter.ascending);
    return items;
}

std::vector<TTodoData> LoadTodayTodoItems(db::Database& db, const std::vector<std::string>& tickedCalKeys,
                                          const TodoFilter& filter, DateTime now,
                                          const DamagedRowHandler& onDamaged)
{
    // The date matters only when filter.onlyCurrentDate is set; otherwise this is the full list,
    // whatever the clock says.
    return LoadTodoItems(db, tickedCalKeys, filter, now.date(), onDamaged);
}

void ToggleShowCompleted(TodoFilter& filter)
{
    filter.showCompleted = !filter.showCompleted;
    if (!filter.showCompleted && !filter.showUncompleted)
        filter.showUncompleted = true;
}

void ToggleShowUncompleted(TodoFilter& filter)
{
    filter.showUncompleted = !filter.showUncompleted;
    if (!filter.showUncompleted && !filter.showCompleted)
        filter.showCompleted = true;
}

bool UpdateTodoRow(db::Database& db, const TTodoData& item)
{
    if (!readRow(db, item.Key))
        return false;
    // Values bind in the order of the question marks, the key last. The end date loses its time of
    // day only in the row; the caller's item is unchanged.
    db.exec("update todolist set Subject=?, CalKey=?, Priority=?, Complete=?, Notes=?, CompletionDate=?, "
            "Completion=?, CreationDate=?, Alarm=?, AlarmDate=?, SoundAlarm=?, SoundPath=? where delflag=0 "
            "and \"Key\"=?",
            {item.Subject, item.CalKey, item.Priority, item.Complete, item.Notes,
             item.CompletionDate.startOfDay(), item.Completion, item.CreationDate, item.Alarm, item.AlarmDate,
             item.SoundAlarm, item.SoundPath, item.Key});
    return true;
}

// The other columns keep their stored values, so unsaved changes to them in an editor are not
// written along with the notes.
bool UpdateTodoNotes(db::Database& db, const std::string& key, const std::string& notes)
{
    if (!readRow(db, key))
        return false;
    db.exec("update todolist set Notes=? where delflag=0 and \"Key\"=?", {notes, key});
    return true;
}

bool SaveTodoItem(db::Database& db, TTodoData& item, MessageSink& messages)
{
    // An item without a key is refused silently; only a key whose row is gone brings up the
    // message.
    if (item.Key.empty())
        return false;
    if (!readRow(db, item.Key)) {
        messages.showMessage("Can not find the Todo-item", MessageKind::Error);
        return false;
    }
    // Changes the caller's item as well as the row, and does so before the write.
    if (item.Complete)
        item.Alarm = false;
    return UpdateTodoRow(db, item);
}

bool InsertTodoItem(db::Database& db, const TTodoData& item, MessageSink& messages)
{
    // True for an empty key as well as one made only of spaces; neither reports anything.
    if (item.Key.find_first_not_of(' ') == std::string::npos)
        return false;
    try {
        // delflag is not among the columns, so the new row takes the table's default for it; the
        // readers here list only rows where it is 0.
        db.exec(
            "insert into todolist (\"Key\", CalKey, Subject, Notes, CreationDate, CompletionDate, Complete, "
            "Completion, Priority, Alarm, AlarmDate, SoundAlarm, SoundPath) "
            "values (?,?,?,?,?,?,?,?,?,?,?,?,?)",
            {item.Key, item.CalKey, item.Subject, item.Notes, item.CreationDate,
             item.CompletionDate.startOfDay(), item.Complete, item.Completion, item.Priority, item.Alarm,
             item.AlarmDate, item.SoundAlarm, item.SoundPath});
    } catch (const db::DbError&) {
        messages.showMessage("create todo item fail (erro code 2)", MessageKind::Information);
        return false;
    }
    return true;
}

std::optional<TTodoData> ReadTodoItem(db::Database& db, const std::string& key)
{
    return readRow(db, key);
}

// Only sets the flag; the row and its texts stay in the table. There is no lookup first, so an
// unknown or already deleted key also returns true.
bool DeleteTodoItem(db::Database& db, const std::string& key, MessageSink& messages)
{
    try {
        db.exec("update todolist set delflag=1 where \"Key\"=?", {key});
    } catch (const db::DbError&) {
        messages.showMessage("Delete Todo-Items error.\rPlease try again", MessageKind::Information);
        return false;
    }
    return true;
}

bool SetTodoComplete(db::Database& db, const std::string& key, bool complete, MessageSink& messages)
{
    if (!readRow(db, key)) {
        messages.showMessage("Can not find the Todo Item", MessageKind::Error);
        return false;
    }
    // Completing overwrites the percentage and reopening does not restore it: 60 becomes 100, then
    // 1. Reopening leaves Alarm alone, so a reminder switched off by completing stays off.
    if (complete)
        db.exec("update todolist set Complete=1, Completion=100, Alarm=0 where delflag=0 and \"Key\"=?",
                {key});
    else
        db.exec("update todolist set Complete=0, Completion=1 where delflag=0 and \"Key\"=?", {key});
    return true;
}

std::string DeleteTodoQuestion(const std::string& subject)
{
    return "Delete Todo-Item \"" + subject + "\" ?";
}

const char* PriorityName(int priority)
{
    static const char* const kNames[] = {"Lowest", "Low", "Normal", "High", "Highest"};
    return priority >= 0 && priority <= 4 ? kNames[priority] : kNames[2];
}

// Uses the same index as PriorityName, 0 lowest to 4 highest. Both the text export and the HTML
// page take their names from here.
const char* ExportPriorityName(int priority)
{
    static const char* const kNames[] = {"最低", "低", "普通", "高", "最高"};
    return priority >= 0 && priority <= 4 ? kNames[priority] : kNames[2];
}

std::string ExportDateText(DateTime dt)
{
    return FormatDateTime("mmmm dd,yyyy HH:mm", dt);
}

std::vector<std::string> TodoItemText(const TTodoData& item, int position, const std::string& calendarName)
{
    // Each string is one element, but the notes go in unsplit, so the description can itself span
    // several lines. The last two elements separate this item from the next.
    return {
        "Todo List " + std::to_string(position) + " - " + item.Subject,
        "Subject: " + item.Subject,
        "StartDate: " + ExportDateText(item.CreationDate),
        "EndDate: " + ExportDateText(item.CompletionDate),
        "Percent: " + std::to_string(item.Completion) + "% ",
        std::string("Priority: ") + ExportPriorityName(item.Priority),
        "Calendar: " + calendarName,
        "Description: " + item.Notes,
        "-----------",
        "",
    };
}

std::vector<std::string> TodoExportLines(const std::vector<TodoExportEntry>& entries)
{
    // Every entry adds ten elements to these two, so two entries give 22. Each entry's item must
    // be non-null.
    std::vector<std::string> lines{"ToDo List", ""};
    for (const TodoExportEntry& e : entries) {
        auto part = TodoItemText(*e.item, e.position, e.calendarName);
        lines.insert(lines.end(), part.begin(), part.end());
    }
    return lines;
}

void KeepTodoReminder(ReminderScheduler& reminders, db::Database& db, const std::string& key,
                      const std::vector<std::string>& visibleCalKeys)
{
    // Reads the stored row instead of taking an item from the caller, so a change must be written
    // before this call. A soft-deleted row comes back empty and its reminder is dropped.
    const std::optional<TTodoData> row = ReadTodoItem(db, key);
    // The row test must come first, since row->CalKey is valid only when a row was found.
    const bool shown =
        row && std::find(visibleCalKeys.begin(), visibleCalKeys.end(), row->CalKey) != visibleCalKeys.end();
    if (shown)
        reminders.UpdateTodoReminder(ToReminderItem(*row));
    else
        reminders.DropReminder(true, key);
}

} // namespace tilvaro
