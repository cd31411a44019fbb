#include "core/items/TodoQueries.h"

#include "ItemsFixture.h"

#include <gtest/gtest.h>

using namespace tilvaro;
using namespace tilvaro::test;

namespace {

// Completion starts at 1, the same value SetTodoComplete writes when an item is reopened. Fields
// not set here keep the defaults of TTodoData, so a test sets what else it needs before calling
// Add.
TTodoData Todo(const std::string& key, const std::string& subject, DateTime created, DateTime end,
               const std::string& cal = kCalA)
{
    TTodoData t;
    t.Key = key;
    t.CalKey = cal;
    t.Subject = subject;
    t.CreationDate = created;
    t.CompletionDate = end;
    t.Completion = 1;
    return t;
}

// The ASSERT macros demand a void function and leave only this helper, so a failed insert is
// reported while the calling test runs on.
void Add(db::Database& db, const TTodoData& t)
{
    MessageRecorder rec;
    ASSERT_TRUE(InsertTodoItem(db, t, rec));
    ASSERT_TRUE(rec.messages.empty());
}

// Keeps the order of the list, so comparing keys checks the sorting as well as the selection.
std::vector<std::string> Keys(const std::vector<TTodoData>& items)
{
    std::vector<std::string> out;
    for (const auto& t : items)
        out.push_back(t.Key);
    return out;
}

TodoFilter AllDays()
{
    TodoFilter f;
    f.onlyCurrentDate = false;
    return f;
}

} // namespace

TEST(TodoList, CompletionFiltersSelectTheRightRows)
{
    auto db = NewItemsDb();
    TTodoData open = Todo("open", "open", At(2008, 5, 1), At(2008, 5, 3));
    TTodoData done = Todo("done", "done", At(2008, 5, 1), At(2008, 5, 3));
    done.Complete = true;
    done.Completion = 100;
    Add(*db, open);
    Add(*db, done);

    struct Case {
        bool uncompleted, completed;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {true, true, {"open", "done"}},
        {true, false, {"open"}},
        {false, true, {"done"}},
    };
    for (const Case& c : cases) {
        TodoFilter f = AllDays();
        // Subject descending puts "open" before "done", which gives the case with two rows one
        // definite order.
        f.sortType = static_cast<int>(TodoSort::Subject);
        f.ascending = false;
        f.showUncompleted = c.uncompleted;
        f.showCompleted = c.completed;
        EXPECT_EQ(Keys(LoadTodoItems(*db, {kCalA}, f, {2008, 5, 1})), c.keys)
            << c.uncompleted << " " << c.completed;
    }
}

// At least one of the two flags stays on. From uncompleted on and completed off, toggling
// uncompleted would leave neither, so completed is switched on in its place.
TEST(TodoList, CompletionFiltersNeverBothTurnOff)
{
    struct Case {
        bool uncompleted, completed;
        bool toggleCompleted; // else the uncompleted one
        bool wantUncompleted, wantCompleted;
    };
    const Case cases[] = {
        {true, true, true, true, false}, // one off, the other stays
        {true, true, false, false, true},
        {true, false, false, false, true}, // turning off the last one turns the other on
        {false, true, true, true, false},
        {true, false, true, true, true}, // turning one on leaves the other
        {false, true, false, true, true},
    };
    for (const Case& c : cases) {
        TodoFilter f;
        f.showUncompleted = c.uncompleted;
        f.showCompleted = c.completed;
        if (c.toggleCompleted)
            ToggleShowCompleted(f);
        else
            ToggleShowUncompleted(f);
        EXPECT_EQ(f.showUncompleted, c.wantUncompleted);
        EXPECT_EQ(f.showCompleted, c.wantCompleted);
    }
}

// The span is compared by calendar day and both ends count. The item created on 1 May at 10:30 is
// listed for 1 May although that day begins before 10:30, and it is gone on 4 May.
TEST(TodoList, OnlyCurrentDateShowsAnItemOnEveryDayOfItsSpan)
{
    auto db = NewItemsDb();
    // Created at 1 May 10:30 (the editor keeps the picker's time), due 3 May.
    Add(*db, Todo("span", "span", At(2008, 5, 1, 10, 30), At(2008, 5, 3)));
    // An end before the start never shows.
    Add(*db, Todo("backwards", "backwards", At(2008, 5, 2), At(2008, 5, 1)));

    struct Case {
        Date day;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {{2008, 4, 30}, {}},      {{2008, 5, 1}, {"span"}}, {{2008, 5, 2}, {"span"}},
        {{2008, 5, 3}, {"span"}}, {{2008, 5, 4}, {}},
    };
    // The default filter is used as it stands, because its limit to one day is what is tested.
    TodoFilter f;
    for (const Case& c : cases)
        EXPECT_EQ(Keys(LoadTodoItems(*db, {kCalA}, f, c.day)), c.keys) << c.day.month << "-" << c.day.day;

    // Today's list for the tray uses the clock's day the same way.
    EXPECT_EQ(Keys(LoadTodayTodoItems(*db, {kCalA}, f, At(2008, 5, 3, 23, 59, 59))),
              std::vector<std::string>{"span"});
    // One second after the time used above the day is 4 May, past the due day, so the list is
    // empty.
    EXPECT_TRUE(LoadTodayTodoItems(*db, {kCalA}, f, At(2008, 5, 4)).empty());
}

TEST(TodoList, OnlyTickedCalendarsAndNoCalendarTickedGivesNothing)
{
    auto db = NewItemsDb();
    Add(*db, Todo("a", "a", At(2008, 5, 1), At(2008, 5, 1), kCalA));
    Add(*db, Todo("b", "b", At(2008, 5, 1), At(2008, 5, 1), kCalB));
    Add(*db, Todo("gone", "gone", At(2008, 5, 1), At(2008, 5, 1), kCalA));
    MessageRecorder rec;
    // Its calendar kCalA is among those listed in the last check, so its absence there comes from
    // the deletion alone.
    ASSERT_TRUE(DeleteTodoItem(*db, "gone", rec));

    const TodoFilter f = AllDays();
    // An empty list of calendars means none, not all: no statement is built, and both loaders
    // return nothing.
    EXPECT_FALSE(TodoListStatement({}, f, {2008, 5, 1}).has_value());
    EXPECT_TRUE(LoadTodoItems(*db, {}, f, {2008, 5, 1}).empty());
    EXPECT_TRUE(LoadTodayTodoItems(*db, {}, f, At(2008, 5, 1)).empty());
    EXPECT_EQ(Keys(LoadTodoItems(*db, {kCalB}, f, {2008, 5, 1})), std::vector<std::string>{"b"});
    EXPECT_EQ(Keys(LoadTodoItems(*db, {kCalA, kCalB}, f, {2008, 5, 1})),
              (std::vector<std::string>{"a", "b"}));
}

TEST(TodoList, EverySortKeyOrdersByItsColumnBothWays)
{
    auto db = NewItemsDb();
    // Each row is first on one column and last on another, so a wrong column shows.
    TTodoData x = Todo("x", "beta", At(2008, 5, 3), At(2008, 5, 9), kCalB);
    x.Completion = 10;
    x.Priority = 4;
    x.Notes = "c";
    TTodoData y = Todo("y", "Gamma", At(2008, 5, 1), At(2008, 5, 8), kCalA);
    y.Completion = 50;
    y.Priority = 0;
    y.Notes = "a";
    TTodoData z = Todo("z", "alpha", At(2008, 5, 2), At(2008, 5, 7), kCalA);
    z.Completion = 30;
    z.Priority = 2;
    z.Notes = "b";
    Add(*db, x);
    Add(*db, y);
    Add(*db, z);

    using V = std::vector<std::string>;
    const V ascending[kTodoSortCount] = {
        {"z", "y", "x"}, // end date
        {"y", "z", "x"}, // creation date
        {"x", "z", "y"}, // completion
        {"y", "z", "x"}, // calendar key (A, A, B; equal keys in stored order)
        {"y", "z", "x"}, // priority
        {"y", "z", "x"}, // notes
        {"y", "z", "x"}, // subject in the database's text order: upper case first
    };
    for (int s = 0; s < kTodoSortCount; ++s) {
        TodoFilter f = AllDays();
        f.sortType = s;
        f.ascending = true;
        EXPECT_EQ(Keys(LoadTodoItems(*db, {kCalA, kCalB}, f, {})), ascending[s]) << "sort " << s;
        f.ascending = false;
        const V got = Keys(LoadTodoItems(*db, {kCalA, kCalB}, f, {}));
        // y and z share a calendar, so descending order does not settle which of them comes first.
        // Only x, alone in kCalB, has a certain place.
        if (s != static_cast<int>(TodoSort::Calendar))
            EXPECT_EQ(got, V(ascending[s].rbegin(), ascending[s].rend())) << "sort " << s << " desc";
        else
            EXPECT_EQ(got.front(), "x");
    }
    // A sort type out of range from a damaged settings file sorts by end date.
    TodoFilter bad = AllDays();
    bad.sortType = 42;
    // bad keeps the default direction, so a match with ascending[0] also shows that a default
    // filter sorts upwards.
    EXPECT_EQ(Keys(LoadTodoItems(*db, {kCalA, kCalB}, bad, {})), ascending[0]);
}

// The same awkward text serves as key, subject and calendar key, so it passes through the insert,
// the calendar condition of the list, the update and the delete. Pasted into the SQL, its single
// quote would end a string literal early.
TEST(TodoList, ValuesAreBoundNotSpliced)
{
    auto db = NewItemsDb();
    const std::string odd = "it's \"quoted\"; drop table todolist; --";
    TTodoData t = Todo(odd, odd, At(2008, 5, 1), At(2008, 5, 1), odd);
    Add(*db, t);
    const auto items = LoadTodoItems(*db, {odd}, AllDays(), {});
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].Subject, odd);
    MessageRecorder rec;
    EXPECT_TRUE(SetTodoComplete(*db, odd, true, rec));
    EXPECT_TRUE(DeleteTodoItem(*db, odd, rec));
    EXPECT_TRUE(LoadTodoItems(*db, {odd}, AllDays(), {}).empty());
    EXPECT_TRUE(rec.messages.empty());
}

// SaveTodoItem stores the percentage as it finds it, so 40 stays on a completed item, whereas
// SetTodoComplete would write 100. The reminder flag is cleared, but the alarm date and the sound
// flag remain in the row.
TEST(TodoSave, CompletingAnItemWithAReminderTurnsTheReminderOffAndKeepsThePercentage)
{
    auto db = NewItemsDb();
    TTodoData t = Todo("k", "call", At(2008, 5, 1, 9), At(2008, 5, 2));
    t.Completion = 40;
    t.Alarm = true;
    t.AlarmDate = At(2008, 5, 2, 8);
    t.SoundAlarm = true;
    t.SoundPath = "DefaultAlarm.wav";
    Add(*db, t);

    TTodoData item = LoadTodoItems(*db, {kCalA}, AllDays(), {}).at(0);
    EXPECT_TRUE(item.Alarm);
    item.Complete = !item.Complete; // the mouse toggle
    MessageRecorder rec;
    ASSERT_TRUE(SaveTodoItem(*db, item, rec));
    EXPECT_FALSE(item.Alarm); // the list item's reminder flag follows
    // The row is queried directly because ReadTodoItem gives a completed item's reminder as off
    // whatever is stored, which would hide a flag left on.
    const auto row = db->query("select * from todolist where \"Key\"='k'").row(0);
    EXPECT_TRUE(row["Complete"].asBool());
    EXPECT_FALSE(row["Alarm"].asBool());
    EXPECT_EQ(row["Completion"].asInt(), 40);
    EXPECT_TRUE(row["SoundAlarm"].asBool());
    EXPECT_EQ(row["AlarmDate"].asDateTime(), At(2008, 5, 2, 8));
    EXPECT_TRUE(rec.messages.empty());
}

// The end date loses its time, so 6 May 17:45 is stored as 6 May 00:00, while the creation date
// keeps its 9:00.
TEST(TodoSave, WritesTheEndDateAsItsDayAndReportsAMissingRow)
{
    auto db = NewItemsDb();
    Add(*db, Todo("k", "s", At(2008, 5, 1, 9), At(2008, 5, 2)));
    TTodoData item = LoadTodoItems(*db, {kCalA}, AllDays(), {}).at(0);
    item.CompletionDate = At(2008, 5, 6, 17, 45);
    item.Subject = "changed";
    item.Priority = 4;
    item.CalKey = kCalB;
    MessageRecorder rec;
    ASSERT_TRUE(SaveTodoItem(*db, item, rec));
    auto row = db->query("select * from todolist").row(0);
    EXPECT_EQ(row["CompletionDate"].asDateTime(), At(2008, 5, 6));
    EXPECT_EQ(row["CreationDate"].asDateTime(), At(2008, 5, 1, 9));
    EXPECT_EQ(row["Subject"].asText(), "changed");
    EXPECT_EQ(row["Priority"].asInt(), 4);
    EXPECT_EQ(row["CalKey"].asText(), kCalB);

    TTodoData ghost = item;
    ghost.Key = "nobody";
    // Saving only updates: an unknown key gives false and one error, and the count below shows
    // that no row was added. The successful save before left rec empty, which makes this its first
    // message.
    ASSERT_FALSE(SaveTodoItem(*db, ghost, rec));
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].text, "Can not find the Todo-item");
    EXPECT_EQ(rec.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(db->query("select count(*) as n from todolist").row(0)["n"].asInt(), 1);
}

// The two failures differ. A key that is empty or all spaces gives a silent false, and a write
// that fails gives false with a message.
TEST(TodoInsert, BlankKeyIsRefusedAndAFailedWriteIsReported)
{
    auto db = NewItemsDb();
    MessageRecorder rec;
    EXPECT_FALSE(InsertTodoItem(*db, Todo("   ", "s", At(2008, 5, 1), At(2008, 5, 2)), rec));
    EXPECT_FALSE(InsertTodoItem(*db, Todo("", "s", At(2008, 5, 1), At(2008, 5, 2)), rec));
    EXPECT_TRUE(rec.messages.empty());
    EXPECT_EQ(db->query("select count(*) as n from todolist").row(0)["n"].asInt(), 0);

    // The hook throws during the write, and InsertTodoItem turns the DbError into a message
    // instead of letting it reach the caller.
    db->setChangeHook([] { throw db::DbError("disk full"); });
    EXPECT_FALSE(InsertTodoItem(*db, Todo("k", "s", At(2008, 5, 1), At(2008, 5, 2)), rec));
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].text, "create todo item fail (erro code 2)");
    EXPECT_EQ(rec.messages[0].kind, MessageKind::Information);
}

// The percentage follows the flag and has no memory: 40 becomes 100 on completing, and reopening
// gives 1, not the earlier 40.
TEST(TodoComplete, SetTodoCompleteRules)
{
    auto db = NewItemsDb();
    TTodoData t = Todo("k", "s", At(2008, 5, 1), At(2008, 5, 2));
    t.Completion = 40;
    t.Alarm = true;
    Add(*db, t);
    MessageRecorder rec;

    ASSERT_TRUE(SetTodoComplete(*db, "k", true, rec));
    auto r = ReadTodoItem(*db, "k");
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->Complete);
    EXPECT_EQ(r->Completion, 100);
    EXPECT_FALSE(r->Alarm);

    ASSERT_TRUE(SetTodoComplete(*db, "k", false, rec));
    r = ReadTodoItem(*db, "k");
    EXPECT_FALSE(r->Complete);
    EXPECT_EQ(r->Completion, 1);

    EXPECT_FALSE(SetTodoComplete(*db, "missing", true, rec));
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].text, "Can not find the Todo Item");
    EXPECT_EQ(rec.messages[0].kind, MessageKind::Error);
}

TEST(TodoRead, ACompletedRowReadsWithItsReminderOff)
{
    auto db = NewItemsDb();
    // Plain SQL stores completed and reminder together, so the test rests on the reader alone.
    // ReadTodoItem masks the reminder of a completed row, leaves the sound flag as stored, and
    // gives an empty optional for an unknown key.
    db->exec("insert into todolist (\"Key\", Complete, Alarm, SoundAlarm) values ('k', 1, 1, 1)");
    const auto t = ReadTodoItem(*db, "k");
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->Alarm);
    EXPECT_TRUE(t->SoundAlarm);
    EXPECT_FALSE(ReadTodoItem(*db, "other"));
}

TEST(TodoDelete, SoftDeleteAndFailureMessage)
{
    auto db = NewItemsDb();
    Add(*db, Todo("k", "s", At(2008, 5, 1), At(2008, 5, 2)));
    MessageRecorder rec;
    ASSERT_TRUE(DeleteTodoItem(*db, "k", rec));
    // The row is still there after the delete with its flag set, so a query that must leave out
    // deleted items has to test delflag.
    EXPECT_TRUE(db->query("select * from todolist").row(0)["delflag"].asBool());
    // The subject goes in as it is; quotes within it are not escaped.
    EXPECT_EQ(DeleteTodoQuestion("buy \"milk\""), "Delete Todo-Item \"buy \"milk\"\" ?");

    db->setChangeHook([] { throw db::DbError("disk full"); });
    EXPECT_FALSE(DeleteTodoItem(*db, "k", rec));
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].text, "Delete Todo-Items error.\rPlease try again");
}

TEST(TodoDelete, ASoftDeletedRowIsFoundByNoLookupAndChangedByNoWriter)
{
    auto db = NewItemsDb();
    TTodoData t = Todo("k", "before", At(2008, 5, 1), At(2008, 5, 2));
    t.Alarm = true;
    Add(*db, t);
    MessageRecorder rec;
    ASSERT_TRUE(DeleteTodoItem(*db, "k", rec));

    EXPECT_FALSE(ReadTodoItem(*db, "k"));
    t.Subject = "after";
    EXPECT_FALSE(SaveTodoItem(*db, t, rec));
    EXPECT_FALSE(UpdateTodoRow(*db, t));
    EXPECT_FALSE(SetTodoComplete(*db, "k", true, rec));
    EXPECT_FALSE(SetTodoComplete(*db, "k", false, rec));
    // Four writes fail but only three messages arrive, since UpdateTodoRow takes no recorder and
    // reports through its return value alone.
    ASSERT_EQ(rec.messages.size(), 3u);
    EXPECT_EQ(rec.messages[0].text, "Can not find the Todo-item");

    // The plain query still sees the flagged row, and its values are those Add stored: neither the
    // new subject nor the 100 percent and cleared reminder of a completion got in.
    const auto row = db->query("select * from todolist").row(0);
    EXPECT_EQ(row["Subject"].asText(), "before");
    EXPECT_TRUE(row["Alarm"].asBool());
    EXPECT_EQ(row["Completion"].asInt(), 1);
    EXPECT_TRUE(row["delflag"].asBool());
}

TEST(TodoExport, ItemTextAndWholeExport)
{
    TTodoData a = Todo("a", "Write report", At(2008, 5, 1, 9, 5), At(2008, 5, 3));
    a.Completion = 30;
    a.Priority = 3;
    a.Notes = "for Monday";
    const std::vector<std::string> want = {
        "Todo List 2 - Write report",
        "Subject: Write report",
        "StartDate: May 01,2008 09:05",
        "EndDate: May 03,2008 00:00",
        "Percent: 30% ",
        "Priority: 高",
        "Calendar: Work",
        "Description: for Monday",
        "-----------",
        "",
    };
    // The item's number and the calendar's name are handed in, because TTodoData holds only the
    // calendar's key.
    EXPECT_EQ(TodoItemText(a, 2, "Work"), want);

    TTodoData b = Todo("b", "Second", At(2008, 12, 31, 23, 59), At(2009, 1, 1));
    TTodoData c = Todo("c", "Third", At(2008, 1, 1), At(2008, 1, 1));
    // The entries hold the addresses of a, b and c, so the items must live until the call returns.
    const auto lines = TodoExportLines({{&a, 1, "Work"}, {&b, 2, "Home"}, {&c, 3, "Home"}});
    // Two heading lines come first, then ten lines an item. Item n starts at 2 + 10 * (n - 1), so
    // the second starts at 12 and its StartDate is at 14.
    ASSERT_EQ(lines.size(), 2u + 3 * 10);
    EXPECT_EQ(lines[0], "ToDo List");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "Todo List 1 - Write report");
    EXPECT_EQ(lines[12], "Todo List 2 - Second");
    EXPECT_EQ(lines[14], "StartDate: December 31,2008 23:59");
    EXPECT_EQ(lines[22], "Todo List 3 - Third");
}

TEST(TodoExport, PriorityNames)
{
    const char* list[] = {"Lowest", "Low", "Normal", "High", "Highest"};
    const char* exported[] = {"最低", "低", "普通", "高", "最高"};
    for (int p = 0; p < 5; ++p) {
        EXPECT_STREQ(PriorityName(p), list[p]);
        EXPECT_STREQ(ExportPriorityName(p), exported[p]);
    }
    // A number outside 0 to 4 falls back to the name of priority 2, in the list as in the export.
    EXPECT_STREQ(PriorityName(9), "Normal");
    EXPECT_STREQ(ExportPriorityName(-1), "普通");
}

// Compares the two ways of reading a row, so a field that one of them fills and the other forgets
// shows up. A new field of TTodoData needs its own check in the loop.
TEST(TodoList, ListedItemsCarryEveryFieldOfTheirRow)
{
    auto db = NewItemsDb();
    TTodoData t = Todo("k", "subject", At(2008, 5, 1, 9, 15, 30), At(2008, 5, 3), kCalB);
    t.Notes = "line 1\nline 2";
    t.Complete = false;
    t.Completion = 55;
    t.Priority = 0;
    t.Alarm = true;
    t.AlarmDate = At(2008, 5, 2, 8);
    t.SoundAlarm = true;
    t.SoundPath = "/tmp/bell.wav";
    Add(*db, t);
    // Differs from t in key and completed flag only, so the loop meets one open and one completed
    // row.
    TTodoData done = t;
    done.Key = "done";
    done.Complete = true;
    Add(*db, done); // a completed item never reminds, whatever the row says

    const auto items = LoadTodoItems(*db, {kCalB}, AllDays(), {});
    ASSERT_EQ(items.size(), 2u);
    for (const TTodoData& got : items) {
        const auto want = ReadTodoItem(*db, got.Key);
        ASSERT_TRUE(want);
        EXPECT_EQ(got.CalKey, want->CalKey);
        EXPECT_EQ(got.Subject, want->Subject);
        EXPECT_EQ(got.Notes, want->Notes);
        EXPECT_EQ(got.CreationDate, want->CreationDate);
        EXPECT_EQ(got.CompletionDate, want->CompletionDate);
        EXPECT_EQ(got.Complete, want->Complete);
        EXPECT_EQ(got.Completion, want->Completion);
        EXPECT_EQ(got.Priority, want->Priority);
        EXPECT_EQ(got.Alarm, want->Alarm);
        EXPECT_EQ(got.AlarmDate, want->AlarmDate);
        EXPECT_EQ(got.SoundAlarm, want->SoundAlarm);
        EXPECT_EQ(got.SoundPath, want->SoundPath);
    }
    // Fixed values are checked too, since the loop would pass if both readers were wrong in the
    // same way.
    EXPECT_TRUE(items[0].Alarm);
    EXPECT_EQ(items[0].CreationDate, At(2008, 5, 1, 9, 15, 30));
    EXPECT_EQ(items[0].SoundPath, "/tmp/bell.wav");
    EXPECT_FALSE(items[1].Alarm);
}
