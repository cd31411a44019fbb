#include "Fixture.h"
#include "ui/mainwindow/CalendarEditor.h"
#include "ui/mainwindow/MainFrame.h"
#include "ui/mainwindow/WindowPresence.h"
#include "ui/widgets/common/GoToDateDialog.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

#include <limits>

using namespace tilvaro;
using namespace tilvaro::test;

namespace {

// Takes the numbers as they are, without the check that DateTime::make does in At.
Date D(int y, int m, int d)
{
    return Date{y, m, d};
}

// Without a time this is midnight. Comparing SelectedDate() with At(y, m, d) therefore also
// requires that the selection carries no time of day.
DateTime At(int y, int m, int d, int h = 0, int mi = 0)
{
    return *DateTime::make(y, m, d, h, mi);
}

// Drags a splitter by (dx, dy) with the left button, through the mouse events
// the splitter receives.
void drag(QWidget* w, int dx, int dy)
{
    const QPoint start = w->rect().center();
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, start);
    // A move event names no button as its cause but has to report the left one as held. Local and
    // global positions are both filled in, so it does not matter which of them the splitter reads.
    QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(dx, dy)),
                     QPointF(w->mapToGlobal(start + QPoint(dx, dy))), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, start + QPoint(dx, dy));
    // Lets the layouts settle, so that the callers can read the new sizes straight away.
    QApplication::processEvents();
}

} // namespace

TEST_F(MainWindowTest, StartsOnTodayWithTheMonthDrawn)
{
    // The fixture makes the template's key start with "{0" and the first added one with "{A". The
    // list is ordered by key, so Work is number 1 and the template's calendar number 0.
    const auto cals = addCalendars(db(), {{"Work", "clRed"}});
    addPlan(db(), cals[0], At(2005, 5, 31, 9, 5), "Review", true);
    start();
    EXPECT_EQ(window->SelectedDate(), At(2005, 5, 10));
    // The blank at the end belongs to the expected text. Captions for the 10th and the 28th have
    // it, the one for February 1 further down does not.
    EXPECT_EQ(part<QLabel>("lb_calCaption")->text(), "Tuesday,May 10,2005 ");
    EXPECT_EQ(part<ui::MonthGridView>("gd_cal")->selectedDay(), 10);
    // May 2005 begins on a Sunday; the 31st is in row 5, column 2.
    const auto& text = window->monthText();
    EXPECT_NE(text.cellText(2, 5).find(">Review</a><BR>"), std::string::npos) << text.cellText(2, 5);
    EXPECT_NE(text.cellText(2, 5).find("color=\"#FF0000\""), std::string::npos);
    // Two calendars (the template's and Work) then the alarm icon: index 2.
    EXPECT_NE(text.cellText(2, 5).find("<IMG src=\"idx:1\"><IMG src=\"idx:2\">"), std::string::npos);
    EXPECT_EQ(part<ui::CalendarList>("list_cal")->smallImages().size(), 3);
    // Today's cell is light blue.
    EXPECT_EQ(text.cellText(2, 2).rfind("<BODY bgcolor=\"#ECF3FB\">", 0), 0u);
    // The model shows the same texts; the hint lists the entries.
    const QModelIndex cell = part<ui::MonthGridView>("gd_cal")->model()->index(5, 2);
    // The same cell twice: index(5, 2) is row 5, column 2, while cellText(2, 5) takes the column
    // first.
    EXPECT_EQ(cell.data(ui::MonthGridModel::MarkupRole).toString().toStdString(), text.cellText(2, 5));
    EXPECT_TRUE(cell.data(Qt::ToolTipRole).toString().contains(".Review"));
    EXPECT_EQ(part<ui::MonthGridView>("gd_cal")->model()->index(0, 3).data().toString().contains("Wednesday"),
              true);
}

namespace {

// The tooltip the mini calendar's view gives for a day of the shown month.
QString MiniCalendarTip(QCalendarWidget* mini, int day)
{
    auto* view = mini->findChild<QTableView*>();
    QAbstractItemModel* m = view->model();
    for (int r = 1; r < m->rowCount(); ++r)
        for (int c = 0; c < m->columnCount(); ++c) {
            const QModelIndex i = m->index(r, c);
            // Days before the 1st come from the previous month.
            if (m->data(i, Qt::DisplayRole).toInt() == day && (day < 20 || r > 2))
                return m->data(i, Qt::ToolTipRole).toString();
        }
    return QString();
}

} // namespace

// Lunar 1/1 was 17 February 2026 (a Tuesday), in the year 丙午马.
TEST_F(MainWindowTest, LunarDaysInTheGridAndTheMiniCalendarTips)
{
    now = *DateTime::make(2026, 2, 10, 9, 0, 0);
    start();
    window->ShowMonth(Date{2026, 2, 1});
    const std::string cell = window->monthText().cellText(2, 3); // 17 February
    EXPECT_NE(cell.find("正月"), std::string::npos) << cell;
    EXPECT_EQ(MiniCalendarTip(part<QCalendarWidget>("cg1"), 17), "丙午马 正月初一");
    EXPECT_EQ(MiniCalendarTip(part<QCalendarWidget>("cg1"), 10), "乙巳蛇 腊月廿三");
}

TEST_F(MainWindowTest, LunarDaysCanBeTurnedOff)
{
    now = *DateTime::make(2026, 2, 10, 9, 0, 0);
    settings.bShowLunarDays = false;
    start();
    window->ShowMonth(Date{2026, 2, 1});
    EXPECT_EQ(window->monthText().cellText(2, 3).find("正月"), std::string::npos);
    EXPECT_EQ(MiniCalendarTip(part<QCalendarWidget>("cg1"), 17), "");
}

TEST_F(MainWindowTest, ShowMonthStopsAt29December2049)
{
    start();
    window->ShowMonth(D(2049, 12, 29));
    EXPECT_EQ(window->monthText().shownMonth(), D(2049, 12, 29));
    // Moving to another month first makes a refused call visible: the grid and the selection must
    // both stay on 3 February.
    window->ShowMonth(D(2005, 2, 3));
    window->ShowMonth(D(2049, 12, 30));
    EXPECT_EQ(window->monthText().shownMonth(), D(2005, 2, 3));
    EXPECT_EQ(window->SelectedDate(), At(2005, 2, 3));
    window->ShowMonth(D(2050, 1, 1));
    EXPECT_EQ(window->SelectedDate(), At(2005, 2, 3));
}

TEST_F(MainWindowTest, AFebruaryStartingOnSundayLeavesTwoRowsUnselectable)
{
    start();
    // The 28 days fill rows 1 to 4 exactly, from Sunday the 1st to Saturday the 28th, which leaves
    // rows 5 and 6 without a day.
    window->ShowMonth(D(2009, 2, 14));
    ui::MonthGridView* grid = part<ui::MonthGridView>("gd_cal");
    EXPECT_EQ(grid->selectedDay(), 14);
    // Clicking row 5, the header row, or a cell without a day keeps the selection.
    for (const auto& [row, col] : {std::pair{5, 3}, std::pair{6, 0}, std::pair{0, 2}}) {
        const QRect r = grid->visualRect(grid->model()->index(row, col));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        EXPECT_EQ(grid->selectedDay(), 14) << row << "," << col;
    }
    EXPECT_EQ(window->SelectedDate(), At(2009, 2, 14));
    // A day cell takes the click and becomes the selected date.
    const QRect r28 = grid->visualRect(grid->model()->index(4, 6));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                      r28.center() + QPoint(0, r28.height() / 3));
    EXPECT_EQ(grid->selectedDay(), 28);
    EXPECT_EQ(window->SelectedDate(), At(2009, 2, 28));
    EXPECT_EQ(part<QLabel>("lb_calCaption")->text(), "Saturday,February 28,2009 ");
    // Keys do not walk onto empty cells either.
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->selectedDay(), 28);
    QTest::keyClick(grid, Qt::Key_Left);
    EXPECT_EQ(grid->selectedDay(), 27);
    // Moving with the keys has to reach the window too, not just the grid's own selection.
    EXPECT_EQ(window->SelectedDate(), At(2009, 2, 27));
}

TEST_F(MainWindowTest, NextAndPreviousAcrossAMonthBoundary)
{
    const auto cals = addCalendars(db(), {{"Work", "clBlue"}});
    addPlan(db(), cals[0], At(2005, 2, 1, 8), "February thing");
    start();
    // From the 30th the first step stays in January and the second crosses into February, so both
    // cases are covered.
    window->ShowMonth(D(2005, 1, 30));
    window->NextClick();
    EXPECT_EQ(window->SelectedDate(), At(2005, 1, 31));
    EXPECT_EQ(window->monthText().shownMonth().month, 1);
    EXPECT_EQ(part<ui::MonthGridView>("gd_cal")->selectedDay(), 31);
    window->NextClick();
    EXPECT_EQ(window->SelectedDate(), At(2005, 2, 1));
    EXPECT_EQ(window->monthText().shownMonth().month, 2);
    EXPECT_EQ(part<ui::MonthGridView>("gd_cal")->selectedDay(), 1);
    EXPECT_EQ(part<QLabel>("lb_calCaption")->text(), "Tuesday,February 1,2005");
    // Crossing the boundary has to fetch the new month's appointments as well as lay out its days.
    // 1 February 2005 is a Tuesday, hence column 2 of row 1.
    EXPECT_NE(window->monthText().cellText(2, 1).find("February thing"), std::string::npos);
    window->PreviousClick();
    EXPECT_EQ(window->SelectedDate(), At(2005, 1, 31));
    EXPECT_EQ(window->monthText().shownMonth().month, 1);
}

TEST_F(MainWindowTest, MonthButtonsWrapTheYearAndSelectDayOne)
{
    start();
    window->ShowMonth(D(2005, 1, 20));
    // The window's month and the mini calendar are set separately here, so that both start from
    // the same day.
    window->SetMiniCalendarDate(D(2005, 1, 20));
    // January goes back to December of the year before, and the 20th is dropped in favour of day
    // 1.
    window->MiniCalPrevMonth();
    EXPECT_EQ(part<QCalendarWidget>("cg1")->selectedDate(), QDate(2004, 12, 1));
    EXPECT_EQ(window->monthText().shownMonth(), D(2004, 12, 1));
    EXPECT_EQ(window->SelectedDate(), At(2004, 12, 1));
    window->MiniCalNextMonth();
    // The first step returned to January 2005 and this one reaches February, so the year is
    // carried forward as well.
    window->MiniCalNextMonth();
    EXPECT_EQ(window->SelectedDate(), At(2005, 2, 1));
    // Today comes back with F5.
    QTest::keyClick(window.get(), Qt::Key_F5);
    EXPECT_EQ(window->SelectedDate(), At(2005, 5, 10));
    EXPECT_EQ(window->monthText().shownMonth().month, 5);
    // Page Down is the next month.
    QTest::keyClick(window.get(), Qt::Key_PageDown);
    // Counted from 10 May, the day is again replaced by the 1st.
    EXPECT_EQ(window->SelectedDate(), At(2005, 6, 1));
}

// Each key a mini calendar button's hint names does what the button does in
// the main window, and none of them is taken first by a global hot key of
// the default settings (those would open an editor instead).
TEST_F(MainWindowTest, TheMonthButtonsHintsNameKeysThatMoveTheMonth)
{
    start();
    const struct {
        const char* name;
        int qtKey;
        int virtualKey;
    } keys[] = {{"PageUp", Qt::Key_PageUp, 0x21},
                {"PageDown", Qt::Key_PageDown, 0x22},
                {"F4", Qt::Key_F4, 0x73},
                {"F5", Qt::Key_F5, 0x74},
                {"F6", Qt::Key_F6, 0x75}};
    const int hotKeys[] = {settings.ShowMainWindowHotKey, settings.CreateNewNoteHotKey,
                           settings.AddPlanHotKey, settings.AddTodoHotKey};
    const struct {
        const char* button;
        Date after; // from 20 January 2005
    } buttons[] = {{"bt_minical_up", D(2004, 12, 1)}, {"bt_minical_down", D(2005, 2, 1)}};
    for (const auto& b : buttons) {
        const QString hint = part(b.button)->toolTip();
        SCOPED_TRACE(hint.toStdString());
        const qsizetype open = hint.indexOf('('), close = hint.indexOf(')');
        ASSERT_TRUE(open > 0 && close > open);
        const QStringList named = hint.mid(open + 1, close - open - 1).split('/');
        ASSERT_FALSE(named.isEmpty());
        for (const QString& n : named) {
            SCOPED_TRACE(n.toStdString());
            const auto* k = std::find_if(std::begin(keys), std::end(keys),
                                         [&](const auto& e) { return n.trimmed() == QLatin1String(e.name); });
            ASSERT_NE(k, std::end(keys));
            EXPECT_EQ(std::count(std::begin(hotKeys), std::end(hotKeys), k->virtualKey), 0)
                << "a global hot key, not the month";
            window->ShowMonth(D(2005, 1, 20));
            window->SetMiniCalendarDate(D(2005, 1, 20));
            QTest::keyClick(window.get(), static_cast<Qt::Key>(k->qtKey));
            EXPECT_EQ(window->monthText().shownMonth(), b.after);
        }
    }
}

TEST_F(MainWindowTest, GoToDateSetsTheMiniCalendarAndTheMonth)
{
    start();
    // The answer is taken by the next dialog, so GoToDate returns without waiting for a user.
    ui::GoToDateDialog::setNextAnswer(QDate(2010, 7, 4));
    window->GoToDate();
    EXPECT_EQ(window->SelectedDate(), At(2010, 7, 4));
    EXPECT_EQ(window->monthText().shownMonth(), D(2010, 7, 4));
    ui::GoToDateDialog::setNextAnswer(QDate()); // cancelled
    window->GoToDate();
    EXPECT_EQ(window->SelectedDate(), At(2010, 7, 4));
}

TEST_F(MainWindowTest, SidebarSplitterKeepsTheWidthBetween100And300)
{
    start();
    EXPECT_EQ(part("panel_left")->width(), 142);
    // 142 + 100 = 242, which is within the limits and is stored in the settings by the same drag.
    drag(part("img_splter_left"), 100, 0);
    EXPECT_EQ(part("panel_left")->width(), 242);
    EXPECT_EQ(settings.panel_SlideBarWidth, 242);
    // Beyond 300 the drag is ignored; the last valid width stays stored.
    drag(part("img_splter_left"), 80, 0);
    EXPECT_EQ(part("panel_left")->width(), 242);
    EXPECT_EQ(settings.panel_SlideBarWidth, 242);
    // 242 - 150 = 92 is below the minimum. The drag is dropped as a whole, the width is not moved
    // to the nearest limit.
    drag(part("img_splter_left"), -150, 0);
    EXPECT_EQ(part("panel_left")->width(), 242);
    // 242 - 142 = 100, so the lower limit itself is allowed.
    drag(part("img_splter_left"), -142, 0);
    EXPECT_EQ(part("panel_left")->width(), 100);
    // With the sidebar on the right, dragging right narrows it.
    settings.bNavPanelLeft = false;
    // Changing the setting alone moves nothing, the window applies it in this call.
    window->PlaceSidebar();
    QApplication::processEvents();
    EXPECT_GT(part("panel_left")->x(), part("Panel_main")->x());
    // The sign is reversed on this side: 60 pixels to the left turn 100 into 160, and 30 to the
    // right then give 130.
    drag(part("img_splter_left"), -60, 0);
    EXPECT_EQ(part("panel_left")->width(), 160);
    drag(part("img_splter_left"), 30, 0);
    EXPECT_EQ(part("panel_left")->width(), 130);
    EXPECT_EQ(settings.panel_SlideBarWidth, 130);
}

TEST_F(MainWindowTest, MiniCalendarSplitterStopsAtOneAndAtTheListsMinimum)
{
    // Has to be set before start(), which takes the window's size from the settings.
    settings.formHeight = 500;
    start();
    QApplication::processEvents();
    const int sidebar = part("panel_left")->height();
    ASSERT_GT(sidebar, 300);
    EXPECT_EQ(part("panel_minical")->height(), 183);
    // Up enlarges, until the list would have less than 130 pixels.
    drag(part("img_leftcenter_splter"), 0, -20);
    EXPECT_EQ(part("panel_minical")->height(), 203);
    // One pixel too far: the list would be left with 129. With a sidebar of 400 the panel may grow
    // to 270, so from 203 a drag of 67 is accepted and one of 68 is refused.
    drag(part("img_leftcenter_splter"), 0, -(sidebar - 130 - 203) - 1);
    EXPECT_EQ(part("panel_minical")->height(), 203);
    drag(part("img_leftcenter_splter"), 0, -(sidebar - 130 - 203));
    EXPECT_EQ(part("panel_minical")->height(), sidebar - 130);
    // Down to nothing stops at 1.
    drag(part("img_leftcenter_splter"), 0, sidebar - 130);
    EXPECT_EQ(part("panel_minical")->height(), sidebar - 130);
    // The panel is sidebar - 130 high, so a drag of exactly that much would make it 0 and was
    // refused above. One pixel less leaves 1.
    drag(part("img_leftcenter_splter"), 0, sidebar - 131);
    EXPECT_EQ(part("panel_minical")->height(), 1);
    EXPECT_EQ(settings.panel_MiniCalHeigh, 1);
    // A double-click gives the usual height back.
    QTest::mouseDClick(part("img_leftcenter_splter"), Qt::LeftButton);
    // The double-click goes to a fixed 200, not to the 183 the window started with.
    EXPECT_EQ(part("panel_minical")->height(), 200);
}

TEST_F(MainWindowTest, FunctionPanelsSwitchAndTheSettingFollows)
{
    int todoLoads = 0;
    start();
    window->setTodoHooks({[&] { ++todoLoads; }, {}});
    EXPECT_EQ(window->currentFuncPanel(), ui::PanelKind::Month);
    EXPECT_TRUE(part<ui::ImageButton>("imgbt_cal")->isDown());
    window->ShowFuncPanel(ui::PanelKind::TodoItems);
    EXPECT_EQ(settings.currentShowingFuncPanel, 2);
    EXPECT_TRUE(part("pl_cal")->isHidden());
    EXPECT_FALSE(part("todolist")->isHidden());
    EXPECT_TRUE(part<ui::ImageButton>("imgbt_todo")->isDown());
    EXPECT_FALSE(part<ui::ImageButton>("imgbt_cal")->isDown());
    EXPECT_EQ(part<ui::HeadBar>("img_rightheadbar")->caption(), "Todo-Items [Tuesday,May 10,2005]");
    EXPECT_EQ(part<ui::ImageButton>("imgbt_next")->toolTip(), "Next Todo-Item");
    EXPECT_EQ(todoLoads, 1);
    // The current panel again does nothing while the window shows.
    window->ShowFuncPanel(ui::PanelKind::TodoItems);
    EXPECT_EQ(todoLoads, 1);
    window->ShowFuncPanel(ui::PanelKind::Notes);
    EXPECT_EQ(part<ui::HeadBar>("img_rightheadbar")->caption(), "Notes [All]");
    EXPECT_FALSE(part("pl_notes")->isHidden());
    EXPECT_TRUE(part("todolist")->isHidden());
    window->ShowFuncPanel(ui::PanelKind::Month);
    EXPECT_FALSE(part("pl_cal")->isHidden());
    EXPECT_TRUE(part("pl_right")->isHidden());
    EXPECT_EQ(part<ui::ImageButton>("imgbt_last")->toolTip(), "Prev Date");
}

// Without a mouse the tool bar is reached by Tab and pressed by Space or
// Enter; a click still leaves the focus in the box the user types in.
TEST_F(MainWindowTest, TheToolBarButtonsAreReachedByTabAndPressedByKeys)
{
    start();
    for (const char* name :
         {"imgbt_cal", "imgbt_todo", "imgbt_memo", "imgbt_cfg", "imgbt_last", "imgbt_next", "bt_doSearch"})
        EXPECT_EQ(part<ui::ImageButton>(name)->focusPolicy(), Qt::TabFocus) << name;
    auto* todo = part<ui::ImageButton>("imgbt_todo");
    todo->setFocus(Qt::TabFocusReason);
    QTest::keyClick(todo, Qt::Key_Space);
    EXPECT_EQ(window->currentFuncPanel(), ui::PanelKind::TodoItems);
    auto* notes = part<ui::ImageButton>("imgbt_memo");
    QTest::keyClick(notes, Qt::Key_Return);
    EXPECT_EQ(window->currentFuncPanel(), ui::PanelKind::Notes);
}

TEST_F(MainWindowTest, TheSystemMenuHasEveryItem)
{
    start();
    QStringList items;
    for (QAction* a : part<QMenu>("pm_sysconfig")->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(items, (QStringList{"Options...", "Skins", "Tools", "-", "Create New Account", "Logout", "-",
                                  "About...", "Help", "-", "Exit"}));
    QMenu* tools = part<QMenu>("pm_sysconfig")->findChild<QMenu*>("mnuTools");
    ASSERT_TRUE(tools);
    QStringList toolItems;
    for (QAction* a : tools->actions())
        toolItems << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(toolItems,
              (QStringList{"Show Desktop Calendar", "Show Desktop Clock", "-", "Compress User's Datafile...",
                           "Change Password", "Hide/Show Sidebar", "Go to Date...", "-", "Backup", "Restore",
                           "-", "Import from iCalendar File...", "Export to iCalendar File...", "-",
                           "Sync with a CalDAV Server..."}));
    // Hide/Show Sidebar toggles the sidebar and its setting.
    for (QAction* a : tools->actions()) {
        if (a->text() == "Hide/Show Sidebar")
            a->trigger();
    }
    EXPECT_TRUE(part("panel_left")->isHidden());
    EXPECT_FALSE(settings.bShowSlideBar);
    // A click on the date caption brings it back.
    QTest::mouseClick(part<QLabel>("lb_calCaption"), Qt::LeftButton);
    EXPECT_FALSE(part("panel_left")->isHidden());
    EXPECT_TRUE(settings.bShowSlideBar);
}

TEST_F(MainWindowTest, UntickingTheLastCalendarEmptiesGridAndReminders)
{
    // Once the template's calendar is unticked, Work is the only visible one, and unticking it
    // leaves no key at all. That empty set must select nothing rather than everything.
    const auto cals = addCalendars(db(), {{"Work", "clRed"}});
    addPlan(db(), cals[0], At(2005, 5, 10, 15), "Today with reminder", true);
    // The template's calendar is unticked in the file.
    db().exec("update Cals set Show=0 where CalKey<>?", {cals[0]});
    start();
    EXPECT_EQ(window->reminders().TodayAppointments.size(), 1u);
    EXPECT_NE(window->monthText().cellText(2, 2).find("Today with reminder"), std::string::npos);
    ui::CalendarList* list = part<ui::CalendarList>("list_cal");
    const int row = list->positionOfKey(QString::fromStdString(cals[0]));
    ASSERT_GE(row, 0);
    // The grid and the reminders are read right after this without running the event loop, so both
    // have to be rebuilt while the item's change is being handled.
    list->item(row)->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(list->visibleKeys().empty());
    // Today's cell still has its background and day number, so the test looks for a link and not
    // for an empty text.
    EXPECT_EQ(window->monthText().cellText(2, 2).find("<a"), std::string::npos);
    EXPECT_TRUE(window->reminders().TodayAppointments.empty());
    // The tick is stored.
    EXPECT_EQ(
        window->database().query("select Show from Cals where CalKey=?", {cals[0]}).row(0)["Show"].asInt(),
        0);
    list->item(row)->setCheckState(Qt::Checked);
    EXPECT_NE(window->monthText().cellText(2, 2).find("Today with reminder"), std::string::npos);
    EXPECT_EQ(window->reminders().TodayAppointments.size(), 1u);
}

TEST_F(MainWindowTest, DeletingCalendars)
{
    const auto cals = addCalendars(db(), {{"A", "clRed"}, {"B", "clLime"}, {"C", "clBlue"}});
    addPlan(db(), cals[1], At(2005, 5, 3, 9), "of B");
    addPlan(db(), cals[2], At(2005, 5, 4, 9), "of C");
    db().exec("insert into todolist (\"Key\", CalKey, Subject) values (?, ?, 'todo of B')",
              {NewKey(), cals[1]});
    start();
    ui::CalendarList* list = part<ui::CalendarList>("list_cal");
    // The template's calendar and the three added ones. Their rows are also their icon numbers: A
    // is 1, B is 2, C is 3.
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->item(0)->text().toStdString(), kDefaultCalendarName);
    EXPECT_NE(window->monthText().cellText(3, 1).find("<IMG src=\"idx:3\">"), std::string::npos);

    // The first calendar is refused even though others exist.
    list->setCurrentRow(0);
    list->deleteCalendar();
    EXPECT_EQ(messages(), QStringList{"Default calendar can not be Deleted"});
    EXPECT_EQ(list->count(), 4);

    // Cancel keeps it.
    ui::MessageBox::reset();
    // Row 2 is B. It stays the current row after the cancelled attempt, so the second
    // deleteCalendar() below acts on B again.
    list->setCurrentRow(2);
    ui::MessageBox::setNextAnswer(MessageAnswer::Cancel);
    list->deleteCalendar();
    EXPECT_EQ(list->count(), 4);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages()[0], "Delete Calendar \"B\" ?\rThis operates will Delete Calendar and Delete All "
                             "Appointments/ToDo-Items/Notes belongs to this calendar . ");
    EXPECT_EQ(ui::MessageBox::shown()[0].caption, "Confirm Detele");

    // OK deletes the calendar and its items; C keeps its own icon and colour.
    ui::MessageBox::setNextAnswer(MessageAnswer::Ok);
    list->deleteCalendar();
    EXPECT_EQ(list->count(), 3);
    // Three calendars remain, and the alarm icon follows them as the fourth image.
    EXPECT_EQ(list->smallImages().size(), 4);
    // Deleting only sets delflag: the calendar's row stays in the table, and so do those of its
    // items.
    EXPECT_EQ(window->database()
                  .query("select delflag from Cals where CalKey=?", {cals[1]})
                  .row(0)["delflag"]
                  .asInt(),
              1);
    // Exactly one appointment is flagged, the one of B. C also has one, so a count of 2 would mean
    // the wrong rows were hit.
    EXPECT_EQ(
        window->database().query("select count(*) as n from Schedules where delflag=1").row(0)["n"].asInt(),
        1);
    EXPECT_EQ(
        window->database().query("select count(*) as n from todolist where delflag=1").row(0)["n"].asInt(),
        1);
    EXPECT_EQ(window->monthText().cellText(2, 1).find("of B"), std::string::npos);
    const std::string& c = window->monthText().cellText(3, 1);
    // C moved up from icon 3 to icon 2 when B left the list. The month has to be written again
    // with the new number, otherwise C would show the picture after its own.
    EXPECT_NE(c.find("<IMG src=\"idx:2\"><FONT face=\"Tahoma\" size=\"9\" color=\"#0000FF\">of C"),
              std::string::npos)
        << c;
}

TEST_F(MainWindowTest, AnAppointmentOfAMissingCalendarTakesTheFirstIconAndBlack)
{
    const auto cals = addCalendars(db(), {{"Work", "clRed"}});
    addPlan(db(), cals[0], At(2005, 5, 20, 9), "Orphan", true);
    start();
    // The calendar vanishes from the list behind the data's back (another
    // program deleted it); its item is still shown while its key is ticked.
    db().exec("update Cals set CalKey='{gone}' where CalKey=?", {cals[0]});
    part<ui::CalendarList>("list_cal")->loadCalendarList();
    window->ShowMonth(D(2005, 5, 20));
    EXPECT_EQ(window->monthText().cellText(5, 3).find("Orphan"), std::string::npos); // no longer visible
    // With the key visible but the calendar absent from the grid's list:
    MonthGridText text;
    text.setCalendars(part<ui::CalendarList>("list_cal")->gridCalendars());
    text.begin(D(2005, 5, 1), D(2005, 5, 10));
    TPlanData p;
    p.Key = "{K}";
    p.CalKey = cals[0];
    p.Start = At(2005, 5, 20, 9);
    p.Subject = "Orphan";
    p.Alarm = true;
    text.addPlan(p);
    EXPECT_NE(
        text.cellText(5, 3).find("<IMG src=\"idx:0\"><IMG src=\"idx:2\"><FONT face=\"Tahoma\" size=\"9\" "
                                 "color=\"#000000\">Orphan"),
        std::string::npos);
}

TEST_F(MainWindowTest, NewCalendarChecksNamesAndStoresIconAndRow)
{
    addCalendars(db(), {{"Homework", "clRed"}});
    start();
    ui::CalendarList* list = part<ui::CalendarList>("list_cal");
    // The editor refuses a colon and an existing name, and takes Home.
    std::vector<QString> captions;
    auto answer = [&](const QString& name) {
        QTimer::singleShot(0, [&, name] {
            auto* ed = qobject_cast<ui::CalendarEditor*>(QApplication::activeModalWidget());
            ASSERT_TRUE(ed);
            captions.push_back(ed->windowTitle());
            // A click on the picture asks for an icon, its name box filled in.
            ui::FileDialogs::setNextAnswer(QString());
            auto* picture = ed->findChild<QLabel*>(QStringLiteral("Img_cal"));
            ASSERT_TRUE(picture);
            QTest::mouseClick(picture, Qt::LeftButton);
            ASSERT_EQ(ui::FileDialogs::asked().size(), 1u);
            EXPECT_EQ(ui::FileDialogs::asked()[0].startPath, folder.qpath() + "icon/calendar's icon");
            EXPECT_EQ(ui::FileDialogs::asked()[0].filter, "Icons (*.ico)");
            for (const QString& n : {QStringLiteral("Ho:me"), QStringLiteral("Homework"), name}) {
                ed->nameEdit()->setText(n);
                ed->accept();
                if (!ed->isVisible())
                    return;
            }
            ed->reject();
        });
    };
    answer("Home");
    list->newCalendar();
    ASSERT_EQ(messages().size(), 2);
    EXPECT_EQ(messages()[0],
              "Calendar's name cannot include the characters,Please rename it::\r \\ / : * ? \" < > | ");
    EXPECT_EQ(messages()[1], "Calendar's name \" Homework \" already exists,Please rename it .");
    for (const auto& box : ui::MessageBox::shown())
        EXPECT_EQ(box.caption, "Infomation");
    EXPECT_EQ(captions, std::vector<QString>{"New - Calendar "});
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->names().count("Home"), 1);
    EXPECT_TRUE(QFile::exists(folder.qpath() + "icon/Home.ico"));
    const db::Query q = window->database().query("select * from Cals where CalName='Home'");
    ASSERT_EQ(q.rowCount(), 1u);
    EXPECT_TRUE(IsKeyText(q.row(0)["CalKey"].asText()));
    EXPECT_EQ(q.row(0)["Color"].asText(), "clSkyBlue");
    EXPECT_EQ(q.row(0)["Show"].asText(), "True");
    EXPECT_EQ(list->smallImages().size(), 4);
}

// New calendars take their places in the list's order at once: "Refresh"
// (the same load as a restart's) finds them where they already stand, so
// neither the list nor the icon indexes of the views move. The keys are
// random: six new calendars come in key order by chance once in 5,040 runs.
TEST_F(MainWindowTest, NewCalendarsStandWhereTheNextLoadPutsThem)
{
    addCalendars(db(), {{"Work", "clRed"}});
    start();
    auto* list = part<ui::CalendarList>("list_cal");
    for (int i = 0; i < 6; ++i) {
        QTimer::singleShot(0, [] {
            auto* ed = qobject_cast<ui::CalendarEditor*>(QApplication::activeModalWidget());
            ASSERT_TRUE(ed);
            ed->accept();
        });
        list->newCalendar();
    }
    ASSERT_EQ(list->count(), 8);
    EXPECT_EQ(list->item(0)->text(), QString::fromStdString(kDefaultCalendarName));
    const QStringList atOnce = list->names();
    list->loadCalendarList();
    EXPECT_EQ(list->names(), atOnce);
    EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
}

// A calendar the data file refused is said and not listed; the views keep
// their icon indexes.
TEST_F(MainWindowTest, ACalendarTheFileRefusesIsNotListed)
{
    start();
    auto* list = part<ui::CalendarList>("list_cal");
    const QStringList before = list->names();
    window->database().execScript(
        "create temp trigger refuse before insert on Cals begin select raise(abort, 'disk full'); end;");
    QTimer::singleShot(0, [] {
        auto* ed = qobject_cast<ui::CalendarEditor*>(QApplication::activeModalWidget());
        ASSERT_TRUE(ed);
        ed->accept();
    });
    list->newCalendar();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Create Calendar erro (2)")});
    EXPECT_EQ(list->names(), before);
    EXPECT_EQ(list->smallImages().size(), before.size() + 1);
    EXPECT_EQ(window->session().calendars().count(), before.size());
}

// On a screen of ratio 2 the calendar icons the views draw at 16 x 16 have
// 32 x 32 pixels, read from the icon file at that size.
TEST_F(MainWindowTest, CalendarIconsHaveTheScreensPixels)
{
    addCalendars(db(), {{"Work", "clRed"}});
    start();
    auto* list = part<ui::CalendarList>("list_cal");
    list->reloadCalendarIcons(2.0);
    ASSERT_EQ(list->smallImages().size(), 3);
    for (const QPixmap& pm : list->smallImages()) {
        EXPECT_EQ(pm.size(), QSize(32, 32));
        EXPECT_EQ(pm.devicePixelRatio(), 2.0);
        EXPECT_EQ(pm.deviceIndependentSize(), QSizeF(16, 16));
    }
    list->reloadCalendarIcons(1.0);
    EXPECT_EQ(list->smallImages().at(0).size(), QSize(16, 16));
}

TEST_F(MainWindowTest, RenameInPlace)
{
    const auto cals = addCalendars(db(), {{"Work", "clRed"}});
    start();
    ui::CalendarList* list = part<ui::CalendarList>("list_cal");
    const int row = list->positionOfKey(QString::fromStdString(cals[0]));
    // Gives the calendar an icon file of its own, so that the renames below have a file to move
    // along.
    QFile::copy(folder.qpath() + "icon/default.ico", folder.qpath() + "icon/Work.ico");
    // Blanks keep the old name.
    list->renameCalendar(row, "   ");
    EXPECT_EQ(list->item(row)->text(), "Work");
    // Characters are not checked; a quotation mark is stored as typed.
    list->renameCalendar(row, "Say \"hi\" ");
    EXPECT_EQ(list->item(row)->text(), "Say \"hi\" ");
    // The blank at the end is trimmed for the database only. The list keeps it, and so does the
    // name of the icon file.
    EXPECT_EQ(window->database()
                  .query("select CalName from Cals where CalKey=?", {cals[0]})
                  .row(0)["CalName"]
                  .asText(),
              "Say \"hi\"");
    EXPECT_TRUE(QFile::exists(folder.qpath() + "icon/Say \"hi\" .ico"));
    EXPECT_FALSE(QFile::exists(folder.qpath() + "icon/Work.ico"));
    // A name with a path in it never writes outside the icon folder.
    list->renameCalendar(row, "../../escaped");
    // Each slash becomes an underscore and the dots stay, so "../../escaped" ends up as one plain
    // file name in the icon folder.
    EXPECT_TRUE(QFile::exists(folder.qpath() + "icon/.._.._escaped.ico"));
    EXPECT_FALSE(QFile::exists(folder.qpath() + "../escaped.ico"));
    EXPECT_FALSE(QFile::exists(folder.qpath() + "escaped.ico"));
    // F2 starts the in-place editor.
    list->setCurrentRow(row);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_F2);
    // The editor of an item view is a child widget of the view, so finding a line edit there also
    // shows that editing began.
    EXPECT_TRUE(list->isPersistentEditorOpen(list->item(row)) || list->findChild<QLineEdit*>() != nullptr);
}

TEST_F(MainWindowTest, ChangeColourRedrawsTheGrid)
{
    const auto cals = addCalendars(db(), {{"Work", "clRed"}});
    addPlan(db(), cals[0], At(2005, 5, 12, 9), "Colourful");
    start();
    QColor initial;
    // Replaces the fixture's hook, which answers with no colour. It refers to the local variable
    // initial, and TearDown removes it after the window is gone.
    ui::prompts::SetColorHook([&](const QColor& i) {
        initial = i;
        return std::optional<QColor>(QColor(0x12, 0x34, 0x56));
    });
    part<ui::CalendarList>("list_cal")
        ->setCurrentRow(part<ui::CalendarList>("list_cal")->positionOfKey(QString::fromStdString(cals[0])));
    part<ui::CalendarList>("list_cal")->changeColor();
    // The dialog is offered maroon and not the calendar's own clRed, which would be (255, 0, 0).
    EXPECT_EQ(initial, QColor(0x80, 0, 0)); // maroon the first time
    // The file keeps the colour with blue first, while the grid below gets it as #123456 with red
    // first. Both stand for the same colour.
    EXPECT_EQ(
        window->database().query("select Color from Cals where CalKey=?", {cals[0]}).row(0)["Color"].asText(),
        "$00563412");
    EXPECT_NE(window->monthText().cellText(4, 2).find("color=\"#123456\">Colourful"), std::string::npos);
    part<ui::CalendarList>("list_cal")->changeColor();
    EXPECT_EQ(initial, QColor(0x12, 0x34, 0x56)); // then the last chosen
}

TEST_F(MainWindowTest, AnchorClickOpensTheEditorAndDoubleClickANewOne)
{
    const auto cals = addCalendars(db(), {{"Work", "clRed"}});
    const std::string key = addPlan(db(), cals[0], At(2005, 5, 12, 9), "Click me");
    start();
    // A larger window gives the cells enough room for the link to be drawn.
    window->resize(900, 700);
    QApplication::processEvents();
    ui::MonthGridView* grid = part<ui::MonthGridView>("gd_cal");
    const QRect cell = grid->visualRect(grid->model()->index(2, 4));
    // Find the link by scanning the cell's second line.
    QPoint link;
    // isNull() means (0, 0), which serves as "not found yet". The cell is in row 2, below the
    // header, so a real hit cannot have that value.
    for (int y = cell.top(); y < cell.bottom() && link.isNull(); y += 2)
        for (int x = cell.left(); x < cell.right(); x += 4)
            if (grid->anchorAt(QPoint(x, y)) == QString::fromStdString("key:" + key)) {
                link = QPoint(x, y);
                break;
            }
    ASSERT_FALSE(link.isNull()) << "no link drawn in the cell";
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, link);
    auto editors = window->openEditors();
    ASSERT_EQ(editors.size(), 1);
    EXPECT_TRUE(editors[0]->editMode());
    EXPECT_EQ(editors[0]->windowTitle(), "Click me - Appointment");
    // The click on a link selects its day too, it does not just open the editor.
    EXPECT_EQ(window->SelectedDate(), At(2005, 5, 12));
    // A double-click on an empty spot of another day opens a new appointment
    // there at the current time of day.
    const QRect other = grid->visualRect(grid->model()->index(3, 2));
    // Index (3, 2) is 17 May. Four pixels in from the bottom right corner the cell has no link, so
    // the double-click counts as one on the day.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, other.bottomRight() - QPoint(4, 4));
    editors = window->openEditors();
    ASSERT_EQ(editors.size(), 2);
    // The order of openEditors() is not relied on: the new editor is the one that is not in edit
    // mode.
    ui::AppointmentEditor* fresh = editors[0]->editMode() ? editors[1] : editors[0];
    EXPECT_FALSE(fresh->editMode());
    EXPECT_EQ(fresh->dt_startdt->date(), QDate(2005, 5, 17));
    // The time comes from the fixture's clock, 10:30, and the date from the cell.
    EXPECT_EQ(fresh->dt_startTm->time(), QTime(10, 30));
    EXPECT_EQ(window->SelectedDate(), At(2005, 5, 17));
}

TEST_F(MainWindowTest, EditingAMissingAppointmentSaysSo)
{
    start();
    // The key is well formed but no row has it, so the lookup itself must fail, and no empty
    // editor may be left open.
    window->EditAppointment("{00000000-0000-0000-0000-000000000000}");
    EXPECT_EQ(messages(), QStringList{"Can not find the appointment"});
    EXPECT_TRUE(window->openEditors().isEmpty());
}

TEST_F(MainWindowTest, DeleteAppointmentAsksThenSoftDeletes)
{
    const auto cals = addCalendars(db(), {{"Work", "clRed"}});
    const std::string key = addPlan(db(), cals[0], At(2005, 5, 10, 16), "Going", true);
    start();
    EXPECT_EQ(window->reminders().TodayAppointments.size(), 1u);
    ui::MessageBox::setNextAnswer(MessageAnswer::Cancel);
    // The subject is used for the question and the key to find the row. After Cancel the
    // appointment must still be drawn.
    window->DeleteAppointment("Going", key);
    EXPECT_EQ(messages(), QStringList{"Delete the Appointment?\r.\"Going\""});
    EXPECT_NE(window->monthText().cellText(2, 2).find("Going"), std::string::npos);
    ui::MessageBox::setNextAnswer(MessageAnswer::Ok);
    window->DeleteAppointment("Going", key);
    EXPECT_EQ(window->monthText().cellText(2, 2).find("Going"), std::string::npos);
    // The reminders are rebuilt with the grid, otherwise the alarm of a deleted appointment could
    // still go off.
    EXPECT_TRUE(window->reminders().TodayAppointments.empty());
    ui::MessageBox::setNextAnswer(MessageAnswer::Ok);
    window->DeleteAppointment("Going", key);
    // The question comes first and the search for the row after it, so the last text is the one to
    // compare. A row already marked as deleted counts as not found.
    EXPECT_EQ(messages().back(), "Can not find the appointment.");
}

TEST_F(MainWindowTest, ChangeIconCopiesTheChosenFile)
{
    const auto cals = addCalendars(db(), {{"Work", "clRed"}});
    start();
    ui::CalendarList* list = part<ui::CalendarList>("list_cal");
    const int row = list->positionOfKey(QString::fromStdString(cals[0]));
    // changeIcon() works on the current row, so the row has to be chosen first.
    list->setCurrentRow(row);
    // A picture of another colour than the default icon.
    QImage red(32, 32, QImage::Format_ARGB32);
    red.fill(Qt::red);
    const QString chosen = folder.qpath() + "chosen.ico";
    ASSERT_TRUE(red.save(chosen, "ICO"));
    ui::FileDialogs::setNextAnswer(chosen);
    list->changeIcon();
    ASSERT_EQ(ui::FileDialogs::asked().size(), 1u);
    EXPECT_EQ(ui::FileDialogs::asked()[0].filter, "Icons (*.ico)");
    EXPECT_EQ(ui::FileDialogs::asked()[0].startPath, folder.qpath() + "icon");
    // The chosen file is copied under the calendar's name, which is how its icon is found again.
    EXPECT_TRUE(QFile::exists(folder.qpath() + "icon/Work.ico"));
    // Images are in row order, so the calendar's row is also the index of its picture. One pixel
    // is enough to tell, since the chosen picture is all red.
    const QImage small = list->smallImages().at(row).toImage();
    EXPECT_EQ(QColor(small.pixel(8, 8)), QColor(Qt::red));
    // Cancelling changes nothing.
    list->changeIcon();
    EXPECT_EQ(QColor(list->smallImages().at(row).toImage().pixel(8, 8)), QColor(Qt::red));
    // A calendar without an icon file draws the default one.
    EXPECT_NE(QColor(list->smallImages().at(0).toImage().pixel(8, 8)), QColor(Qt::red));
}

TEST_F(MainWindowTest, MaximiseAndBackAndTheBoundsSaved)
{
    settings.formLeft = 50;
    settings.formTop = 60;
    settings.formWidth = 700;
    settings.formHeight = 500;
    start();
    // The stored bounds are the window's content; the skin's frames stand
    // around it.
    const QMargins frame = window->frame()->margins();
    ASSERT_FALSE(frame.isNull());
    const QRect stored(50, 60, 700, 500);
    EXPECT_EQ(window->geometry(), stored.marginsAdded(frame));
    window->ToggleMaximize();
    EXPECT_TRUE(window->maximized());
    // The window and its frames cover the work area, each frame reaching
    // past the screen's edge by the skin's cut.
    const tilvaro::FrameInsets cuts = *window->frameInsets();
    const QRect area = window->screen()->availableGeometry();
    EXPECT_EQ(window->geometry(), area.adjusted(-cuts.left, -cuts.top, cuts.right, cuts.bottom));
    // The bounds to save stay the restored ones.
    const auto b = window->formBounds();
    ASSERT_TRUE(b);
    EXPECT_EQ(QRect(b->left, b->top, b->width, b->height), stored);
    window->ToggleMaximize();
    EXPECT_EQ(window->geometry(), stored.marginsAdded(frame));
    // Maximised by the window manager the same holds.
    window->showMaximized();
    QApplication::processEvents();
    ASSERT_TRUE(window->isMaximized());
    ASSERT_NE(window->geometry(), stored.marginsAdded(frame));
    const auto wm = window->formBounds();
    ASSERT_TRUE(wm);
    EXPECT_EQ(QRect(wm->left, wm->top, wm->width, wm->height), stored);
    window->showNormal();
    QApplication::processEvents();
    // The minimum size, frames excluded.
    window->resize(100, 100);
    EXPECT_EQ(window->size(), QSize(300, 250).grownBy(frame));
}

// The pixels the frames leave fully transparent are no part of the window;
// the content and the frames' pictures are.
TEST_F(MainWindowTest, TheWindowsShapeFollowsItsFrames)
{
    start();
    const QRegion shape = window->mask();
    ASSERT_FALSE(shape.isEmpty());
    const QRect content = window->rect().marginsRemoved(window->frame()->margins());
    EXPECT_TRUE(shape.contains(content));
    EXPECT_FALSE(shape.contains(QPoint(0, 0))) << "the shadow's outer corner";
    const QSize outer = window->size();
    EXPECT_TRUE(shape.contains(window->frame()->layout().button(ui::FrameButton::Close, outer).center()));
    // Resized, the shape follows.
    window->resize(window->width() + 40, window->height() + 30);
    QApplication::processEvents();
    EXPECT_TRUE(window->mask().contains(window->rect().marginsRemoved(window->frame()->margins())));
}

// Where the window system does not move or size the window (this test's
// platform), the frames follow the mouse themselves; the left edge stops
// above 506 pixels, and a maximised window stays put.
TEST_F(MainWindowTest, WithoutTheWindowSystemTheFramesMoveAndSizeTheWindow)
{
    settings.formLeft = 100;
    settings.formTop = 120;
    settings.formWidth = 650;
    settings.formHeight = 450;
    start();
    ui::MainWindow* w = window.get();
    const QMargins m = w->frame()->margins();
    auto content = [&] { return w->geometry().marginsRemoved(m); };
    ASSERT_EQ(content(), QRect(100, 120, 650, 450));

    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(200, 20));
    QTest::mouseMove(w, QPoint(250, 50));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(250, 50));
    EXPECT_EQ(content(), QRect(150, 150, 650, 450)) << "moved by the caption";

    const QPoint corner = w->frame()->layout().corner(w->size()).center();
    QTest::mousePress(w, Qt::LeftButton, {}, corner);
    QTest::mouseMove(w, corner + QPoint(40, 30));
    QTest::mouseRelease(w, Qt::LeftButton, {}, corner + QPoint(40, 30));
    EXPECT_EQ(content(), QRect(150, 150, 690, 480)) << "sized by the corner";

    // The left edge: 690 - 184 would leave 506 pixels, refused; 183 leaves 507.
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(3, 200));
    QTest::mouseMove(w, QPoint(3 + 184, 200));
    EXPECT_EQ(content(), QRect(150, 150, 690, 480));
    QTest::mouseMove(w, QPoint(3 + 183, 200));
    EXPECT_EQ(content(), QRect(333, 150, 507, 480));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(3, 200));

    w->ToggleMaximize();
    const QRect maximised = w->geometry();
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(200, 20));
    QTest::mouseMove(w, QPoint(260, 80));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(260, 80));
    EXPECT_EQ(w->geometry(), maximised) << "a maximised window does not move";
}

// The frame buttons and the caption, pressed where the skin's pictures are.
TEST_F(MainWindowTest, TheFrameButtonsMaximiseMinimiseAndClose)
{
    bool exited = false;
    start([&](ui::MainWindowContext& ctx) { ctx.actions.exitProgram = [&] { exited = true; }; });
    const ui::FrameLayout& l = window->frame()->layout();
    auto centre = [&](ui::FrameButton b) { return l.button(b, window->size()).center(); };
    const QRect normal = window->geometry();

    QTest::mouseMove(window.get(), centre(ui::FrameButton::Close));
    EXPECT_EQ(window->frame()->hovered(), ui::FramePart::Close);
    QTest::mouseMove(window.get(), QPoint(200, 20));
    EXPECT_EQ(window->frame()->hovered(), ui::FramePart::None);

    QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre(ui::FrameButton::Maximize));
    EXPECT_TRUE(window->maximized());
    // A double click on the caption goes back.
    QTest::mouseDClick(window.get(), Qt::LeftButton, {}, QPoint(200, 20));
    EXPECT_FALSE(window->maximized());
    EXPECT_EQ(window->geometry(), normal);
    QTest::mouseDClick(window.get(), Qt::LeftButton, {}, QPoint(200, 20));
    EXPECT_TRUE(window->maximized());
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre(ui::FrameButton::Maximize));
    EXPECT_FALSE(window->maximized());

    // A press on a button that ends elsewhere does nothing.
    QTest::mousePress(window.get(), Qt::LeftButton, {}, centre(ui::FrameButton::Maximize));
    QTest::mouseRelease(window.get(), Qt::LeftButton, {}, QPoint(200, 20));
    EXPECT_FALSE(window->maximized());

    // Without a tray, minimise minimises and close ends the program.
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre(ui::FrameButton::Minimize));
    EXPECT_TRUE(window->isMinimized());
    window->showNormal();
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre(ui::FrameButton::Close));
    QApplication::processEvents();
    EXPECT_TRUE(exited);
}

TEST(ReachableBounds, StoredBoundsOutOfReachComeBackOntoTheScreen)
{
    const QList<QRect> areas{QRect(0, 0, 1280, 800), QRect(1280, 0, 1024, 768)};
    struct Case {
        QRect stored;
        QRect expected;
    };
    const Case cases[] = {
        {QRect(230, 70, 650, 450), QRect(230, 70, 650, 450)},      // inside
        {QRect(1600, 100, 650, 450), QRect(1600, 100, 650, 450)},  // on the second screen
        {QRect(1000, 100, 650, 450), QRect(1000, 100, 650, 450)},  // across both screens
        {QRect(800, 500, 650, 450), QRect(630, 350, 650, 450)},    // off the right and bottom
        {QRect(-550, 70, 650, 450), QRect(0, 70, 650, 450)},       // off the left edge
        {QRect(5000, -3000, 800, 560), QRect(480, 0, 800, 560)},   // far away
        {QRect(300, 790, 650, 450), QRect(300, 350, 650, 450)},    // only 10 pixels of the top seen
        {QRect(300, -440, 650, 450), QRect(300, 0, 650, 450)},     // the top above the screen
        {QRect(-9000, -9000, 3000, 2000), QRect(0, 0, 1280, 800)}, // larger than the screen
        {QRect(230, 70, 650, 5000), QRect(230, 0, 650, 800)},      // too high, top in reach
        {QRect(230, 70, 5000, 450), QRect(0, 70, 1280, 450)},      // too wide
        {QRect(1400, 70, 650, 5000), QRect(1400, 0, 650, 768)},    // too high on the second
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<int>{c.stored.x(), c.stored.y()}));
        EXPECT_EQ(ui::ReachableBounds(c.stored, areas), c.expected);
    }
    EXPECT_EQ(ui::ReachableBounds(QRect(5000, 0, 650, 450), {}), QRect(5000, 0, 650, 450));
    // The caption above the window counts: a window whose caption would be
    // off the screen comes down below it, whole with its frame.
    const QMargins frame(1, 20, 1, 5);
    EXPECT_EQ(ui::ReachableBounds(QRect(300, 100, 650, 450), areas, frame), QRect(300, 100, 650, 450));
    EXPECT_EQ(ui::ReachableBounds(QRect(300, 5, 650, 450), areas, frame), QRect(300, 20, 650, 450));
    EXPECT_EQ(ui::ReachableBounds(QRect(5000, -3000, 800, 560), areas, frame), QRect(479, 20, 800, 560));
    EXPECT_EQ(ui::ReachableBounds(QRect(230, 70, 650, 5000), areas, frame), QRect(230, 20, 650, 775));
    // The stored 650 x 450 at twice the scale, on a 1280 x 1024 screen of
    // 640 x 512 device-independent pixels with a taskbar of 15.
    const QList<QRect> scaled{QRect(0, 0, 640, 497)};
    EXPECT_EQ(ui::ReachableBounds(QRect(230, 70, 650, 450), scaled, QMargins(0, 30, 0, 0)),
              QRect(0, 47, 640, 450));
}

// Sizes in config.ini are taken only as far as the screen has room: the
// window with its caption lies whole in the work area, whatever the file
// holds (the largest int gave a black window far above the screen).
TEST_F(MainWindowTest, StoredSizesLargerThanTheScreenAreCutToIt)
{
    const int huge = std::numeric_limits<int>::max();
    struct Case {
        int left, top, width, height;
    };
    const Case cases[] = {
        {230, 70, huge, huge},    {230, 70, 5000, 5000}, {huge, huge, huge, huge},
        {-huge, -huge, 650, 450}, {230, 70, 650, huge},  {230, 70, -huge, -huge},
    };
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<int>{c.left, c.top, c.width, c.height}));
        window.reset();
        file = NewDataFile(folder.path());
        settings.formLeft = c.left;
        settings.formTop = c.top;
        settings.formWidth = c.width;
        settings.formHeight = c.height;
        start();
        // The window's bounds are its content's, the skin's frames around it.
        const QRect g = window->geometry().marginsRemoved(window->frame()->margins());
        EXPECT_TRUE(area.contains(window->geometry()))
            << g.x() << "," << g.y() << " " << g.width() << "x" << g.height() << " in " << area.width() << "x"
            << area.height();
        EXPECT_GE(g.top(), area.top() + 20); // room for a caption above it
        EXPECT_GE(g.width(), 300);
        EXPECT_GE(g.height(), 250);
        const auto b = window->formBounds();
        ASSERT_TRUE(b);
        EXPECT_EQ(QRect(b->left, b->top, b->width, b->height), g);
    }
}

TEST_F(MainWindowTest, StoredBoundsOffTheScreenStartOnIt)
{
    settings.formLeft = 20000;
    settings.formTop = -20000;
    settings.formWidth = 700;
    settings.formHeight = 500;
    start();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect content = window->geometry().marginsRemoved(window->frame()->margins());
    EXPECT_EQ(content.size(), QSize(700, 500));
    EXPECT_TRUE(area.contains(window->geometry())) << area.width() << "x" << area.height();
    EXPECT_GE(content.top(), area.top() + 20); // room for a caption above it
    const auto b = window->formBounds();
    ASSERT_TRUE(b);
    EXPECT_EQ(QRect(b->left, b->top, b->width, b->height), content);
}

// Taken back after a backup or compaction, a data file that is gone is said
// with its reason, not only with the advice to restart; a later take
// succeeds once the file is back.
TEST_F(MainWindowTest, ADataFileThatCannotBeTakenBackSaysWhy)
{
    start();
    const std::string data = folder.path() + "Data/test.qvdat";
    ASSERT_TRUE(window->letGoOfDataFile());
    ASSERT_EQ(std::rename(data.c_str(), (data + ".away").c_str()), 0);
    EXPECT_FALSE(window->takeDataFileBack());
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].startsWith("Datebase connection error,please restart tilvaro\r"))
        << messages()[0].toStdString();
    EXPECT_TRUE(messages()[0].contains("test.qvdat")) << messages()[0].toStdString();
    ASSERT_EQ(std::rename((data + ".away").c_str(), data.c_str()), 0);
    EXPECT_TRUE(window->takeDataFileBack());
}
