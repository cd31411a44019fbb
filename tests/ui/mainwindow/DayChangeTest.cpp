// The date changing under a running program: the reminder timer notices it,
// and the main window rebuilds what it built for "today" (the reminder lists,
// today's todo list for the tray, the month's today cell, the mini
// calendar's mark, a shown todo list) once, while the selected date stays
// where it was.
#include "Fixture.h"
#include "core/items/TodoQueries.h"
#include "ui/calendar/ReminderService.h"
#include "ui/items/TodoPanel.h"
#include "ui/mainwindow/TodoNotesMainHost.h"

#include <QCalendarWidget>
#include <QTest>
#include <QTextCharFormat>

using namespace tilvaro;
using namespace tilvaro::test;

namespace {

DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return *DateTime::make(y, mo, d, h, mi, s);
}

class MainWindowDayChange : public MainWindowTest {
protected:
    std::string calendarKey() { return db().query("select CalKey from Cals").row(0)["CalKey"].asText(); }

    void addTodo(const std::string& subject, DateTime created, DateTime end)
    {
        test::AddTodoItem(db(), NewKey(), subject, created, end);
    }

    std::vector<std::string> todayTodoSubjects()
    {
        std::vector<std::string> s;
        for (const TTodoData& t : window->session().todayTodos())
            s.push_back(t.Subject);
        return s;
    }

    std::vector<std::string> todayAppointmentSubjects()
    {
        std::vector<std::string> s;
        for (const TPlanData& p : window->reminders().TodayAppointments)
            s.push_back(p.Subject);
        return s;
    }

    /// The day whose month grid cell carries the today background; 0 for none.
    int markedDay()
    {
        const MonthGridText& text = window->monthText();
        int day = 0;
        for (int i = 0; i < 42; ++i)
            if (text.cellText(i % 7, i / 7 + 1).starts_with("<BODY")) {
                EXPECT_EQ(day, 0) << "two cells are marked today";
                day = text.layout()[static_cast<size_t>(i)];
            }
        return day;
    }

    bool miniCalMarks(const QDate& d)
    {
        return part<QCalendarWidget>("cg1")->dateTextFormat(d).fontUnderline();
    }

    void tickAt(DateTime t)
    {
        now = t;
        window->reminderService()->timer().tick();
        QApplication::processEvents();
    }
};

} // namespace

TEST_F(MainWindowDayChange, MidnightRebuildsTodaysListsAndMarks)
{
    now = At(2005, 5, 10, 23, 59, 30);
    const std::string cal = calendarKey();
    addTodo("Only the 10th", At(2005, 5, 9), At(2005, 5, 10));
    addTodo("From the 11th", At(2005, 5, 11, 8, 0, 0), At(2005, 5, 12));
    addTodo("Both days", At(2005, 5, 1), At(2005, 5, 20));
    addPlan(db(), cal, At(2005, 5, 10, 9, 0, 0), "Dentist on the 10th", true);
    addPlan(db(), cal, At(2005, 5, 11, 9, 0, 0), "Meeting on the 11th", true);
    start();
    QApplication::processEvents(); // today's todo list is loaded once the window has settled
    ASSERT_NE(window->reminderService(), nullptr);
    EXPECT_TRUE(window->reminderService()->timer().active());
    EXPECT_EQ(todayTodoSubjects(), (std::vector<std::string>{"Only the 10th", "Both days"}));
    EXPECT_EQ(todayAppointmentSubjects(), (std::vector<std::string>{"Dentist on the 10th"}));
    EXPECT_EQ(markedDay(), 10);
    EXPECT_TRUE(miniCalMarks(QDate(2005, 5, 10)));

    // Nothing changes while the day is the same.
    tickAt(At(2005, 5, 10, 23, 59, 59));
    EXPECT_EQ(window->today(), (Date{2005, 5, 10}));
    EXPECT_EQ(markedDay(), 10);

    // A todo reminder set meanwhile for the next day comes with the rebuilt list.
    db().exec("update todolist set Alarm=1, AlarmDate=? where Subject='From the 11th'",
              {At(2005, 5, 11, 0, 0, 0)});
    tickAt(At(2005, 5, 11, 0, 0, 1));
    EXPECT_EQ(window->today(), (Date{2005, 5, 11}));
    EXPECT_EQ(todayTodoSubjects(), (std::vector<std::string>{"From the 11th", "Both days"}));
    EXPECT_EQ(todayAppointmentSubjects(), (std::vector<std::string>{"Meeting on the 11th"}));
    EXPECT_EQ(window->reminderService()->windows().openWindows().size(), 1);
    EXPECT_EQ(markedDay(), 11);
    EXPECT_TRUE(miniCalMarks(QDate(2005, 5, 11)));
    EXPECT_FALSE(miniCalMarks(QDate(2005, 5, 10)));
    // The user's selection is theirs: it stays on the 10th.
    EXPECT_EQ(window->SelectedDate().date(), (Date{2005, 5, 10}));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

TEST_F(MainWindowDayChange, WakingInTheNextMonthLeavesNoStaleTodayCell)
{
    now = At(2005, 5, 31, 22, 0, 0);
    addTodo("June task", At(2005, 6, 1), At(2005, 6, 3));
    start();
    QApplication::processEvents();
    EXPECT_EQ(markedDay(), 31);
    EXPECT_TRUE(todayTodoSubjects().empty());

    // Asleep over midnight; the month shown is still May.
    tickAt(At(2005, 6, 1, 8, 15, 0));
    EXPECT_EQ(window->monthText().shownMonth().month, 5);
    EXPECT_EQ(markedDay(), 0);
    EXPECT_EQ(todayTodoSubjects(), (std::vector<std::string>{"June task"}));
    EXPECT_TRUE(miniCalMarks(QDate(2005, 6, 1)));
}

TEST_F(MainWindowDayChange, AShownTodoListIsLoadedAgainOnce)
{
    now = At(2005, 5, 10, 23, 59, 30);
    settings.bOnlycurrentdateTodo = false;
    start();
    window->ShowFuncPanel(ui::PanelKind::TodoItems);
    ui::TodoPanel* todo = window->itemPanels()->todoPanel();
    ASSERT_NE(todo, nullptr);
    int loads = 0;
    QObject::connect(todo, &ui::TodoPanel::listLoaded, [&] { ++loads; });
    tickAt(At(2005, 5, 11, 0, 0, 0));
    EXPECT_EQ(loads, 1);
    tickAt(At(2005, 5, 11, 0, 0, 1));
    EXPECT_EQ(loads, 1);
}
