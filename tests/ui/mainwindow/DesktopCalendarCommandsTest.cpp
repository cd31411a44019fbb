// The main window's side of the desktop calendar: what the calendar hands
// over is stored by the main window's panels, asked about where the main
// window asks, and shown again in the main window and the calendar.
#include "ui/mainwindow/DesktopCalendarCommands.h"

#include "core/items/NoteQueries.h"
#include "core/items/TodoQueries.h"
#include "support/FakeGlobalHotKeys.h"
#include "ui/items/NotePanel.h"
#include "ui/items/StickyNotes.h"
#include "ui/items/TodoPanel.h"
#include "ui/mainwindow/Fixture.h"
#include "ui/mainwindow/TodoNotesMainHost.h"
#include "ui/tray/TrayController.h"
#include "ui/widgets/common/BalloonTip.h"
#include "ui/widgets/desktop/DesktopWidgets.h"

#include <QLineEdit>
#include <QMap>
#include <QMouseEvent>

using namespace tilvaro;
using namespace tilvaro::test;
using Actions = ui::DesktopCalendarActions;

namespace {

// Adds to the main window fixture access to the commands object and a direct way to store notes.
class DesktopCalendarCommandsTest : public MainWindowTest {
protected:
    // Found by object name among the window's children, so it can be called only after start() has
    // made the window.
    ui::DesktopCalendarCommands* commands()
    {
        return window->findChild<ui::DesktopCalendarCommands*>(QStringLiteral("desktopCalendarCommands"));
    }
    // Takes the first row of Cals, so the data file needs at least one calendar; the template
    // brings one.
    std::string firstCalendar() { return db().query("select CalKey from Cals").row(0)["CalKey"].asText(); }
    // Writes straight to the database, past the window, so no panel or widget is told about the
    // note.
    void addNote(const std::string& key, const std::string& subject, DateTime at)
    {
        TNoteData n;
        n.Key = key;
        n.CalKey = firstCalendar();
        n.Sub = subject;
        n.Date = at;
        n.Note = "text of " + subject;
        SilentMessageSink sink;
        // A fatal assertion returns from this helper only; the calling test goes on.
        ASSERT_TRUE(InsertNote(db(), n, sink));
    }
};

} // namespace

TEST_F(DesktopCalendarCommandsTest, TodoItemsAreCompletedAndDeletedInTheDataFile)
{
    start();
    ASSERT_NE(commands(), nullptr);
    // Stored before the panel is opened, so that opening it loads the item. The span from the 9th
    // to the 11th encloses the fixture's current day, 10 May 2005.
    AddTodoItem(db(), "{T1}", "Water the plants", *DateTime::make(2005, 5, 9), *DateTime::make(2005, 5, 11));
    window->ShowFuncPanel(ui::PanelKind::TodoItems);
    ui::TodoPanel* todo = window->itemPanels()->todoPanel();
    ASSERT_EQ(todo->model().count(), 1);

    // Each change is checked twice, in the data file and in the open panel's model, because a
    // correct row could still leave the panel stale.
    commands()->setTodoCompleted("{T1}", true);
    EXPECT_TRUE(ReadTodoItem(db(), "{T1}")->Complete);
    EXPECT_TRUE(todo->model().item(0).Complete) << "the todo panel shows it";
    commands()->setTodoCompleted("{T1}", false);
    EXPECT_FALSE(ReadTodoItem(db(), "{T1}")->Complete);

    commands()->deleteTodoItem("{T1}");
    EXPECT_FALSE(ReadTodoItem(db(), "{T1}"));
    EXPECT_EQ(todo->model().count(), 0);
    EXPECT_TRUE(messages().isEmpty()) << "the calendar asked already";
}

TEST_F(DesktopCalendarCommandsTest, DeletingANoteAsksAndOnlyYesDeletes)
{
    start();
    addNote("{N1}", "Shopping", *DateTime::make(2005, 5, 10, 9, 0));
    // The answer has to be queued before the call that asks. TearDown fails the test if a queued
    // answer is left over, so this also proves that the question came.
    ui::MessageBox::setNextAnswer(MessageAnswer::Cancel);
    commands()->deleteNote("Shopping", "{N1}");
    EXPECT_EQ(messages(), QStringList{QString::fromStdString(DeleteNoteQuestion("Shopping"))});
    EXPECT_TRUE(ReadNote(db(), "{N1}")) << "Cancel keeps the note";
    ui::MessageBox::setNextAnswer(MessageAnswer::Ok);
    commands()->deleteNote("Shopping", "{N1}");
    EXPECT_FALSE(ReadNote(db(), "{N1}"));
}

TEST_F(DesktopCalendarCommandsTest, ANewNoteOpensAsAStickyWindowAndOpeningItAgainRaisesIt)
{
    start();
    ui::StickyNotes* stickies = window->itemPanels()->stickyNotes();
    // Two days after the fixture's clock, so the stored date can only come from the argument and
    // not from the current time.
    commands()->newNote(*DateTime::make(2005, 5, 12, 10, 30));
    ASSERT_EQ(stickies->windows().size(), 1);
    const std::string key = stickies->windows()[0]->noteKey();
    // The row exists as soon as the window is open, before any text is typed.
    const auto stored = ReadNote(db(), key);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Date, *DateTime::make(2005, 5, 12, 10, 30));
    commands()->openNote(key);
    EXPECT_EQ(stickies->windows().size(), 1) << "one window per note";
}

TEST_F(DesktopCalendarCommandsTest, SearchShowsTheMainWindowWithThePromptAtTheKeywordBox)
{
    start();
    // Hidden first, so that being visible afterwards is the work of search().
    window->HideToTray();
    commands()->search(Actions::SearchKind::Notes, "Please inputs keyword searches Notes...");
    EXPECT_TRUE(window->isVisible());
    auto* keyword = window->findChild<QLineEdit*>(QStringLiteral("edt_search"));
    ASSERT_NE(keyword, nullptr);
    EXPECT_EQ(window->currentFuncPanel(), ui::PanelKind::Notes) << "the panel of the kind searched";
    ASSERT_NE(commands()->searchBalloon(), nullptr);
    EXPECT_EQ(commands()->searchBalloon()->text(), "Please inputs keyword searches Notes...");
}

TEST_F(DesktopCalendarCommandsTest, FilterChangesReachThePanelsAndOnlyBoundCommandsAreOffered)
{
    start();
    window->ShowFuncPanel(ui::PanelKind::Notes);
    ui::NotePanel* notes = window->itemPanels()->notePanel();
    // The setting is changed first and the call only announces it. The button has the opposite
    // sense: it is checked while bShowAllNote is false.
    settings.bShowAllNote = false;
    commands()->noteFilterChanged();
    EXPECT_TRUE(notes->showAllAction()->isChecked()) << "the panel's filter button follows";
    settings.bShowAllNote = true;
    commands()->noteFilterChanged();
    EXPECT_FALSE(notes->showAllAction()->isChecked());

    EXPECT_TRUE(commands()->offers(Actions::MainCommand::Help));
    EXPECT_FALSE(commands()->offers(Actions::MainCommand::Options)) << "no options handler in this window";
    EXPECT_FALSE(commands()->offers(Actions::MainCommand::ImportFromOutlook));
    // run() must accept a command that offers() has just refused, and do nothing.
    commands()->run(Actions::MainCommand::Options); // nothing to run: nothing happens

    // With the options dialog, the calendar's "Options..." opens it on its
    // own page, not on the first one as the main window's menu does.
    std::vector<int> pages;
    // The handler is set after start(), so offers() has to look at it on each call and not
    // remember an earlier result.
    window->actions().optionsOnPage = [&pages](int page) { pages.push_back(page); };
    EXPECT_TRUE(commands()->offers(Actions::MainCommand::Options));
    commands()->run(Actions::MainCommand::Options);
    // Comparing the whole list checks the page and also that the handler ran exactly once.
    EXPECT_EQ(pages, std::vector<int>{2});
}

// The real calendar in the real main window: a click on a check box
// completes the item in the data file, and the calendar's list shows it.
TEST_F(DesktopCalendarCommandsTest, TheDesktopCalendarsCheckBoxCompletesTheStoredItem)
{
    namespace fs = std::filesystem;
    // The skins must be in the program folder before start(), which creates the calendar.
    fs::copy(fs::path(TILVARO_STAGE_DIR) / "PluginSkins", fs::path(folder.path()) / "PluginSkins",
             fs::copy_options::recursive);
    // SetUp turns the calendar off for the other tests, so it is turned on again here.
    settings.bShowDeskCal = true;
    // Until start(), db() is the fixture's own file; start() moves that file into the window, so
    // the item is already there when the calendar loads its lists.
    AddTodoItem(db(), "{T1}", "Water the plants", *DateTime::make(2005, 5, 9), *DateTime::make(2005, 5, 11));
    start();
    ui::DeskCalWindow* cal = window->desktopWidgets()->calendar();
    ASSERT_NE(cal, nullptr);
    // Ends the fade-in at once, so that the test does not wait for an animation.
    cal->finishFadeIn();
    cal->setActiveForTest(true);
    cal->Redraw();
    ASSERT_EQ(cal->lists().todos.size(), 1u);
    ASSERT_EQ(cal->areas().lists[ui::TodoList].checks.size(), 1u);
    // The point comes from the calendar's own click areas, which keeps the test independent of the
    // skin's layout.
    const QPoint at = cal->areas().lists[ui::TodoList].checks[0].center();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(cal->mapToGlobal(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers the press before it returns, so the results can be read right away. The
    // press alone completes the item; no release is sent.
    QApplication::sendEvent(cal, &press);
    EXPECT_TRUE(ReadTodoItem(window->database(), "{T1}")->Complete);
    // The completed item stays in the list; this also guards the index below.
    ASSERT_EQ(cal->lists().todos.size(), 1u);
    EXPECT_TRUE(cal->lists().todos[0].Complete) << "the calendar reloaded its list";

    // A new note is stored before anything is typed: the calendar lists it
    // once the main window has painted the change (or when asked for).
    ASSERT_TRUE(cal->lists().notes.empty());
    commands()->newNote(*DateTime::make(2005, 5, 10, 11, 0));
    QApplication::processEvents();
    EXPECT_EQ(cal->lists().notes.size(), 1u);
    commands()->newNote(*DateTime::make(2005, 5, 10, 12, 0));
    // No turn of the event loop comes between, so the list is asked for through calendar() again.
    // A kept pointer can still show the old list, as the test of several changes in one turn
    // shows.
    EXPECT_EQ(window->desktopWidgets()->calendar()->lists().notes.size(), 2u);
}

// The tray's "Desktop Cal" and "Desktop Clock" submenus act on the main
// window's widgets and show their state.
TEST_F(DesktopCalendarCommandsTest, TraySubmenusShowAndStyleTheWidgets)
{
    namespace fs = std::filesystem;
    fs::copy(fs::path(TILVARO_STAGE_DIR) / "PluginSkins", fs::path(folder.path()) / "PluginSkins",
             fs::copy_options::recursive);
    settings.bShowDeskCal = true;
    settings.bShowDeskClock = false;
    // The fixture starts without a tray icon, so the context is adjusted before the window is
    // made; fake hot keys stand in for the global ones.
    start([](ui::MainWindowContext& ctx) {
        ctx.withTrayIcon = true;
        ctx.hotKeys = std::make_shared<FakeGlobalHotKeys>();
    });
    ASSERT_NE(window->tray(), nullptr);
    ui::TrayMenu* menu = window->tray()->menu();
    // Maps each caption to its action as it is now. Captions change with the widget's state
    // ("Hide" or "Show"), so looking one up also checks that state.
    auto items = [](QMenu* m) {
        QMap<QString, QAction*> byText;
        for (QAction* a : m->actions())
            byText[a->text()] = a;
        return byText;
    };
    // QMenu sends this signal just before it opens; sending it by hand spares the test from
    // popping up the menu.
    emit menu->aboutToShow();
    ASSERT_TRUE(menu->nDeskCal->isEnabled());
    auto cal = items(menu->nDeskCal);
    ASSERT_TRUE(cal.contains("Hide Desktop Calendar"));
    EXPECT_TRUE(cal["Normal Window"]->isChecked());
    cal["Pin to Desktop"]->trigger();
    EXPECT_EQ(settings.DESKCAL_formPos, 0);
    cal["Lock Position"]->trigger();
    EXPECT_TRUE(settings.bLockPosition_cal);
    cal["Hide Desktop Calendar"]->trigger();
    EXPECT_FALSE(settings.bShowDeskCal);

    auto clock = items(menu->nDeskClock);
    emit menu->aboutToShow();
    ASSERT_TRUE(clock.contains("Show Desktop Clock"));
    clock["Show Desktop Clock"]->trigger();
    // The clock was switched off at the start, so its window has to come from the menu command.
    ASSERT_NE(window->desktopWidgets()->clock(), nullptr);
    window->desktopWidgets()->clock()->finishFadeIn();
    EXPECT_TRUE(settings.bShowDeskClock) << "set by its fade-in";
}

// An appointment of the calendar's list is one occurrence: its editor and its
// delete offer "this occurrence only".
TEST_F(DesktopCalendarCommandsTest, AnOccurrenceOfTheListIsEditedOrDeletedAsThatOccurrence)
{
    const auto cals = addCalendars(db(), {{"Work", "clRed"}});
    // A recurring plan that starts on Tuesday 3 May at 18:00; the dates used below, the 17th and
    // the 24th, are Tuesdays two and three weeks later.
    const std::string key = addPlan(db(), cals[0], *DateTime::make(2005, 5, 3, 18, 0), "Yoga", false, 2);
    start();
    ASSERT_NE(commands(), nullptr);
    commands()->editOccurrence(key, Date{2005, 5, 17});
    QApplication::processEvents();
    const auto editors = window->openEditors();
    ASSERT_EQ(editors.size(), 1);
    ASSERT_TRUE(editors.first()->occurrence());
    // Only a date was passed in; the 18:00 comes from the start of the series.
    EXPECT_EQ(*editors.first()->occurrence(), *DateTime::make(2005, 5, 17, 18, 0));
    editors.first()->close();
    // Yes chooses the single occurrence: the series keeps its row and the date is added to its
    // excluded dates.
    ui::MessageBox::setNextAnswer(MessageAnswer::Yes);
    commands()->deleteOccurrence("Yoga", key, Date{2005, 5, 24});
    // Only the 24th is listed, so opening and closing the editor for the 17th excluded nothing.
    // The column name is quoted because KEY is an SQL keyword.
    EXPECT_EQ(db().query("select ExDates from Schedules where \"Key\"=?", {key}).row(0)["ExDates"].asText(),
              "2005-05-24");
}

// Changes of several lists in one turn of the event loop: the desktop
// calendar reads each changed list and composes its picture once, after.
TEST_F(DesktopCalendarCommandsTest, ChangesInOneTurnReachTheDesktopCalendarAsOnePicture)
{
    namespace fs = std::filesystem;
    fs::copy(fs::path(TILVARO_STAGE_DIR) / "PluginSkins", fs::path(folder.path()) / "PluginSkins",
             fs::copy_options::recursive);
    settings.bShowDeskCal = true;
    start();
    ui::DeskCalWindow* cal = window->desktopWidgets()->calendar();
    ASSERT_NE(cal, nullptr);
    cal->finishFadeIn();
    cal->Redraw();
    // Taken after the first Redraw, so that only later pictures count.
    const int before = cal->compositions();
    AddTodoItem(db(), "{T1}", "Water the plants", *DateTime::make(2005, 5, 9), *DateTime::make(2005, 5, 11));
    // The row was written past the panels, so the session is told by hand, as it is for the note
    // below.
    window->session().itemsChanged({ui::ItemKind::TodoItem, ui::ItemChange::What::Added, "{T1}", nullptr});
    SilentMessageSink sink;
    ASSERT_TRUE(InsertNote(db(),
                           {"{N1}", db().query("select CalKey from Cals").row(0)["CalKey"].asText(),
                            "Pin code", *DateTime::make(2005, 5, 10, 11, 0), "1234"},
                           sink));
    window->session().itemsChanged({ui::ItemKind::Note, ui::ItemChange::What::Added, "{N1}", nullptr});
    // Neither announcement may read a list or compose a picture at once; the work waits for the
    // event loop.
    EXPECT_EQ(cal->compositions(), before);
    EXPECT_TRUE(cal->lists().todos.empty());
    QApplication::processEvents();
    // Two changed lists give one new picture, not two, and both lists are up to date in it.
    EXPECT_EQ(cal->compositions(), before + 1);
    EXPECT_EQ(cal->lists().todos.size(), 1u);
    EXPECT_EQ(cal->lists().notes.size(), 1u);
}
