#include "ItemsTestHost.h"
#include "core/items/NoteQueries.h"
#include "core/items/TodoQueries.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace tilvaro;
using namespace tilvaro::test;

namespace {

// The end argument becomes CompletionDate, the last day of the item's range and the date shown in
// its row, not the moment it was finished. Complete and the alarm fields keep their defaults, so a
// test that depends on them sets them before Add.
TTodoData Todo(const std::string& key, const std::string& subject, DateTime created, DateTime end,
               const std::string& cal = kCalWork)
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

// Returns void because ASSERT_TRUE needs that. A failed insert leaves only this helper: the
// failure is recorded, but the calling test goes on.
void Add(TestHost& h, const TTodoData& t)
{
    SilentMessageSink sink;
    ASSERT_TRUE(InsertTodoItem(h.db(), t, sink));
}

// Keys come in model order, so comparing the result checks sorting as well as filtering.
std::vector<std::string> ListedKeys(TestHost& h)
{
    std::vector<std::string> keys;
    for (const TTodoData& t : h.todo->model().items())
        keys.push_back(t.Key);
    return keys;
}

// Searches depth first and needs the exact text. An entry is compared before its own submenu is
// entered, and the result is null when nothing matches.
QAction* ActionNamed(QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions()) {
        if (a->text() == text)
            return a;
        if (a->menu())
            if (QAction* inner = ActionNamed(a->menu(), text))
                return inner;
    }
    return nullptr;
}

// The point inside a row: x from the row's left, y from its top.
QPoint InRow(TestHost& h, int row, int x, int y)
{
    // visualRect gives viewport coordinates, so clicks at these points must be sent to the view's
    // viewport, not to the view.
    const QRect r = h.todo->view()->visualRect(h.todo->model().index(row));
    return QPoint(r.left() + x, r.top() + y);
}

} // namespace

TEST(TodoPanel, ListsTheSelectedDaysItemsWithHeader)
{
    TestHost h;
    // The host starts on 1 May 2008: "span" covers 1 to 3 May and is listed, while "later" begins
    // on the 4th and is not.
    Add(h, Todo("span", "Span", At(2008, 5, 1, 9), At(2008, 5, 3)));
    Add(h, Todo("later", "Later", At(2008, 5, 4), At(2008, 5, 5)));
    h.show(2);
    EXPECT_EQ(ListedKeys(h), std::vector<std::string>{"span"});
    EXPECT_EQ(h.header, QStringLiteral("Todo-Items[Thursday,May 01,2008]"));

    // Writing the setting directly redraws nothing; the short header appears only after
    // loadTodoList. The 3rd is the last day of "span", so the end day counts as inside the range.
    h.settings().bNoteFullSize = false;
    h.selected = {2008, 5, 3};
    h.todo->loadTodoList();
    EXPECT_EQ(ListedKeys(h), std::vector<std::string>{"span"});
    EXPECT_EQ(h.header, QStringLiteral("Todo-Items[2008-05-03]"));

    // "Only show Todo-Items of current Date" off: everything, and the header says so.
    QAction* only = ActionNamed(h.todo->filterMenu(), QStringLiteral("Only show Todo-Items of current Date"));
    ASSERT_NE(only, nullptr);
    // Triggering the action flips the setting and reloads by itself, so no loadTodoList call is
    // needed here.
    only->trigger();
    EXPECT_FALSE(h.settings().bOnlycurrentdateTodo);
    EXPECT_EQ(ListedKeys(h), (std::vector<std::string>{"span", "later"}));
    EXPECT_EQ(h.header, QStringLiteral("Todo-Items [All]"));
    EXPECT_EQ(h.deskTodoReloads, 1);

    // No calendar ticked: nothing, and nothing for the tray either.
    for (auto& c : h.calendars)
        c.ticked = false;
    h.todo->loadTodoList();
    h.itemsChanged({ui::ItemKind::TodoItem, ui::ItemChange::What::Many, {}, nullptr});
    EXPECT_EQ(h.todo->model().count(), 0);
    EXPECT_TRUE(h.today.empty());
}

TEST(TodoPanel, CompletionFiltersFromBothMenus)
{
    TestHost h;
    TTodoData done = Todo("done", "Done", At(2008, 5, 1), At(2008, 5, 1));
    done.Complete = true;
    done.Completion = 100;
    Add(h, done);
    Add(h, Todo("open", "Open", At(2008, 5, 1), At(2008, 5, 1)));
    h.show(2);
    QMenu* filter = h.todo->filterMenu();
    QMenu* list = h.todo->listMenu();

    ActionNamed(filter, QStringLiteral("Show Completed Todo-Items"))->trigger();
    EXPECT_EQ(ListedKeys(h), std::vector<std::string>{"open"});
    EXPECT_EQ(h.todayReloads, 1); // the filter menu also rebuilds today's list
    // Turning off the last one turns the other on again, and its tick follows.
    ActionNamed(list, QStringLiteral("Show Uncompleted Todo-Items"))->trigger();
    EXPECT_FALSE(h.settings().bShowUnCompletedTodo);
    EXPECT_TRUE(h.settings().bShowCompletedTodo);
    EXPECT_EQ(ListedKeys(h), std::vector<std::string>{"done"});
    EXPECT_EQ(h.todayReloads, 2); // from the list's menu too: the tray follows the filter
    // Triggering an action in one menu need not move the ticks in the other. updateMenus brings
    // them in line with the settings before they are read.
    h.todo->updateMenus();
    EXPECT_TRUE(ActionNamed(filter, QStringLiteral("Show Completed Todo-Items"))->isChecked());
    EXPECT_FALSE(ActionNamed(filter, QStringLiteral("Show Uncompleted Todo-Items"))->isChecked());
    EXPECT_EQ(h.deskTodoReloads, 2);
}

TEST(TodoPanel, SortBySubjectDescendingTicksBothMenuItems)
{
    TestHost h;
    h.settings().bOnlycurrentdateTodo = false;
    Add(h, Todo("b", "beta", At(2008, 5, 1), At(2008, 5, 1)));
    Add(h, Todo("G", "Gamma", At(2008, 5, 1), At(2008, 5, 1)));
    Add(h, Todo("a", "alpha", At(2008, 5, 1), At(2008, 5, 1)));
    h.show(2);
    ActionNamed(h.todo->sortMenu(), QStringLiteral("Sort by Subject"))->trigger();
    ActionNamed(h.todo->sortMenu(), QStringLiteral("Sort Desc"))->trigger();
    // The sort field and the direction are separate settings, each changed by its own menu entry.
    EXPECT_EQ(h.settings().SortTodoType, 6);
    EXPECT_FALSE(h.settings().bAsceSortTodo);
    // The database's text order (upper case first), reversed.
    EXPECT_EQ(ListedKeys(h), (std::vector<std::string>{"b", "a", "G"}));
    h.todo->updateMenus();
    QMenu* list = h.todo->listMenu();
    EXPECT_TRUE(ActionNamed(list, QStringLiteral("by Subject"))->isChecked());
    EXPECT_TRUE(ActionNamed(list, QStringLiteral("Sort Desc"))->isChecked());
    EXPECT_FALSE(ActionNamed(list, QStringLiteral("Sort Asce"))->isChecked());
    EXPECT_FALSE(ActionNamed(list, QStringLiteral("by CompletionDate"))->isChecked());
}

TEST(TodoPanel, PressInTheCompleteColumnCompletesAndClosesTheReminder)
{
    TestHost h;
    TTodoData t = Todo("k", "Call the bank", At(2008, 5, 1, 9), At(2008, 5, 2));
    // A value other than 0 or 100 shows that the click changes the Complete flag alone and leaves
    // the percentage as it was.
    t.Completion = 40;
    t.Alarm = true;
    t.AlarmDate = At(2008, 5, 1, 15);
    Add(h, t);
    h.buildTodoReminders();
    ASSERT_EQ(h.scheduler.PendingTodoReminders.size(), 1u);
    ASSERT_TRUE(h.scheduler.PendingTodoReminders[0].Alarm);
    h.show(2);
    QWidget* vp = h.todo->view()->viewport();

    // Not the column's left edge, not the preview line, not the next column.
    for (const QPoint p : {InRow(h, 0, 0, 9), InRow(h, 0, 9, 30), InRow(h, 0, 18, 9), InRow(h, 0, 25, 9)}) {
        // The click that counts is at (9, 9). Each of these points differs from it in one
        // coordinate only, so a miss can be blamed on that edge.
        QTest::mouseClick(vp, Qt::LeftButton, {}, p);
        EXPECT_FALSE(h.todo->model().item(0).Complete) << p.x() << "," << p.y();
    }
    QTest::mouseClick(vp, Qt::LeftButton, {}, InRow(h, 0, 9, 9));
    const TTodoData& item = h.todo->model().item(0);
    EXPECT_TRUE(item.Complete);
    EXPECT_FALSE(item.Alarm);
    EXPECT_EQ(item.Completion, 40);
    const auto row = ReadTodoItem(h.db(), "k");
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->Complete);
    EXPECT_EQ(row->Completion, 40);
    EXPECT_FALSE(h.db().query("select Alarm from todolist").row(0)["Alarm"].asBool());
    // Completing keeps the reminder's entry and only clears its Alarm, whereas deleting the item
    // removes the entry.
    ASSERT_EQ(h.scheduler.PendingTodoReminders.size(), 1u);
    EXPECT_FALSE(h.scheduler.PendingTodoReminders[0].Alarm);
    // The desktop calendar's todo list shows the change at once.
    const int reloads = h.deskTodoReloads;
    EXPECT_GE(reloads, 1);

    // Pressing again reopens it.
    QTest::mouseClick(vp, Qt::LeftButton, {}, InRow(h, 0, 9, 9));
    EXPECT_FALSE(ReadTodoItem(h.db(), "k")->Complete);
    EXPECT_GT(h.deskTodoReloads, reloads);
}

TEST(TodoPanel, DeleteAsksFirst)
{
    TestHost h;
    TTodoData t = Todo("k", "Old task", At(2008, 5, 1), At(2008, 5, 1));
    t.Alarm = true;
    t.AlarmDate = At(2008, 5, 1, 12);
    Add(h, t);
    Add(h, Todo("other", "Other", At(2008, 5, 1), At(2008, 5, 1)));
    h.buildTodoReminders();
    h.show(2);
    h.todo->view()->selectRow(0);

    // The answer has to be queued before the key press, because the question is asked and answered
    // inside keyClick.
    ui::MessageBox::setNextAnswer(MessageAnswer::Cancel);
    QTest::keyClick(h.todo->view(), Qt::Key_Delete);
    EXPECT_EQ(ui::MessageBox::shownTexts(), QStringList{QStringLiteral("Delete Todo-Item \"Old task\" ?")});
    EXPECT_EQ(h.todo->model().count(), 2);

    ui::MessageBox::setNextAnswer(MessageAnswer::Ok);
    QTest::keyClick(h.todo->view(), Qt::Key_Delete);
    EXPECT_EQ(ListedKeys(h), std::vector<std::string>{"other"});
    // Deletion is a mark: the row stays in the table with delflag set, so it is read by a direct
    // query.
    EXPECT_TRUE(h.db().query("select delflag from todolist where \"Key\"='k'").row(0)["delflag"].asBool());
    EXPECT_TRUE(h.scheduler.PendingTodoReminders.empty());
    // The cancelled attempt caused no reload; the single one comes from the confirmed delete.
    EXPECT_EQ(h.deskTodoReloads, 1);
}

TEST(TodoPanel, ExportToANoteThatIsStoredAtTheNextSavePoint)
{
    TestHost h;
    Add(h, Todo("1", "First", At(2008, 5, 1, 9), At(2008, 5, 2)));
    Add(h, Todo("2", "Second", At(2008, 5, 1, 9), At(2008, 5, 2)));
    Add(h, Todo("3", "Third", At(2008, 5, 1, 9), At(2008, 5, 2)));
    h.show(2);
    h.todo->exportAllToNote();
    EXPECT_EQ(h.funcPanels, std::vector<int>{3});
    const QStringList lines = h.notes->editor()->toPlainText().split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("ToDo List"));
    EXPECT_EQ(lines[1], QString());
    EXPECT_EQ(lines[2], QStringLiteral("Todo List 1 - First"));
    EXPECT_TRUE(lines.contains(QStringLiteral("Todo List 3 - Third")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Calendar: Work")));
    // The export creates the note's row at once with date and subject, but the text so far lives
    // only in the editor.
    EXPECT_TRUE(h.notes->noteModified());
    const std::string key = h.notes->currentNote().Key;
    // Dated the selected date at the clock's time of day.
    const auto stored = ReadNote(h.db(), key);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Date, At(2008, 5, 1, 10, 30));
    EXPECT_EQ(stored->Sub, "ToDo List");
    EXPECT_EQ(stored->Note, ""); // not yet stored

    h.show(2); // switching panels is a save point
    EXPECT_FALSE(h.notes->noteModified());
    // Stored as the editor holds it, its final line break too.
    EXPECT_EQ(QString::fromStdString(ReadNote(h.db(), key)->Note), lines.join(QLatin1Char('\n')));
}

TEST(TodoPanel, ExportMessagesAndSelectedItem)
{
    TestHost h;
    h.show(2);
    h.todo->exportAllToNote();
    h.todo->exportSelectedToNote();
    EXPECT_EQ(ui::MessageBox::shownTexts(), (QStringList{QStringLiteral("No ToDo items to export"),
                                                         QStringLiteral("No item in TodoList")}));
    Add(h, Todo("1", "First", At(2008, 5, 1, 9), At(2008, 5, 2)));
    Add(h, Todo("2", "Second", At(2008, 5, 1, 9), At(2008, 5, 2)));
    h.todo->loadTodoList();
    h.todo->exportSelectedToNote(); // nothing selected: nothing happens
    // Also covers the two calls on the empty list: they showed a message and did not switch to the
    // notes panel.
    EXPECT_TRUE(h.funcPanels.empty());
    h.todo->view()->selectRow(1);
    h.todo->exportSelectedToNote();
    const QStringList lines = h.notes->editor()->toPlainText().split(QLatin1Char('\n'));
    // The number is the item's place in the list, not a count of exported items: row index 1 gives
    // 2.
    EXPECT_EQ(lines[2], QStringLiteral("Todo List 2 - Second"));
    EXPECT_EQ(h.notes->currentNote().Sub, "ToDo List"); // the caption follows the first line
    EXPECT_EQ(ReadNote(h.db(), h.notes->currentNote().Key)->Sub, "Todo List");
}

TEST(TodoPanel, FullSizeToggleSwitchesBothPanelsAndTheDateColumn)
{
    TestHost h;
    Add(h, Todo("1", "First", At(2008, 5, 1, 9), At(2008, 5, 2)));
    h.show(2);
    EXPECT_EQ(h.todo->delegate()->dateWidth(), 110);
    EXPECT_EQ(h.todo->delegate()->dateText(h.todo->model().item(0)), QStringLiteral("2008-5-2 (Friday)"));
    h.notes->fullSizeAction()->trigger();
    EXPECT_FALSE(h.settings().bNoteFullSize);
    EXPECT_FALSE(h.todo->fullSizeAction()->isChecked());
    EXPECT_FALSE(h.notes->fullSizeAction()->isChecked());
    EXPECT_EQ(h.todo->delegate()->dateWidth(), 62);
    EXPECT_EQ(h.todo->delegate()->dateText(h.todo->model().item(0)), QStringLiteral("5-2-08"));
    EXPECT_EQ(h.header, QStringLiteral("Todo List[05-01-2008]"));
    TTodoData none = h.todo->model().item(0);
    // Changed on a copy, so the model's row keeps its date. A default DateTime stands for no date
    // and is shown as "None".
    none.CompletionDate = DateTime{};
    EXPECT_EQ(h.todo->delegate()->dateText(none), QStringLiteral("None"));
}
