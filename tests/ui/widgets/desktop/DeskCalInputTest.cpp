// The desktop calendar's mouse, keys and menu: each click, key and menu item
// is mapped to what the calendar does itself and to what it hands to the
// main window (the recording fake).
#include "core/calendar/Fixture.h"
#include "core/store/Schema.h"
#include "support/FakeDesktopCalendarActions.h"
#include "support/FakeDesktopPinning.h"
#include "ui/widgets/common/GoToDateDialog.h"
#include "ui/widgets/common/MessageBox.h"
#include "ui/widgets/desktop/DeskCalWindow.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

using namespace tilvaro;
using namespace tilvaro::ui;
namespace fs = std::filesystem;
using Calls = std::vector<std::string>;

namespace {

class DeskCalInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageBox::reset();
        MessageBox::setUnattended(true);
        folder = dir.path().toStdString() + "/";
        // The window gets a private copy of the skins, so a test works on its own folder and
        // leaves the staged one as it was.
        fs::copy(fs::path(TILVARO_STAGE_DIR) / "PluginSkins", fs::path(folder) / "PluginSkins",
                 fs::copy_options::recursive);
        CreateSchema(db);
        settings.CalAlphaValue = 255;
        test::Appointment a;
        a.key = "A";
        a.subject = "Meeting";
        // On the day that the now member gives, so the item belongs to today's list; 9:00 has
        // already passed at 10:30, and it is listed all the same.
        a.start = test::At(2008, 5, 5, 9, 0);
        test::Insert(db, a);
        for (const char* key : {"t1", "t2"}) {
            test::Todo t;
            t.key = key;
            test::Insert(db, t);
        }
        db.exec("insert into notes (\"key\", CalKey, sub, \"date\", delflag) values (?,?,?,?,?)",
                {"n1", test::kCalA, "Shopping", test::At(2008, 5, 5, 8, 0), false});

        // The callbacks read db and now at the time of each call, so times such as 2008-05-05
        // 10:30:00 in the expected calls come from the fixed now, not from the machine's clock.
        DeskCalSource source;
        source.database = [this] { return &db; };
        source.visibleCalendars = [] { return std::vector<std::string>{test::kCalA}; };
        source.clock = [this] { return now; };
        source.actions = &main;
        window = new DeskCalWindow(settings, folder, pinning, source);
        window->create();
        window->finishFadeIn();
        window->setActiveForTest(true);
        // The point helpers read the hit areas and button rectangles of the last composition, so
        // one has to happen before the first click.
        window->Redraw();
        // The helpers index rows without a check, so the counts are asserted here; a fatal failure
        // in SetUp keeps the test body from running.
        ASSERT_EQ(window->lists().todos.size(), 2u);
        ASSERT_EQ(window->lists().appointments.size(), 1u);
        ASSERT_EQ(window->lists().notes.size(), 1u);
    }
    void TearDown() override
    {
        // A QPointer turns null when its window is destroyed, so this also holds if the window has
        // already gone: deleting null does nothing.
        delete window.data();
        // An answer left over means that an expected question was not asked. It is checked before
        // reset(), which would drop it.
        EXPECT_EQ(MessageBox::pendingAnswers(), 0);
        MessageBox::setUnattended(false);
        MessageBox::reset();
    }

    // Read from the current layout at each call. A point taken before a redraw may be out of date
    // after it, which is why the tables of clicks store functions and not points.
    QPoint button(int b) const { return window->skin().buttonRects[static_cast<size_t>(b)].center(); }
    QPoint row(int list, size_t i) const
    {
        return window->areas().lists[static_cast<size_t>(list)].rows[i].center();
    }
    QPoint check(size_t i) const { return window->areas().lists[TodoList].checks[i].center(); }
    // Indexed by the day of the month itself: day(12) reads days[12].
    QPoint day(int d) const { return window->areas().days[static_cast<size_t>(d)].center(); }
    QPoint caption(int list) const
    {
        return window->areas().lists[static_cast<size_t>(list)].caption.center();
    }

    void send(QEvent::Type type, QPoint at, Qt::MouseButton b = Qt::LeftButton)
    {
        // A release reports no buttons as held, since Qt leaves the released one out, while a
        // press reports its own. sendEvent returns after the window has handled the event, so
        // results can be checked at once.
        QMouseEvent e(type, QPointF(at), QPointF(window->mapToGlobal(at)), b,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : b, Qt::NoModifier);
        QApplication::sendEvent(window, &e);
    }
    void click(QPoint at)
    {
        send(QEvent::MouseButtonPress, at);
        send(QEvent::MouseButtonRelease, at);
    }
    /// As Qt delivers a double click: the second press comes before it.
    void doubleClick(QPoint at)
    {
        // One point serves all five events, so the second half lands where the first did even if
        // the first click changed the layout.
        click(at);
        send(QEvent::MouseButtonPress, at);
        send(QEvent::MouseButtonDblClick, at);
        send(QEvent::MouseButtonRelease, at);
    }
    void key(int k)
    {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(window, &e);
    }
    /// A menu item by its path of captions ("Filter>Show Completed Todo-Items").
    static QAction* item(QMenu* menu, const QString& path)
    {
        // Walks down one menu per caption. For "Sort>Desc" the first pass finds Sort and enters
        // its menu, the second finds Desc and returns it; a caption that is missing gives null.
        // Each caption before the last must belong to an item with a submenu.
        QMenu* in = menu;
        const QStringList parts = path.split(QLatin1Char('>'));
        for (qsizetype i = 0; i < parts.size(); ++i) {
            QAction* found = nullptr;
            for (QAction* a : in->actions()) {
                if (a->text() == parts[i])
                    found = a;
            }
            if (!found || i + 1 == parts.size())
                return found;
            // Opening the submenu on screen would emit this signal; items that are made or updated
            // on it must be there before the search goes on.
            emit found->menu()->aboutToShow();
            in = found->menu();
        }
        return nullptr;
    }

    QTemporaryDir dir;
    std::string folder;
    Settings settings;
    db::Database db;
    DateTime now = test::At(2008, 5, 5, 10, 30);
    tilvaro::testing::FakeDesktopPinning pinning;
    test::FakeDesktopCalendarActions main;
    QPointer<DeskCalWindow> window;
};

} // namespace

TEST_F(DeskCalInputTest, EachClickZoneHandsItsActionToTheMainWindow)
{
    const struct {
        const char* what;
        std::function<QPoint()> at;
        std::vector<MessageAnswer> answers;
        Calls calls;
    } cases[] = {
        {"add todo", [&] { return button(desk::BtAddTodo); }, {}, {"newTodoItem 2008-05-05"}},
        {"open todo", [&] { return button(desk::BtModyTodo); }, {}, {"openTodoItem t1"}},
        {"delete todo, OK",
         [&] { return button(desk::BtDelTodo); },
         {MessageAnswer::Ok},
         {"deleteTodoItem t1"}},
        {"delete todo, Cancel", [&] { return button(desk::BtDelTodo); }, {MessageAnswer::Cancel}, {}},
        {"check box", [&] { return check(1); }, {}, {"setTodoCompleted t2 1"}},
        {"add appointment",
         [&] { return button(desk::BtAddPlan); },
         {},
         {"newAppointment 2008-05-05 10:30:00"}},
        {"open appointment", [&] { return button(desk::BtModyPlan); }, {}, {"editAppointment A"}},
        {"delete appointment", [&] { return button(desk::BtDelPlan); }, {}, {"deleteAppointment Meeting A"}},
        {"add note", [&] { return button(desk::BtAddNote); }, {}, {"newNote 2008-05-05 10:30:00"}},
        {"open note", [&] { return button(desk::BtModyNote); }, {}, {"openNote n1"}},
        {"delete note", [&] { return button(desk::BtDelNote); }, {}, {"deleteNote Shopping n1"}},
        {"todo row", [&] { return row(TodoList, 1); }, {}, {}},
        {"day", [&] { return day(12); }, {}, {}},
        {"month down", [&] { return button(desk::BtDown); }, {}, {}},
    };
    for (const auto& c : cases) {
        MessageBox::reset();
        for (MessageAnswer a : c.answers)
            MessageBox::setNextAnswer(a);
        click(c.at());
        // take() hands over the calls recorded since the last take, so each case is compared with
        // its own.
        EXPECT_EQ(main.take(), c.calls) << c.what;
        EXPECT_EQ(MessageBox::pendingAnswers(), 0) << c.what;
        if (!c.answers.empty()) {
            EXPECT_EQ(MessageBox::shownTexts(), QStringList{"Delete Todo-Item \"todo t1\"?"}) << c.what;
        }
        EXPECT_EQ(window->view().pressedButton, -1) << c.what;
        // Back to the state the next case starts from.
        window->SetToday({2008, 5, 5});
        // The lists are read for the date just set, and the redraw comes last because the next
        // case's point is taken from its layout.
        window->ReloadLists();
        window->Redraw();
    }
}

TEST_F(DeskCalInputTest, PressesSelectRowsAndDaysAndMonthButtonsMoveTheMonth)
{
    // Index 1 is t2; without this click the button would open t1, as the click zone test shows.
    click(row(TodoList, 1));
    EXPECT_EQ(window->view().selectedRow[TodoList], 1);
    click(button(desk::BtModyTodo));
    EXPECT_EQ(main.take(), Calls{"openTodoItem t2"}) << "the selected row is the one opened";

    click(day(31));
    EXPECT_EQ(window->SelectedDate(), (Date{2008, 5, 31}));
    EXPECT_EQ(window->view().highlightedDay, 31);
    // The list starts at the selected date, and the only appointment is on the 5th.
    EXPECT_TRUE(window->lists().appointments.empty()) << "the lists were loaded for the 31st";
    // June has no 31st, so the day becomes 30. The two steps up that follow end on 30 April.
    click(button(desk::BtDown));
    EXPECT_EQ(window->SelectedDate(), (Date{2008, 6, 30}));
    EXPECT_EQ(window->view().highlightedDay, 30);
    click(button(desk::BtUp));
    click(button(desk::BtUp));
    EXPECT_EQ(window->SelectedDate(), (Date{2008, 4, 30}));
    click(button(desk::BtToday));
    EXPECT_EQ(window->SelectedDate(), (Date{2008, 5, 5}));
    EXPECT_EQ(window->view().highlightedDay, 5);
    EXPECT_EQ(window->lists().appointments.size(), 1u);
    EXPECT_TRUE(main.take().empty());
}

TEST_F(DeskCalInputTest, AReleaseActsWhereverThePointerIsUnlessItsListWasHidden)
{
    MessageBox::setNextAnswer(MessageAnswer::Ok);
    // The press alone marks the button; question and call follow on release. The release at (-40,
    // -40) is outside the window, so the action depends on what was pressed and not on where the
    // pointer ends.
    send(QEvent::MouseButtonPress, button(desk::BtDelTodo));
    EXPECT_EQ(window->view().pressedButton, desk::BtDelTodo);
    send(QEvent::MouseButtonRelease, QPoint(-40, -40));
    EXPECT_EQ(MessageBox::shownTexts(), QStringList{"Delete Todo-Item \"todo t1\"?"});
    EXPECT_EQ(main.take(), Calls{"deleteTodoItem t1"});
}

TEST_F(DeskCalInputTest, DoubleClicksOpenRowsAndMakeItemsOnCaptionsAndDays)
{
    const struct {
        const char* what;
        std::function<QPoint()> at;
        int dayAction;
        Calls calls;
    } cases[] = {
        {"todo row", [&] { return row(TodoList, 1); }, 2, {"openTodoItem t2"}},
        {"appointment row", [&] { return row(PlanList, 0); }, 2, {"editAppointment A"}},
        {"note row", [&] { return row(NoteList, 0); }, 2, {"openNote n1"}},
        {"todo caption", [&] { return caption(TodoList); }, 2, {"newTodoItem 2008-05-05"}},
        {"appointment caption", [&] { return caption(PlanList); }, 2, {"newAppointment 2008-05-05 10:30:00"}},
        {"note caption", [&] { return caption(NoteList); }, 2, {"newNote 2008-05-05 10:30:00"}},
        {"day, new todo item", [&] { return day(9); }, 0, {"newTodoItem 2008-05-09"}},
        {"day, new appointment", [&] { return day(9); }, 1, {"newAppointment 2008-05-09 10:30:00"}},
        {"day, new note", [&] { return day(9); }, 2, {"newNote 2008-05-09 10:30:00"}},
        {"day, other value", [&] { return day(9); }, 7, {"newNote 2008-05-09 10:30:00"}},
    };
    for (const auto& c : cases) {
        settings.dbclickDayAction = c.dayAction;
        doubleClick(c.at());
        EXPECT_EQ(main.take(), c.calls) << c.what << ": once, whatever the presses around it";
        window->SetToday({2008, 5, 5});
        window->ReloadLists();
        window->Redraw();
    }
}

TEST_F(DeskCalInputTest, KeysMoveTheSelectedDate)
{
    // Left and Right step a day, over the leap day 29 February 2008. Up and Down step a month and
    // cut a day that the target lacks: 31 January and 31 March both give 28 February here. Down
    // from 12 December crosses into 2009, Home returns to the clock's date, and A stands for a key
    // with no effect on the date.
    const struct {
        Date from;
        int key;
        Date to;
    } cases[] = {
        {{2008, 3, 1}, Qt::Key_Left, {2008, 2, 29}},   {{2008, 2, 29}, Qt::Key_Right, {2008, 3, 1}},
        {{2008, 3, 31}, Qt::Key_Up, {2008, 2, 28}},    {{2008, 1, 31}, Qt::Key_Down, {2008, 2, 28}},
        {{2008, 12, 12}, Qt::Key_Down, {2009, 1, 12}}, {{2009, 7, 1}, Qt::Key_Home, {2008, 5, 5}},
        {{2008, 7, 1}, Qt::Key_A, {2008, 7, 1}},
    };
    for (const auto& c : cases) {
        window->Compose(c.from);
        key(c.key);
        EXPECT_EQ(window->SelectedDate(), c.to) << c.from.month << "/" << c.from.day << " key " << c.key;
        if (c.key != Qt::Key_A) {
            EXPECT_EQ(window->view().highlightedDay, c.to.day);
        }
    }
    // Left from 1 May lists the appointments from 30 April on.
    window->Compose({2008, 5, 1});
    key(Qt::Key_Left);
    ASSERT_EQ(window->lists().appointments.size(), 1u);
    EXPECT_EQ(window->lists().appointments[0].Key, "A");
    EXPECT_TRUE(main.take().empty());
    key(Qt::Key_F1);
    EXPECT_EQ(main.take(), Calls{"run 0"});
    EXPECT_EQ(window->SelectedDate(), (Date{2008, 4, 30})) << "F1 does nothing else";
}

TEST_F(DeskCalInputTest, ActiveAreasTakeTheClickAndElsewhereTheWindowIsDragged)
{
    // A known place, restored after each drag, so that every drag starts from the same position.
    window->move(200, 200);
    auto dragFrom = [&](QPoint at) {
        const QPoint start = window->pos();
        send(QEvent::MouseButtonPress, at);
        // A move has no button of its own, so Left is given as held in the buttons argument, which
        // is what marks it as a drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(at + QPoint(25, 15)),
                         QPointF(window->mapToGlobal(at + QPoint(25, 15))), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(window, &move);
        send(QEvent::MouseButtonRelease, at + QPoint(25, 15));
        const bool moved = window->pos() != start;
        window->move(200, 200);
        return moved;
    };
    EXPECT_FALSE(dragFrom(day(14)));
    EXPECT_FALSE(dragFrom(row(NoteList, 0)));
    EXPECT_FALSE(dragFrom(check(0)));
    main.take();
    EXPECT_FALSE(dragFrom(button(desk::BtToday)));
    EXPECT_FALSE(dragFrom(caption(PlanList)));
    EXPECT_TRUE(dragFrom(QPoint(3, window->height() - 3))) << "the bare panel drags the window";
}

TEST_F(DeskCalInputTest, MenuShowsTheItemsOfTheSectionClicked)
{
    const QStringList newItems{"New Appointment...", "New Todo-Item...", "New Note..."};
    const struct {
        const char* where;
        QPoint at;
        std::vector<bool> newShown;
        bool filterSort;
        bool noteFilter;
    } cases[] = {
        {"month", day(10), {true, true, true}, false, false},
        {"todo section", row(TodoList, 0), {false, true, false}, true, false},
        {"appointment section", row(PlanList, 0), {true, false, false}, false, false},
        {"note section", row(NoteList, 0), {false, false, true}, false, true},
    };
    for (const auto& c : cases) {
        // The menu is made without a parent, so the test owns it. The point passed in decides
        // which section's items are shown.
        std::unique_ptr<QMenu> menu(window->makeMenu(nullptr, c.at));
        for (qsizetype i = 0; i < newItems.size(); ++i)
            EXPECT_EQ(item(menu.get(), newItems[i])->isVisible(), c.newShown[static_cast<size_t>(i)])
                << c.where << " " << newItems[i].toStdString();
        EXPECT_EQ(item(menu.get(), "Filter")->isVisible(), c.filterSort) << c.where;
        EXPECT_EQ(item(menu.get(), "Sort")->isVisible(), c.filterSort) << c.where;
        EXPECT_EQ(item(menu.get(), "Only Show Notes of current date")->isVisible(), c.noteFilter) << c.where;
        for (const char* always : {"Skins", "Style", "Search", "Go to Date...", "Refresh", "Main window",
                                   "Options...", "Export/Import", "Close"})
            EXPECT_TRUE(item(menu.get(), always) && item(menu.get(), always)->isVisible())
                << c.where << always;
    }
    // The separators after "New Note...", the note filter, "Sort", "Search" and "Options...".
    std::unique_ptr<QMenu> menu(window->makeMenu(nullptr, row(NoteList, 0)));
    // actions() includes hidden items: the menu is made for a note row, where Filter and Sort are
    // not visible, yet both are in the expected order.
    QStringList order;
    for (QAction* a : menu->actions())
        order << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(order, (QStringList{"New Appointment...",
                                  "New Todo-Item...",
                                  "New Note...",
                                  "-",
                                  "Only Show Notes of current date",
                                  "-",
                                  "Filter",
                                  "Sort",
                                  "-",
                                  "Skins",
                                  "Style",
                                  "Search",
                                  "-",
                                  "Go to Date...",
                                  "Refresh",
                                  "Main window",
                                  "Options...",
                                  "-",
                                  "Export/Import",
                                  "Close"}));
}

TEST_F(DeskCalInputTest, EachMenuItemDoesItsAction)
{
    // Where the right click falls: the list sections for their own items.
    const auto anywhere = [&] { return day(10); };
    const auto notes = [&] { return caption(NoteList); };
    const auto todos = [&] { return caption(TodoList); };
    // Runs in order on one window and one settings object, so some cases depend on earlier ones.
    // The note filter first sets bShowAllNote to false and then, under the caption "Show All
    // Notes", back to true; switching off the uncompleted items prepares the case where switching
    // off the completed ones turns them on again. An empty at means a click on day 10, an empty
    // check means that the calls say all.
    const struct {
        QString path;
        Calls calls;
        std::function<void()> check;
        std::function<QPoint()> at = {};
    } cases[] = {
        {"New Appointment...", {"newAppointment 2008-05-10 10:30:00"}, {}},
        {"New Todo-Item...", {"newTodoItem 2008-05-10"}, {}},
        {"New Note...", {"newNote 2008-05-10 10:30:00"}, {}},
        {"Only Show Notes of current date",
         {"noteFilterChanged"},
         [&] { EXPECT_FALSE(settings.bShowAllNote); },
         notes},
        {"Show All Notes", {"noteFilterChanged"}, [&] { EXPECT_TRUE(settings.bShowAllNote); }, notes},
        {"Filter>Only show Todo-Items of current Date",
         {"todoListSettingsChanged"},
         [&] {
             EXPECT_FALSE(settings.bOnlycurrentdateTodo);
             window->Compose({2010, 1, 1});
             window->ReloadTodos();
             EXPECT_EQ(window->lists().todos.size(), 2u) << "items of 2008 listed in 2010";
         },
         todos},
        {"Filter>Show Uncompleted Todo-Items",
         {"todoListSettingsChanged"},
         [&] { EXPECT_FALSE(settings.bShowUnCompletedTodo); },
         todos},
        // Switching off the other one as well switches this one back on.
        {"Filter>Show Completed Todo-Items",
         {"todoListSettingsChanged"},
         [&] {
             EXPECT_FALSE(settings.bShowCompletedTodo);
             EXPECT_TRUE(settings.bShowUnCompletedTodo);
         },
         todos},
        {"Sort>by Priority",
         {"todoListSettingsChanged"},
         [&] { EXPECT_EQ(settings.SortTodoType, 4); },
         todos},
        {"Sort>by Subject", {"todoListSettingsChanged"}, [&] { EXPECT_EQ(settings.SortTodoType, 6); }, todos},
        {"Sort>Desc", {"todoListSettingsChanged"}, [&] { EXPECT_FALSE(settings.bAsceSortTodo); }, todos},
        {"Sort>Asce", {"todoListSettingsChanged"}, [&] { EXPECT_TRUE(settings.bAsceSortTodo); }, todos},
        {"Search>Search Todo-Items...", {"search 2 Please inputs keyword searches Todo-Items..."}, {}},
        {"Search>Search Appointments...", {"search 1 Please inputs keyword searches Appointments..."}, {}},
        {"Search>Search Notes...", {"search 3 Please inputs keyword searches Notes..."}, {}},
        {"Go to Date...",
         {},
         [&] {
             EXPECT_EQ(window->SelectedDate(), (Date{2008, 7, 4}));
         }},
        {"Refresh",
         {},
         [&] {
             EXPECT_EQ(window->SelectedDate(), (Date{2008, 5, 10}));
             EXPECT_EQ(window->lists().notes.size(), 2u) << "the lists were read again";
         }},
        {"Main window", {"showMainWindow"}, {}},
        {"Options...", {"run 1"}, {}},
        {"Export/Import>Import from iCalendar File...", {"run 2"}, {}},
        {"Export/Import>Export to iCalendar File...", {"run 3"}, {}},
        {"Style>Pin to Desktop", {}, [&] { EXPECT_EQ(settings.DESKCAL_formPos, 0); }},
        {"Skins>Paper", {}, [&] { EXPECT_EQ(settings.CalSkinName, "Paper"); }},
    };
    // Taken by the "Go to Date..." case, so that its dialog needs no user; the check after the
    // loop shows that it was used.
    GoToDateDialog::setNextAnswer(QDate(2008, 7, 4));
    for (const auto& c : cases) {
        // Puts each case on 10 May, the date in the expected new-item calls, before any point is
        // read.
        window->Compose({2008, 5, 10});
        // Written to the database after Compose and without telling the window, so the second note
        // can show up only by a fresh read.
        if (c.path == "Refresh")
            db.exec("insert into notes (\"key\", CalKey, sub, \"date\", delflag) values (?,?,?,?,?)",
                    {"n2", test::kCalA, "Written elsewhere", test::At(2008, 5, 10, 8, 0), false});
        // Built anew for each case, as captions follow the settings that earlier cases changed.
        std::unique_ptr<QMenu> menu(window->makeMenu(nullptr, c.at ? c.at() : anywhere()));
        QAction* a = item(menu.get(), c.path);
        ASSERT_TRUE(a) << c.path.toStdString();
        EXPECT_TRUE(a->isEnabled()) << c.path.toStdString();
        a->trigger();
        EXPECT_EQ(main.take(), c.calls) << c.path.toStdString();
        if (c.check)
            c.check();
    }
    EXPECT_FALSE(GoToDateDialog::hasPendingAnswer());

    // What the main window does not offer is disabled; "Close" closes.
    main.withheld = {DesktopCalendarActions::MainCommand::Options,
                     DesktopCalendarActions::MainCommand::ImportFromOutlook};
    // Built after withheld is filled, since the items get their enabled state from it. The two
    // withheld commands are disabled; the export, not among them, stays enabled.
    std::unique_ptr<QMenu> menu(window->makeMenu(nullptr, anywhere()));
    EXPECT_FALSE(item(menu.get(), "Options...")->isEnabled());
    EXPECT_FALSE(item(menu.get(), "Export/Import>Import from iCalendar File...")->isEnabled());
    EXPECT_TRUE(item(menu.get(), "Export/Import>Export to iCalendar File...")->isEnabled());
    item(menu.get(), "Close")->trigger();
    EXPECT_FALSE(settings.bShowDeskCal);
}

// A row chosen before the list became shorter is not acted on: the index is
// checked against the list, not trusted.
TEST_F(DeskCalInputTest, ARowSelectedBeforeTheListShrankIsNotActedOn)
{
    click(row(TodoList, 1));
    ASSERT_EQ(window->view().selectedRow[TodoList], 1);
    db.exec("update todolist set delflag=1 where \"Key\"='t2'");
    // The selection made above was index 1, which after this reload is past the end of a list with
    // one item. Neither button may fall back to t1, the item still listed.
    window->ReloadTodos();
    window->Redraw();
    ASSERT_EQ(window->lists().todos.size(), 1u);
    for (int b : {desk::BtModyTodo, desk::BtDelTodo})
        click(button(b));
    EXPECT_TRUE(main.take().empty());
    EXPECT_TRUE(MessageBox::shownTexts().isEmpty()) << "no question about an item that is not there";
}

// A screen reader meets the parts of the picture: the month with a cell per
// day, the three lists with their rows, and the clicks' actions on them.
TEST_F(DeskCalInputTest, AScreenReaderReadsTheMonthAndListsAndActsOnThem)
{
    QAccessibleInterface* cal = QAccessible::queryAccessibleInterface(window.data());
    ASSERT_NE(cal, nullptr);
    // Child 0 is the month and children 1 to 3 are the lists, so a list is reached as child(1 +
    // list). Children count from 0 and days from 1, so the month's child(4) is the 5th.
    ASSERT_EQ(cal->childCount(), 4);
    QAccessibleInterface* month = cal->child(0);
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->text(QAccessible::Name), "May 2008");
    ASSERT_EQ(month->childCount(), 31);
    QAccessibleInterface* fifth = month->child(4);
    EXPECT_EQ(fifth->role(), QAccessible::Cell);
    EXPECT_TRUE(fifth->state().selected);
    EXPECT_EQ(fifth->parent(), month);
    EXPECT_EQ(month->indexOfChild(fifth), 4);
    // A day reads its date, its lunar date and today's mark; with lunar days
    // turned off, the lunar date is left out.
    const struct {
        bool lunar;
        int day;
        QString name;
    } days[] = {
        {true, 5, "Monday, May 5, 2008, 四月初一, today"},
        {true, 31, "Saturday, May 31, 2008, 四月廿七"},
        {false, 5, "Monday, May 5, 2008, today"},
        {false, 6, "Tuesday, May 6, 2008"},
    };
    for (const auto& d : days) {
        // The month object was fetched before this change, so a day's name must be put together
        // from the settings at each reading.
        settings.bShowLunarDays = d.lunar;
        EXPECT_EQ(month->child(d.day - 1)->text(QAccessible::Name), d.name) << d.day << " " << d.lunar;
    }
    settings.bShowLunarDays = true;

    const struct {
        int list;
        QStringList rows;
    } lists[] = {
        {TodoList, {window->rowText(TodoList, 0), window->rowText(TodoList, 1)}},
        {PlanList, {window->rowText(PlanList, 0)}},
        {NoteList, {"Shopping"}},
    };
    for (const auto& l : lists) {
        QAccessibleInterface* list = cal->child(1 + l.list);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->role(), QAccessible::List);
        EXPECT_FALSE(list->text(QAccessible::Name).isEmpty()) << l.list;
        EXPECT_EQ(list->text(QAccessible::Name), window->listCaption(l.list));
        ASSERT_EQ(list->childCount(), l.rows.size()) << l.list;
        for (int r = 0; r < list->childCount(); ++r) {
            EXPECT_EQ(list->child(r)->role(), QAccessible::ListItem);
            EXPECT_EQ(list->child(r)->text(QAccessible::Name), l.rows[r]);
            EXPECT_EQ(list->child(r)->rect().center(), window->mapToGlobal(row(l.list, size_t(r))));
        }
    }
    EXPECT_TRUE(cal->child(1 + PlanList)->child(0)->text(QAccessible::Name).contains("Meeting"));

    const auto act = [](QAccessibleInterface* part, const QString& action) {
        ASSERT_NE(part->actionInterface(), nullptr);
        ASSERT_TRUE(part->actionInterface()->actionNames().contains(action)) << action.toStdString();
        part->actionInterface()->doAction(action);
    };
    act(cal->child(1 + NoteList)->child(0), QAccessibleActionInterface::pressAction());
    EXPECT_EQ(main.take(), Calls{"openNote n1"});
    // "New item" on a list matches the double click on its caption, and on a day it follows
    // dbclickDayAction, where 1 makes an appointment. The month's child(8) is the 9th.
    act(cal->child(1 + TodoList), "New item");
    EXPECT_EQ(main.take(), Calls{"newTodoItem 2008-05-05"});
    settings.dbclickDayAction = 1;
    act(month->child(8), "New item");
    EXPECT_EQ(main.take(), Calls{"newAppointment 2008-05-09 10:30:00"});
    // Pressing a day selects it as a click does. child(11) is the 12th, and the state is read from
    // the same month object, so it must follow the window's selection.
    act(month->child(11), QAccessibleActionInterface::pressAction());
    EXPECT_EQ(window->SelectedDate(), (Date{2008, 5, 12}));
    EXPECT_TRUE(month->child(11)->state().selected);
    EXPECT_FALSE(month->child(4)->state().selected);
}
