// Reminders in the real main window with its clock in the test's hand: the
// timer started with the window, the windows it opens, what their buttons do
// to the data file and the lists, and the change of day refreshing what
// shows "today" once.
#include "core/items/TodoQueries.h"
#include "core/tray/TraySummary.h"
#include "support/FakeDesktopNotifications.h"
#include "support/SoundLog.h"
#include "ui/calendar/ReminderService.h"
#include "ui/calendar/ReminderWindow.h"
#include "ui/items/TodoEditor.h"
#include "ui/items/TodoPanel.h"
#include "ui/mainwindow/Fixture.h"
#include "ui/mainwindow/TodoNotesMainHost.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCharFormat>

using namespace tilvaro;
using namespace tilvaro::test;

namespace {

DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return *DateTime::make(y, mo, d, h, mi, s);
}

using Strings = std::vector<std::string>;

class RemindersInMainWindow : public MainWindowTest {
protected:
    std::string calendarKey() { return db().query("select CalKey from Cals").row(0)["CalKey"].asText(); }

    std::string addTodoReminder(const std::string& subject, DateTime at, const std::string& soundFile = "")
    {
        const std::string key = NewKey();
        test::AddTodoItem(db(), key, subject, at.addDays(-1), at.addDays(3));
        db().exec("update todolist set Alarm=1, AlarmDate=?, SoundPath=? where \"Key\"=?",
                  {at, soundFile, key});
        return key;
    }

    void startWithReminders()
    {
        notifications = std::make_shared<FakeDesktopNotifications>();
        start([this](ui::MainWindowContext& ctx) {
            ctx.notifications = notifications;
            ctx.makeReminderPlayer = [this] { return sounds.make(); };
        });
    }

    ui::ReminderService& service() { return *window->reminderService(); }

    /// A tick of the window's own timer at the given moment, and the windows
    /// it opened.
    void tickAt(DateTime t)
    {
        now = t;
        service().timer().tick();
        QApplication::processEvents();
    }

    QList<ui::ReminderWindow*> open() { return service().windows().openWindows(); }

    Strings openSubjects()
    {
        Strings s;
        for (ui::ReminderWindow* w : open())
            s.push_back(w->reminder().isTodo ? "T:" + w->reminder().todo.Subject
                                             : w->reminder().plan.Subject);
        return s;
    }

    void closeAll()
    {
        for (ui::ReminderWindow* w : open())
            delete w;
    }

    bool storedAlarm(const char* table, const std::string& key)
    {
        const std::string column = std::string(table) == "todolist" ? "Alarm" : "alarm";
        return db()
            .query("select " + column + " from " + table + " where \"Key\"=?", {key})
            .row(0)[column]
            .asBool();
    }

    SoundLog sounds;
    std::shared_ptr<FakeDesktopNotifications> notifications;
};

} // namespace

TEST_F(RemindersInMainWindow, TheTimerRunsFromTheStartAndATodoOfYesterdayOpensAtOnce)
{
    now = At(2005, 5, 10, 10, 30, 0);
    addTodoReminder("Tax return", At(2005, 5, 9, 8, 0), "Bell.wav");
    startWithReminders();
    EXPECT_TRUE(service().timer().active());
    // Its own timer, not a tick of the test's.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !open().empty(); }, 5000)) << "no reminder within five seconds";
    EXPECT_EQ(openSubjects(), Strings{"T:Tax return"});
    ui::ReminderWindow* w = open()[0];
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Reminder - Todo-Item"));
    EXPECT_EQ(sounds.entries, (Strings{"1 stop", "1 play " + folder.path() + "Res/Sound/Bell.wav"}));
    ASSERT_EQ(notifications->posted.size(), 1u);
    EXPECT_EQ(notifications->posted[0].summary, "Tax return");
    EXPECT_EQ(notifications->posted[0].body, "Monday,May 9,2005 08:00");
    // It fired once: the list's flag is down until the next rebuild.
    tickAt(At(2005, 5, 10, 10, 30, 5));
    EXPECT_EQ(open().size(), 1);
}

TEST_F(RemindersInMainWindow, SeveralDueAtOneTickOpenInFiringOrder)
{
    now = At(2005, 5, 10, 9, 0, 0);
    const std::string cal = calendarKey();
    addPlan(db(), cal, At(2005, 5, 10, 9, 30), "Dentist", true);
    addPlan(db(), cal, At(2005, 5, 3, 9, 30), "Daily stand-up", true, 1);
    addPlan(db(), cal, At(2005, 5, 10, 9, 30), "No reminder", false);
    addTodoReminder("Pay rent", At(2005, 5, 10, 9, 30));
    startWithReminders();
    tickAt(At(2005, 5, 10, 9, 29, 59));
    EXPECT_TRUE(open().empty());
    tickAt(At(2005, 5, 10, 9, 30, 2)); // a late tick loses nothing
    EXPECT_EQ(openSubjects(), (Strings{"Daily stand-up", "Dentist", "T:Pay rent"}));
    const auto windows = open();
    EXPECT_EQ(windows[1]->pos(), windows[0]->pos() + QPoint(20, 20));
    EXPECT_EQ(windows[2]->pos(), windows[0]->pos() + QPoint(40, 40));
    tickAt(At(2005, 5, 10, 9, 30, 3));
    EXPECT_EQ(open().size(), 3);
}

TEST_F(RemindersInMainWindow, DismissEndsTheReminderInTheDataFile)
{
    now = At(2005, 5, 10, 9, 0, 0);
    const std::string plan = addPlan(db(), calendarKey(), At(2005, 5, 3, 9, 30), "Daily stand-up", true, 1);
    const std::string todo = addTodoReminder("Pay rent", At(2005, 5, 10, 9, 30));
    startWithReminders();
    tickAt(At(2005, 5, 10, 9, 30, 0));
    ASSERT_EQ(open().size(), 2);
    for (ui::ReminderWindow* w : open())
        QTest::mouseClick(w->sb_close, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(open().empty());
    // The series keeps its reminder: only this occurrence is dismissed.
    EXPECT_TRUE(storedAlarm("schedules", plan));
    EXPECT_FALSE(storedAlarm("todolist", todo));
    // The dismiss is told like any change: today's list is read again and
    // still holds the appointment (the tray lists it), which does not fire again.
    EXPECT_EQ(window->reminders().TodayAppointments.size(), 1u);
    // A rebuild does not bring today's back; the next day's occurrence
    // reminds, the todo item does not.
    window->RebuildReminders();
    tickAt(At(2005, 5, 10, 9, 30, 0));
    EXPECT_TRUE(open().empty());
    tickAt(At(2005, 5, 11, 9, 30, 0));
    EXPECT_EQ(openSubjects(), Strings{"Daily stand-up"});
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

// A dismissed appointment loses its reminder in the data file, and the month
// shows it without the alarm mark at once.
TEST_F(RemindersInMainWindow, TheMonthFollowsADismiss)
{
    now = At(2005, 5, 10, 9, 0, 0);
    const std::string plan = addPlan(db(), calendarKey(), At(2005, 5, 10, 9, 30), "Dentist", true);
    startWithReminders();
    const std::string alarmMark =
        "<IMG src=\"idx:" + std::to_string(window->calendarList()->smallImages().size() - 1) + "\">";
    ASSERT_NE(window->monthText().cellText(2, 2).find(alarmMark), std::string::npos);
    tickAt(At(2005, 5, 10, 9, 30, 0));
    ASSERT_EQ(open().size(), 1);
    QTest::mouseClick(open()[0]->sb_close, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(storedAlarm("schedules", plan));
    EXPECT_EQ(window->monthText().cellText(2, 2).find(alarmMark), std::string::npos);
    EXPECT_NE(window->monthText().cellText(2, 2).find("Dentist"), std::string::npos);
}

TEST_F(RemindersInMainWindow, SnoozeAndWhatARebuildDoesToIt)
{
    now = At(2005, 5, 10, 10, 0, 0);
    addPlan(db(), calendarKey(), At(2005, 5, 10, 10, 3), "Call back", true);
    addTodoReminder("Pay rent", At(2005, 5, 10, 10, 3));
    startWithReminders();
    tickAt(At(2005, 5, 10, 10, 3, 27));
    ASSERT_EQ(openSubjects(), (Strings{"Call back", "T:Pay rent"}));
    // The appointment by the offered 5 minutes, the todo item by a day.
    QTest::mouseClick(open()[0]->sb_DelayAlarm, Qt::LeftButton);
    ui::ReminderWindow* todoWindow = open()[0];
    todoWindow->comb_delayAlarm->setCurrentText(QStringLiteral("1 Day"));
    QTest::mouseClick(todoWindow->sb_DelayAlarm, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(open().empty());

    tickAt(At(2005, 5, 10, 10, 7, 59));
    EXPECT_TRUE(open().empty());
    tickAt(At(2005, 5, 10, 10, 8, 0)); // hour and minute only
    EXPECT_EQ(openSubjects(), Strings{"Call back"});
    closeAll();

    // Snoozed again, then any appointment saved: the list is rebuilt and
    // the snooze is gone.
    tickAt(At(2005, 5, 10, 10, 9, 0));
    window->reminders().SnoozeReminder(false, window->reminders().TodayAppointments[0].Key, 300, now);
    window->session().itemsChanged({ui::ItemKind::Appointment, ui::ItemChange::What::Changed, {}, nullptr});
    tickAt(At(2005, 5, 10, 10, 14, 0));
    EXPECT_TRUE(open().empty());

    // The todo item stays quiet for its day: the change of day, which
    // rebuilds its list, does not bring its stored, past time back.
    tickAt(At(2005, 5, 10, 23, 59, 59));
    EXPECT_TRUE(open().empty());
    tickAt(At(2005, 5, 11, 0, 0, 0));
    EXPECT_TRUE(open().empty());
    tickAt(At(2005, 5, 11, 10, 3, 27));
    EXPECT_EQ(openSubjects(), Strings{"T:Pay rent"});
}

// A todo reminder whose window is still open is not raised a second time by
// what rebuilds its list: a calendar ticked, a new todo item, the change of
// day. Closed without an answer, it comes back at the next rebuild.
TEST_F(RemindersInMainWindow, AnOpenTodoReminderIsNotRaisedAgainByARebuild)
{
    now = At(2005, 5, 10, 9, 0, 0);
    addTodoReminder("Pay rent", At(2005, 5, 10, 9, 30));
    startWithReminders();
    tickAt(At(2005, 5, 10, 9, 30, 0));
    ASSERT_EQ(openSubjects(), Strings{"T:Pay rent"});

    window->RebuildReminders(); // what ticking a calendar does
    tickAt(At(2005, 5, 10, 9, 30, 1));
    // What a change of the todo filter does: the list read again.
    window->session().itemsChanged({ui::ItemKind::TodoItem, ui::ItemChange::What::Many, {}, nullptr});
    tickAt(At(2005, 5, 10, 9, 30, 2));
    tickAt(At(2005, 5, 11, 0, 0, 1));
    EXPECT_EQ(openSubjects(), Strings{"T:Pay rent"});
    EXPECT_EQ(notifications->posted.size(), 1u);

    closeAll();
    QApplication::processEvents();
    window->RebuildReminders();
    tickAt(At(2005, 5, 11, 0, 0, 2));
    EXPECT_EQ(openSubjects(), Strings{"T:Pay rent"});
    EXPECT_EQ(notifications->posted.size(), 2u);
}

// A daily appointment that began a week ago reminds with today's date, in the
// window and the notification; snoozed, the tray summary keeps its own time.
TEST_F(RemindersInMainWindow, ARecurringReminderShowsTheOccurrence)
{
    now = At(2005, 5, 10, 9, 0, 0);
    addPlan(db(), calendarKey(), At(2005, 5, 3, 9, 30), "Daily stand-up", true, 1);
    startWithReminders();
    tickAt(At(2005, 5, 10, 9, 30, 0));
    ASSERT_EQ(open().size(), 1);
    EXPECT_EQ(open()[0]->lb_text->text(),
              QStringLiteral("Appointment:Daily stand-up\nReminder DateTime:Tuesday,May 10,2005 09:30 "));
    ASSERT_EQ(notifications->posted.size(), 1u);
    EXPECT_EQ(notifications->posted[0].body, "Tuesday,May 10,2005 09:30");

    QTest::mouseClick(open()[0]->sb_DelayAlarm, Qt::LeftButton); // 5 minutes
    QApplication::processEvents();
    const Strings summary = TraySummaryLines(now, {}, window->reminders().TodayAppointments);
    EXPECT_EQ(summary.back(), "[9:30]Daily stand-up");
    tickAt(At(2005, 5, 10, 9, 35, 0));
    ASSERT_EQ(open().size(), 1);
    EXPECT_TRUE(open()[0]->lb_text->text().endsWith(QStringLiteral("Tuesday,May 10,2005 09:30 ")));
}

TEST_F(RemindersInMainWindow, EscNeitherDismissesNorSnoozes)
{
    now = At(2005, 5, 10, 9, 0, 0);
    const std::string plan = addPlan(db(), calendarKey(), At(2005, 5, 10, 9, 30), "Dentist", true);
    const std::string todo = addTodoReminder("Pay rent", At(2005, 5, 10, 9, 30));
    startWithReminders();
    tickAt(At(2005, 5, 10, 9, 30, 0));
    ASSERT_EQ(open().size(), 2);
    for (ui::ReminderWindow* w : open()) {
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        QTest::keyClick(w, Qt::Key_Escape);
    }
    QApplication::processEvents();
    EXPECT_TRUE(open().empty());
    EXPECT_TRUE(storedAlarm("schedules", plan));
    EXPECT_TRUE(storedAlarm("todolist", todo));
    // The appointment does not come back that day ...
    tickAt(At(2005, 5, 10, 9, 31, 0));
    tickAt(At(2005, 5, 10, 12, 0, 0));
    EXPECT_TRUE(open().empty());
    // ... the todo item does at the next rebuild of its list.
    window->RebuildReminders();
    tickAt(At(2005, 5, 10, 12, 0, 1));
    EXPECT_EQ(openSubjects(), Strings{"T:Pay rent"});
}

TEST_F(RemindersInMainWindow, LettingGoOfTheDataFileAndTakingItBackKeepsTheLists)
{
    // What a backup, a compaction or a restore that did not happen does to
    // the file: nothing the lists are built from, so what the user did to
    // the reminders stays done.
    now = At(2005, 5, 10, 9, 0, 0);
    addPlan(db(), calendarKey(), At(2005, 5, 10, 9, 30), "Dentist", true);
    addTodoReminder("Pay rent", At(2005, 5, 10, 9, 30));
    startWithReminders();
    tickAt(At(2005, 5, 10, 9, 30, 0));
    ASSERT_EQ(openSubjects(), (Strings{"Dentist", "T:Pay rent"}));
    // The appointment snoozed by the offered 5 minutes, the todo item closed.
    QTest::mouseClick(open()[0]->sb_DelayAlarm, Qt::LeftButton);
    open()[0]->close();
    QApplication::processEvents();
    ASSERT_TRUE(open().empty());

    ASSERT_TRUE(window->letGoOfDataFile());
    EXPECT_FALSE(service().timer().active());
    ASSERT_TRUE(window->takeDataFileBack());
    EXPECT_TRUE(service().timer().active());

    tickAt(At(2005, 5, 10, 9, 30, 1));
    EXPECT_TRUE(open().empty()) << "a closed reminder came back: " << openSubjects()[0];
    tickAt(At(2005, 5, 10, 9, 35, 0));
    EXPECT_EQ(openSubjects(), Strings{"Dentist"});
}

TEST_F(RemindersInMainWindow, OpenItemOpensTheEditorOrSaysTheItemIsGone)
{
    now = At(2005, 5, 10, 9, 0, 0);
    const std::string plan = addPlan(db(), calendarKey(), At(2005, 5, 10, 9, 30), "Dentist", true);
    const std::string todo = addTodoReminder("Pay rent", At(2005, 5, 10, 9, 30));
    startWithReminders();
    tickAt(At(2005, 5, 10, 9, 30, 0));
    ASSERT_EQ(open().size(), 2);
    ui::ReminderWindow* planWindow = open()[0];
    ui::ReminderWindow* todoWindow = open()[1];

    QTest::mouseClick(planWindow->sb_viewdetail, Qt::LeftButton);
    EXPECT_EQ(window->openEditors().size(), 1);
    QTest::mouseClick(todoWindow->sb_viewdetail, Qt::LeftButton);
    int todoEditors = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        todoEditors += qobject_cast<ui::TodoEditor*>(w) && w->isVisible();
    EXPECT_EQ(todoEditors, 1);
    EXPECT_EQ(open().size(), 2) << "a reminder window closed on Open Item";
    EXPECT_TRUE(messages().isEmpty());

    // Gone meanwhile: the appointment deleted, the todo item's row purged (the
    // todo editor opens any row with the key, a deleted one too).
    db().exec("update schedules set delflag=1 where \"Key\"=?", {plan});
    db().exec("delete from todolist where \"Key\"=?", {todo});
    QTest::mouseClick(planWindow->sb_viewdetail, Qt::LeftButton);
    QTest::mouseClick(todoWindow->sb_viewdetail, Qt::LeftButton);
    EXPECT_EQ(messages(), (QStringList{"Can not find the appointment", "Can not find the Todo-item. "}));
    EXPECT_EQ(open().size(), 2);
}

TEST_F(RemindersInMainWindow, WithNoCalendarTickedNothingReminds)
{
    now = At(2005, 5, 10, 9, 0, 0);
    addPlan(db(), calendarKey(), At(2005, 5, 10, 9, 30), "Dentist", true);
    addTodoReminder("Pay rent", At(2005, 5, 9, 9, 30));
    db().exec("update Cals set Show=0");
    startWithReminders();
    tickAt(At(2005, 5, 10, 9, 30, 0));
    tickAt(At(2005, 5, 11, 9, 30, 0));
    EXPECT_TRUE(open().empty());
}

// "Open Item" of a series' reminder opens the occurrence it stands for, so
// its editor offers this occurrence only or the whole series.
TEST_F(RemindersInMainWindow, OpenItemOfASeriesOpensItsOccurrence)
{
    now = At(2005, 5, 10, 9, 0, 0);
    addPlan(db(), calendarKey(), At(2005, 5, 3, 9, 30), "Weekly stand-up", true, 2);
    startWithReminders();
    window->SetSelectedDate(Date{2005, 5, 20});
    tickAt(At(2005, 5, 10, 9, 30, 0));
    ASSERT_EQ(open().size(), 1);
    QTest::mouseClick(open()[0]->sb_viewdetail, Qt::LeftButton);
    QApplication::processEvents();
    const auto editors = window->openEditors();
    ASSERT_EQ(editors.size(), 1);
    ASSERT_TRUE(editors.first()->occurrence());
    EXPECT_EQ(*editors.first()->occurrence(), At(2005, 5, 10, 9, 30));
    editors.first()->close();
    closeAll();
}
