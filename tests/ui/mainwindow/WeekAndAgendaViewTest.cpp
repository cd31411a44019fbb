// The week and agenda views beside the month: where the week places its
// entries, what the agenda lists, and switching to them in the main window.
#include "ui/mainwindow/AgendaView.h"
#include "ui/mainwindow/Fixture.h"
#include "ui/mainwindow/PanelArea.h"
#include "ui/mainwindow/WeekView.h"

#include <QTest>
#include <QTreeWidget>

using namespace tilvaro;
using namespace tilvaro::test;

namespace {

DateTime At(int y, int m, int d, int h = 0, int mi = 0)
{
    return *DateTime::make(y, m, d, h, mi);
}

TPlanData Plan(const std::string& key, DateTime start, std::optional<DateTime> end = std::nullopt,
               bool allDay = false)
{
    TPlanData p;
    p.Key = key;
    p.Subject = key;
    p.CalKey = "{C}";
    p.Start = start;
    p.End = end;
    p.AllDay = allDay;
    return p;
}

} // namespace

TEST(WeekView, PlacesTimedEntriesByTheirHoursAndAllDayOnTop)
{
    ui::WeekView week;
    week.resize(740, 520);
    // Wednesday 6 January 2027: the week runs from Sunday the 3rd.
    week.setWeek(Date{2027, 1, 6},
                 {Plan("meeting", At(2027, 1, 5, 9, 0), At(2027, 1, 5, 10, 30)),
                  Plan("overlap", At(2027, 1, 5, 10, 0), At(2027, 1, 5, 11, 0)),
                  Plan("fair", At(2027, 1, 8, 0, 0), std::nullopt, true),
                  Plan("nextWeek", At(2027, 1, 11, 9, 0))},
                 {});
    EXPECT_EQ(week.firstDay(), (Date{2027, 1, 3}));
    const auto& placed = week.placed();
    ASSERT_EQ(placed.size(), 3u); // the next week's entry is not in this one
    const auto find = [&](const std::string& key) {
        return *std::find_if(placed.begin(), placed.end(), [&](const auto& p) { return p.key == key; });
    };
    const auto meeting = find("meeting");
    const auto overlap = find("overlap");
    const auto fair = find("fair");
    EXPECT_EQ(meeting.column, 2); // Tuesday
    EXPECT_EQ(meeting.text, "9:00-10:30 meeting");
    EXPECT_EQ(fair.column, 5); // Friday
    EXPECT_TRUE(fair.allDay);
    // All-day entries above every timed one; the hours go down the day.
    EXPECT_LT(fair.rect.bottom(), meeting.rect.top());
    const double hour = (meeting.rect.height()) / 1.5;
    EXPECT_NEAR(overlap.rect.top() - meeting.rect.top(), hour, 1.0);
    // Overlapping entries share the day's column side by side.
    EXPECT_LT(meeting.rect.right(), overlap.rect.left() + 1);
    EXPECT_NEAR(meeting.rect.width(), overlap.rect.width(), 1.0);
}

TEST(AgendaView, ListsTheComingDaysWithTimesCalendarsAndReminders)
{
    ui::AgendaView agenda;
    TPlanData meeting = Plan("Planning", At(2027, 1, 5, 9, 0), At(2027, 1, 5, 10, 30));
    meeting.Alarm = true;
    meeting.AlarmLead = 15;
    TPlanData birthday = Plan("Birthday", At(2027, 1, 4, 0, 0), std::nullopt, true);
    birthday.Alarm = true;
    birthday.AlarmLead = 360;
    TPlanData past = Plan("Yesterday", At(2027, 1, 3, 9, 0));
    TPlanData far = Plan("Far", At(2027, 2, 1, 9, 0));
    agenda.setItems(Date{2027, 1, 4}, {meeting, past, birthday, far}, {{"{C}", "Work"}});
    QStringList rows;
    for (int i = 0; i < agenda.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = agenda.topLevelItem(i);
        QStringList cells;
        for (int c = 0; c < 4; ++c)
            cells << item->text(c);
        rows << cells.join(QChar(u'|'));
    }
    EXPECT_EQ(rows,
              (QStringList{"Monday, January 4, 2027|||", "All day|Work|Birthday|the day before at 18:00",
                           "Tuesday, January 5, 2027|||", "09:00 - 10:30|Work|Planning|15 min before"}));
    agenda.setItems(Date{2027, 3, 1}, {meeting}, {});
    ASSERT_EQ(agenda.topLevelItemCount(), 1);
    EXPECT_EQ(agenda.topLevelItem(0)->text(0), "No appointments in the coming 14 days");
}

// Ctrl+2 shows the week of the selected date, Ctrl+3 the agenda, Ctrl+1 the
// month again; they follow the selected date and a save.
TEST_F(MainWindowTest, WeekAndAgendaViewsFollowTheSelectedDate)
{
    const auto cals = addCalendars(db(), {{"Work", "clRed"}});
    addPlan(db(), cals[0], At(2005, 5, 10, 16), "Going", true);
    start();
    ui::PanelArea* panels = window->panelArea();
    EXPECT_EQ(panels->appointmentView(), 0);
    window->activateWindow();
    QTest::keyClick(window.get(), Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(panels->appointmentView(), 1);
    ASSERT_EQ(panels->weekView()->placed().size(), 1u);
    EXPECT_EQ(panels->weekView()->placed()[0].text, "16:00 Going");
    window->SelectDate(Date{2005, 5, 20});
    EXPECT_TRUE(panels->weekView()->placed().empty());
    addPlan(db(), cals[0], At(2005, 5, 19, 8), "Later", false);
    window->ShowMonth(Date{2005, 5, 20});
    ASSERT_EQ(panels->weekView()->placed().size(), 1u);
    QTest::keyClick(window.get(), Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(panels->appointmentView(), 2);
    EXPECT_EQ(panels->agendaView()->topLevelItemCount(), 1); // nothing from the 20th on
    window->SelectDate(Date{2005, 5, 10});
    EXPECT_EQ(panels->agendaView()->topLevelItemCount(), 4); // the 10th and the 19th
    QTest::keyClick(window.get(), Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(panels->appointmentView(), 0);
}
