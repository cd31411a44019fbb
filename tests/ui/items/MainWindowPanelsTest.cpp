// The todo and notes panels in the real main window: in its slots, loaded by
// its panel switch, and the note being typed stored whichever way the
// program ends.
#include "core/items/NoteQueries.h"
#include "core/items/TodoQueries.h"
#include "core/tray/HotKeyCodes.h"
#include "support/FakeGlobalHotKeys.h"
#include "ui/items/NotePanel.h"
#include "ui/items/StickyNotes.h"
#include "ui/items/TodoEditor.h"
#include "ui/items/TodoPanel.h"
#include "ui/mainwindow/Fixture.h"
#include "ui/mainwindow/MiniCalendarPanel.h"
#include "ui/mainwindow/MonthGridView.h"
#include "ui/mainwindow/TodoNotesMainHost.h"
#include "ui/tray/TrayController.h"
#include "ui/tray/TrayMenu.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QToolBar>

using namespace tilvaro;
using namespace tilvaro::test;

namespace {

class MainWindowPanels : public MainWindowTest {
protected:
    ui::TodoPanel* todo() { return window->itemPanels()->todoPanel(); }
    ui::NotePanel* notes() { return window->itemPanels()->notePanel(); }
    std::string dataPath() const { return folder.path() + "Data/test.qvdat"; }

    // Writes straight to the tables, past the panel, so the item appears only once the panel loads
    // its list again.
    void addTodo(const std::string& key, const std::string& subject, DateTime created, DateTime end)
    {
        test::AddTodoItem(db(), key, subject, created, end);
    }

    /// Switches to the notes panel, starts a new note and types into it.
    std::string typeNewNote(const QString& text)
    {
        window->ShowFuncPanel(ui::PanelKind::Notes);
        notes()->newNoteCommand();
        QTest::keyClicks(notes()->editor(), text);
        EXPECT_TRUE(notes()->noteModified());
        return notes()->currentNote().Key;
    }

    std::string storedText(const std::string& key)
    {
        // A change is saved once the windows have repainted.
        QCoreApplication::processEvents();
        auto opened = DataFile::open(dataPath(), "test");
        const auto n = ReadNote(opened->database(), key);
        return n ? n->Note : "<no note>";
    }
};

} // namespace

TEST_F(MainWindowPanels, TodoPanelStandsInItsSlotAndListsTheSelectedDay)
{
    start();
    addTodo("{T1}", "Water the plants", *DateTime::make(2005, 5, 9), *DateTime::make(2005, 5, 11));
    addTodo("{T2}", "Next week", *DateTime::make(2005, 5, 17), *DateTime::make(2005, 5, 18));
    ASSERT_NE(todo(), nullptr);
    EXPECT_EQ(todo()->parentWidget(), window->todoPanelSlot());
    EXPECT_EQ(todo()->toolBar()->parentWidget(), part("tlb_todo"));
    window->ShowFuncPanel(ui::PanelKind::TodoItems);
    ASSERT_EQ(todo()->model().count(), 1);
    EXPECT_EQ(todo()->model().item(0).Subject, "Water the plants");
    EXPECT_TRUE(todo()->isVisible());
    EXPECT_TRUE(todo()->toolBar()->isVisible());
    EXPECT_FALSE(notes()->toolBar()->isVisible());
    EXPECT_EQ(part<ui::HeadBar>("img_rightheadbar")->caption(),
              QStringLiteral("Todo-Items[Tuesday,May 10,2005]"));

    // Next date in the mini calendar reloads the list for that day.
    window->SetMiniCalendarDate({2005, 5, 17});
    ASSERT_EQ(todo()->model().count(), 1);
    EXPECT_EQ(todo()->model().item(0).Subject, "Next week");

    // The full-size toggle brings the month grid back beside the panel.
    todo()->fullSizeAction()->trigger();
    EXPECT_FALSE(settings.bNoteFullSize);
    EXPECT_TRUE(part("pl_cal")->isVisible());
    EXPECT_EQ(part("pl_right")->width(), 160);
}

TEST_F(MainWindowPanels, ANewTodoItemWithAReminderReachesTheReminderList)
{
    start();
    window->ShowFuncPanel(ui::PanelKind::TodoItems);
    QPointer<ui::TodoEditor> e = todo()->newTodoItem(*DateTime::make(2005, 5, 10));
    e->findChild<QLineEdit*>(QStringLiteral("edt_sub"))->setText(QStringLiteral("Dentist"));
    e->findChild<QCheckBox*>(QStringLiteral("chb_alarm"))->setChecked(true);
    ASSERT_TRUE(e->save()); // DefaultAlarm.wav is in the program folder
    const auto& pending = window->reminders().PendingTodoReminders;
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].Subject, "Dentist");
    EXPECT_TRUE(pending[0].Alarm);
    EXPECT_EQ(pending[0].AlarmDate, *DateTime::make(2005, 5, 11, 8, 0));
    EXPECT_EQ(pending[0].SoundPath, "DefaultAlarm.wav");
    ASSERT_EQ(todo()->model().count(), 1);
}

TEST_F(MainWindowPanels, TheNewNoteButtonNamesTheNewNoteHotKeyOnceTheNotesPanelShows)
{
    const struct {
        int hotKey;
        const char* hint;
    } cases[] = {
        {119, "New Note (F8)"},
        {kHotKeyCtrl | kHotKeyShift | 'N', "New Note (Shift+Ctrl+N)"},
    };
    start();
    for (const auto& c : cases) {
        settings.CreateNewNoteHotKey = c.hotKey;
        window->ShowFuncPanel(ui::PanelKind::Month);
        window->ShowFuncPanel(ui::PanelKind::Notes);
        ASSERT_FALSE(notes()->toolBar()->actions().isEmpty());
        EXPECT_EQ(notes()->toolBar()->actions().first()->toolTip(), QString::fromLatin1(c.hint));
    }
}

TEST_F(MainWindowPanels, SwitchingToAnotherPanelStoresTheNote)
{
    start();
    const std::string key = typeNewNote(QStringLiteral("Switching away"));
    window->ShowFuncPanel(ui::PanelKind::Month);
    EXPECT_FALSE(notes()->noteModified());
    EXPECT_EQ(ReadNote(window->database(), key)->Note, "Switching away");
}

TEST_F(MainWindowPanels, HidingTheMainWindowStoresTheNote)
{
    start();
    const std::string key = typeNewNote(QStringLiteral("Hidden to the tray"));
    // No panel switch happens here, so hiding the window has to be a save point of its own.
    window->HideToTray();
    EXPECT_FALSE(notes()->noteModified());
    EXPECT_EQ(ReadNote(window->database(), key)->Note, "Hidden to the tray");
}

// Destroying the window is the only step between typing and reading, so the teardown itself must
// save the note while the panel and the database still exist, and then get it into the file.
TEST_F(MainWindowPanels, ATypedNoteSurvivesTheProgramEnding)
{
    start();
    const std::string key = typeNewNote(QStringLiteral("Half-typed"));
    // The window goes away while still showing, without a save point before.
    window.reset();
    EXPECT_EQ(storedText(key), "Half-typed");
}

// Takes the steps in the order of an exit: owned windows first, then the main window is closed,
// then destroyed. The text must survive all three, and the file is read only after the last.
TEST_F(MainWindowPanels, ATypedNoteSurvivesTheExitSequence)
{
    start();
    const std::string key = typeNewNote(QStringLiteral("Written before Exit"));
    window->closeOwnedWindows();
    window->close();
    window.reset();
    EXPECT_EQ(storedText(key), "Written before Exit");
}

TEST_F(MainWindowPanels, OpenTodoEditorsGoWithTheMainWindow)
{
    start();
    window->ShowFuncPanel(ui::PanelKind::TodoItems);
    QPointer<ui::TodoEditor> a = todo()->newTodoItem(*DateTime::make(2005, 5, 10));
    QPointer<ui::TodoEditor> b = todo()->newTodoItem(*DateTime::make(2005, 5, 11));
    a->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(a.isNull());
    ASSERT_FALSE(b.isNull());
    window.reset();
    EXPECT_TRUE(b.isNull()); // it worked on the window's list and data file
}

// A compaction lets go of the data file and shows its report meanwhile: the
// pause after typing that falls into that time stores nothing and says
// nothing, and the note is stored once the file is taken back.
TEST_F(MainWindowPanels, ANoteSaveWhileTheFileIsLetGoOfWaitsForTheFile)
{
    start();
    const std::string key = typeNewNote(QStringLiteral("Typed before the compaction"));
    notes()->setAutoSaveDelay(20);
    ASSERT_TRUE(window->letGoOfDataFile());
    QTest::qWait(150); // more than one pause passes
    EXPECT_EQ(messages(), QStringList());
    EXPECT_TRUE(notes()->noteModified());
    ASSERT_TRUE(window->takeDataFileBack());
    for (int i = 0; i < 100 && notes()->noteModified(); ++i)
        QTest::qWait(10);
    EXPECT_FALSE(notes()->noteModified());
    EXPECT_EQ(messages(), QStringList());
    EXPECT_EQ(storedText(key), "Typed before the compaction");
}

// The new-note hot key and the tray's "New note" open the new note as a
// sticky note alone: the main window stays in the tray.
TEST_F(MainWindowPanels, TheNewNoteHotKeyAndTrayItemLeaveTheMainWindowHidden)
{
    auto keys = std::make_shared<FakeGlobalHotKeys>();
    start([keys](ui::MainWindowContext& ctx) {
        ctx.withTrayIcon = true;
        ctx.hotKeys = keys;
    });
    ASSERT_NE(window->tray(), nullptr);
    window->HideToTray();
    ASSERT_FALSE(window->isVisible());
    ui::StickyNotes* stickies = window->itemPanels()->stickyNotes();
    ASSERT_NE(stickies, nullptr);

    keys->press(settings.CreateNewNoteHotKey);
    EXPECT_FALSE(window->isVisible());
    ASSERT_EQ(stickies->windows().size(), 1);
    EXPECT_TRUE(stickies->windows().front()->isVisible());

    window->tray()->menu()->nNewNote->trigger();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(stickies->windows().size(), 2);
}

// A sticky note makes its date the selected date when it stores; the grid,
// its caption, the mini calendar and a filtered notes list show that date at
// once, and "New note" in the panel then dates the note on the day they show.
TEST_F(MainWindowPanels, TheDateAStickyNoteSelectsIsShownEverywhereAtOnce)
{
    start();
    auto* mini = window->findChild<ui::MiniCalendarPanel*>();
    ASSERT_NE(mini, nullptr);
    auto* grid = part<ui::MonthGridView>("gd_cal");
    window->ShowFuncPanel(ui::PanelKind::Month);
    ASSERT_EQ(window->SelectedDate().date(), (Date{2005, 5, 10}));
    ui::StickyNotes* stickies = window->itemPanels()->stickyNotes();
    const std::string key = notes()->createNoteAndOpen(*DateTime::make(2005, 5, 10, 9, 0));
    ui::StickyNoteWindow* sticky = stickies->windowOf(key);
    ASSERT_NE(sticky, nullptr);

    // Another day in the same month, then one in another month.
    for (const Date d : {Date{2005, 5, 21}, Date{2005, 7, 4}}) {
        sticky->datePicker()->setDate(QDate(d.year, d.month, d.day));
        EXPECT_EQ(window->SelectedDate().date(), d);
        EXPECT_EQ(window->monthText().shownMonth().month, d.month);
        EXPECT_EQ(grid->selectedDay(), d.day);
        EXPECT_EQ(mini->selectedDate(), d);
    }
    EXPECT_EQ(part<QLabel>("lb_calCaption")->text(), QStringLiteral("Monday,July 04,2005 "));

    // With the notes panel showing only the selected day's notes, too.
    settings.bShowAllNote = false;
    window->ShowFuncPanel(ui::PanelKind::Notes);
    sticky->datePicker()->setDate(QDate(2005, 7, 5));
    EXPECT_EQ(mini->selectedDate(), (Date{2005, 7, 5}));
    ASSERT_EQ(notes()->model().count(), 1);
    EXPECT_EQ(part<ui::HeadBar>("img_rightheadbar")->caption(),
              QStringLiteral("Notes [ Tuesday,July 5,2005 ]"));
    notes()->newNoteCommand();
    EXPECT_EQ(ReadNote(window->database(), notes()->currentNote().Key)->Date, *DateTime::make(2005, 7, 5));
}
