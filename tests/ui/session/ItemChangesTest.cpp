// Every way to change an item, seen in every view that shows items: after
// the change no view shows the item as it was, and each list that shows
// the item's kind is read from the data file once, not twice.
#include "core/items/NoteQueries.h"
#include "core/items/TodoQueries.h"
#include "support/FakeGlobalHotKeys.h"
#include "ui/items/NotePanel.h"
#include "ui/items/StickyNoteWindow.h"
#include "ui/items/StickyNotes.h"
#include "ui/items/TodoEditor.h"
#include "ui/items/TodoPanel.h"
#include "ui/mainwindow/DesktopCalendarCommands.h"
#include "ui/mainwindow/Fixture.h"
#include "ui/mainwindow/MonthGridView.h"
#include "ui/mainwindow/TodoNotesMainHost.h"
#include "ui/session/AccountSession.h"
#include "ui/support/ReadCounter.h"
#include "ui/tray/TrayController.h"
#include "ui/widgets/desktop/DeskCalWindow.h"
#include "ui/widgets/desktop/DesktopWidgets.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSystemTrayIcon>

#include <map>
#include <optional>

using namespace tilvaro;
using namespace tilvaro::test;

namespace {

class ItemChangesTest : public MainWindowTest {
public:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        namespace fs = std::filesystem;
        fs::copy(fs::path(TILVARO_STAGE_DIR) / "PluginSkins", fs::path(folder.path()) / "PluginSkins",
                 fs::copy_options::recursive);
        settings.bShowDeskCal = true;
        settings.bOnlycurrentdateTodo = false;
        settings.bShowAllNote = true;
        calendar = file->database().query("select CalKey from Cals").row(0)["CalKey"].asText();
    }

    void startShown(ui::PanelKind panel)
    {
        start([](ui::MainWindowContext& ctx) {
            ctx.withTrayIcon = true;
            ctx.hotKeys = std::make_shared<FakeGlobalHotKeys>();
        });
        desk()->finishFadeIn();
        window->ShowFuncPanel(panel);
        QApplication::processEvents();
    }

    /// A note of that day in the data file, before the window starts.
    void addNote(const std::string& key, const std::string& calKey, const std::string& subject,
                 const std::string& text)
    {
        TNoteData n;
        n.Key = key;
        n.CalKey = calKey;
        n.Sub = subject;
        n.Date = now;
        n.Note = text;
        SilentMessageSink sink;
        ASSERT_TRUE(InsertNote(db(), n, sink));
    }

    ui::DeskCalWindow* desk() { return window->desktopWidgets()->calendar(); }
    ui::DesktopCalendarCommands* commands()
    {
        return window->findChild<ui::DesktopCalendarCommands*>(QStringLiteral("desktopCalendarCommands"));
    }
    ui::TodoPanel* todoPanel() { return window->itemPanels()->todoPanel(); }
    ui::NotePanel* notePanel() { return window->itemPanels()->notePanel(); }
    ui::StickyNotes* stickyNotes() { return window->itemPanels()->stickyNotes(); }
    bool trayNames(const std::string& subject)
    {
        return window->tray()->icon()->toolTip().contains(QString::fromStdString(subject));
    }

    std::string calendar;
};

bool HasKey(const std::vector<TTodoData>& v, const std::string& key)
{
    return std::any_of(v.begin(), v.end(), [&](const TTodoData& t) { return t.Key == key; });
}

bool HasKey(const std::vector<TNoteData>& v, const std::string& key)
{
    return std::any_of(v.begin(), v.end(), [&](const TNoteData& n) { return n.Key == key; });
}

bool HasKey(const std::vector<TPlanData>& v, const std::string& key)
{
    return std::any_of(v.begin(), v.end(), [&](const TPlanData& p) { return p.Key == key; });
}

} // namespace

struct TodoCase {
    const char* way;
    bool gone;      // deleted (else completed, or renamed)
    int panelReads; // the todo panel's own list read again
    std::function<void(ItemChangesTest&)> change;
};

class TodoChanges : public ItemChangesTest, public ::testing::WithParamInterface<TodoCase> {};

// A todo item due today with a reminder, changed each way there is: every
// view shows what the file now holds, and each list is read once: the
// desktop calendar's and today's items (the tray); the todo panel's only
// when the change did not come from it or its editor.
TEST_P(TodoChanges, ShowEverywhereAfterOneRead)
{
    const TodoCase& c = GetParam();
    TTodoData t;
    t.Key = "{T1}";
    t.CalKey = calendar;
    t.Subject = "Water the plants";
    t.CreationDate = now;
    t.CompletionDate = now;
    t.Alarm = true;
    t.AlarmDate = now.addSeconds(3600);
    SilentMessageSink sink;
    ASSERT_TRUE(InsertTodoItem(db(), t, sink));
    startShown(ui::PanelKind::TodoItems);
    ASSERT_TRUE(HasKey(desk()->lists().todos, "{T1}"));
    ASSERT_TRUE(HasKey(window->session().todayTodos(), "{T1}"));
    ASSERT_TRUE(trayNames("Water the plants"));
    ASSERT_TRUE(HasKey(window->reminders().PendingTodoReminders, "{T1}"));

    std::optional<ReadCounter> reads(std::in_place, window->database());
    c.change(*this);
    QApplication::processEvents();
    const int listReads = reads->readsOf("todolist");
    const std::string readLog = reads->log();
    reads.reset();

    const auto stored = ReadTodoItem(window->database(), "{T1}");
    ASSERT_EQ(!stored, c.gone);
    const int row = todoPanel()->model().rowOfKey("{T1}");
    const auto& pendingList = window->reminders().PendingTodoReminders;
    const auto pending = std::find_if(pendingList.begin(), pendingList.end(),
                                      [](const TTodoData& p) { return p.Key == "{T1}"; });
    if (c.gone) {
        EXPECT_LT(row, 0) << "todo panel";
        EXPECT_FALSE(HasKey(desk()->lists().todos, "{T1}")) << "desktop calendar";
        EXPECT_FALSE(HasKey(window->session().todayTodos(), "{T1}")) << "today's items";
        EXPECT_FALSE(trayNames("Water the plants")) << "tray summary";
        EXPECT_EQ(pending, pendingList.end()) << "reminder list";
    } else {
        ASSERT_GE(row, 0) << "todo panel";
        EXPECT_EQ(todoPanel()->model().item(row).Subject, stored->Subject) << "todo panel";
        EXPECT_EQ(todoPanel()->model().item(row).Complete, stored->Complete) << "todo panel";
        const auto& deskTodos = desk()->lists().todos;
        const auto onDesk = std::find_if(deskTodos.begin(), deskTodos.end(),
                                         [](const TTodoData& d) { return d.Key == "{T1}"; });
        ASSERT_NE(onDesk, deskTodos.end()) << "desktop calendar";
        EXPECT_EQ(onDesk->Subject, stored->Subject) << "desktop calendar";
        EXPECT_EQ(onDesk->Complete, stored->Complete) << "desktop calendar";
        EXPECT_EQ(HasKey(window->session().todayTodos(), "{T1}"),
                  HasKey(LoadTodayTodoItems(window->database(), window->session().visibleKeys(),
                                            TodoFilterOf(settings), now),
                         "{T1}"))
            << "today's items";
        EXPECT_EQ(trayNames(stored->Subject), HasKey(window->session().todayTodos(), "{T1}"))
            << "tray summary";
        ASSERT_NE(pending, pendingList.end()) << "reminder list";
        EXPECT_EQ(pending->Alarm, !stored->Complete) << "reminder list";
    }
    EXPECT_EQ(listReads, 2 + c.panelReads) << readLog;
}

INSTANTIATE_TEST_SUITE_P(
    EveryWay, TodoChanges,
    ::testing::Values(
        TodoCase{"TodoPanelDelete", true, 0,
                 [](ItemChangesTest& w) {
                     w.todoPanel()->view()->selectRow(w.todoPanel()->model().rowOfKey("{T1}"));
                     ui::MessageBox::setNextAnswer(MessageAnswer::Ok);
                     w.todoPanel()->deleteSelected();
                 }},
        TodoCase{"TodoPanelCompletionBox", false, 0,
                 [](ItemChangesTest& w) {
                     w.todoPanel()->toggleCompletionOf(w.todoPanel()->model().rowOfKey("{T1}"));
                 }},
        TodoCase{"TodoEditorRename", false, 1,
                 [](ItemChangesTest& w) {
                     ui::TodoEditor* ed = w.todoPanel()->editTodoItem("{T1}");
                     ASSERT_NE(ed, nullptr);
                     ed->findChild<QLineEdit*>(QStringLiteral("edt_sub"))->setText(QStringLiteral("Renamed"));
                     ASSERT_TRUE(ed->save());
                 }},
        TodoCase{"DesktopCalendarDelete", true, 0,
                 [](ItemChangesTest& w) { w.commands()->deleteTodoItem("{T1}"); }},
        TodoCase{"DesktopCalendarCheckBox", false, 1,
                 [](ItemChangesTest& w) { w.commands()->setTodoCompleted("{T1}", true); }}),
    [](const ::testing::TestParamInfo<TodoCase>& p) { return std::string(p.param.way); });

struct NoteCase {
    const char* way;
    bool gone;
    int panelReads; // the notes panel's list read again
    std::function<void(ItemChangesTest&)> change;
};

class NoteChanges : public ItemChangesTest, public ::testing::WithParamInterface<NoteCase> {};

// A note changed from the notes panel, its sticky window or the desktop
// calendar: the panel and the desktop calendar show the file's note, and the
// desktop calendar reads its notes once (the panel too when the change was
// not its own).
TEST_P(NoteChanges, ShowEverywhereAfterOneRead)
{
    const NoteCase& c = GetParam();
    addNote("{N1}", calendar, "Shopping", "milk");
    startShown(ui::PanelKind::Notes);
    ASSERT_TRUE(HasKey(desk()->lists().notes, "{N1}"));
    ASSERT_TRUE(notePanel()->selectNoteRow("{N1}"));

    std::optional<ReadCounter> reads(std::in_place, window->database());
    c.change(*this);
    QApplication::processEvents();
    const int listReads = reads->readsOf("notes");
    const std::string readLog = reads->log();
    reads.reset();

    const auto stored = ReadNote(window->database(), "{N1}");
    ASSERT_EQ(!stored, c.gone);
    EXPECT_EQ(notePanel()->selectNoteRow("{N1}"), !c.gone) << "notes panel";
    const auto& deskNotes = desk()->lists().notes;
    const auto onDesk =
        std::find_if(deskNotes.begin(), deskNotes.end(), [](const TNoteData& d) { return d.Key == "{N1}"; });
    if (c.gone) {
        EXPECT_EQ(onDesk, deskNotes.end()) << "desktop calendar";
    } else {
        ASSERT_NE(onDesk, deskNotes.end()) << "desktop calendar";
        EXPECT_EQ(onDesk->Sub, stored->Sub) << "desktop calendar";
    }
    // The desktop calendar's list once; the panel's when it did not make the change.
    EXPECT_EQ(listReads, 1 + c.panelReads) << readLog;
}

INSTANTIATE_TEST_SUITE_P(
    EveryWay, NoteChanges,
    ::testing::Values(NoteCase{"NotePanelDelete", true, 0,
                               [](ItemChangesTest& w) {
                                   ui::MessageBox::setNextAnswer(MessageAnswer::Yes);
                                   w.notePanel()->deleteSelected();
                               }},
                      NoteCase{"StickyNoteSave", false, 1,
                               [](ItemChangesTest& w) {
                                   ui::StickyNotes* stickies = w.stickyNotes();
                                   stickies->OpenNoteWindow("{N1}");
                                   ASSERT_EQ(stickies->windows().size(), 1);
                                   ui::StickyNoteWindow* sticky = stickies->windows()[0];
                                   sticky->subjectBox()->setText(QStringLiteral("Groceries"));
                                   ASSERT_TRUE(sticky->SaveNote());
                               }},
                      NoteCase{"NotePanelTypingPause", false, 0,
                               [](ItemChangesTest& w) {
                                   ASSERT_TRUE(w.notePanel()->selectNoteRow("{N1}"));
                                   w.notePanel()->setTextAsModified(QStringLiteral("Groceries\nmilk"));
                                   // What the pause after typing does.
                                   ASSERT_TRUE(w.notePanel()->saveCurrentNote());
                               }},
                      NoteCase{"DesktopCalendarDelete", true, 0,
                               [](ItemChangesTest& w) {
                                   ui::MessageBox::setNextAnswer(MessageAnswer::Yes);
                                   w.commands()->deleteNote("Shopping", "{N1}");
                               }}),
    [](const ::testing::TestParamInfo<NoteCase>& p) { return std::string(p.param.way); });

// An appointment of today with a reminder, deleted from the main window and
// from the desktop calendar: the month, the desktop calendar, the tray's
// summary and the reminder list no longer show it.
TEST_F(ItemChangesTest, ADeletedAppointmentLeavesEveryView)
{
    for (const bool fromDesk : {false, true}) {
        SCOPED_TRACE(fromDesk ? "desktop calendar" : "main window");
        if (!window) {
            addPlan(db(), calendar, now.addSeconds(3600), "Dentist", true);
            startShown(ui::PanelKind::Month);
        } else {
            addPlan(window->database(), calendar, now.addSeconds(3600), "Dentist", true);
            window->RebuildReminders();
            window->ShowMonth(now.date());
            window->desktopWidgets()->everythingChanged();
        }
        const std::string key =
            window->database().query("select \"Key\" from Schedules where delflag=0").row(0)["Key"].asText();
        ASSERT_TRUE(HasKey(desk()->lists().appointments, key));
        ASSERT_TRUE(HasKey(window->reminders().TodayAppointments, key));
        ASSERT_TRUE(trayNames("Dentist"));
        ASSERT_NE(window->monthText().cellText(2, 2).find("Dentist"), std::string::npos);

        ui::MessageBox::setNextAnswer(MessageAnswer::Yes);
        if (fromDesk)
            commands()->deleteAppointment("Dentist", key);
        else
            window->DeleteAppointment("Dentist", key);
        QApplication::processEvents();

        EXPECT_FALSE(HasKey(desk()->lists().appointments, key)) << "desktop calendar";
        EXPECT_FALSE(HasKey(window->reminders().TodayAppointments, key)) << "reminder list";
        EXPECT_FALSE(trayNames("Dentist")) << "tray summary";
        EXPECT_EQ(window->monthText().cellText(2, 2).find("Dentist"), std::string::npos) << "month";
    }
}

// At the start each of today's lists is read once, not once per view.
TEST_F(ItemChangesTest, TheStartReadsTodaysListsOnce)
{
    startShown(ui::PanelKind::Month);
    const ui::AccountSession::Reads& r = window->session().reads();
    EXPECT_EQ(r.todayAppointments, 1);
    EXPECT_EQ(r.todoReminders, 1);
    EXPECT_EQ(r.todayTodos, 1);
}

// A note open in its sticky window and changed in the notes panel: the window
// shows the stored text. Its calendar deleted: the window closes, so nothing
// is typed into a note that is gone.
TEST_F(ItemChangesTest, AnOpenStickyNoteFollowsThePanelAndItsCalendar)
{
    const auto cals = addCalendars(db(), {{"Work", "clRed"}});
    addNote("{N1}", cals[0], "Shopping", "milk");
    startShown(ui::PanelKind::Notes);
    ui::StickyNoteWindow* sticky = stickyNotes()->OpenNoteWindow("{N1}");
    ASSERT_NE(sticky, nullptr);
    QPointer<ui::StickyNoteWindow> alive(sticky);
    ASSERT_EQ(sticky->editor()->toPlainText(), QStringLiteral("milk"));

    ASSERT_TRUE(notePanel()->selectNoteRow("{N1}"));
    notePanel()->setTextAsModified(QStringLiteral("milk, eggs"));
    notePanel()->saveCommand();
    EXPECT_EQ(ReadNote(window->database(), "{N1}")->Note, "milk, eggs");
    EXPECT_EQ(sticky->editor()->toPlainText(), QStringLiteral("milk, eggs"));

    ui::CalendarList* list = part<ui::CalendarList>("list_cal");
    list->setCurrentRow(list->positionOfKey(QString::fromStdString(cals[0])));
    ui::MessageBox::setNextAnswer(MessageAnswer::Ok);
    list->deleteCalendar();
    QApplication::processEvents();
    EXPECT_FALSE(ReadNote(window->database(), "{N1}"));
    EXPECT_TRUE(!alive || !alive->isVisible()) << "the sticky window of a deleted note is gone";
}

// Before a sync holds the file, what is typed in the notes panel and in a
// sticky note is stored, so that no typing pause stores in the middle of it.
TEST_F(ItemChangesTest, WhatIsTypedIsStoredBeforeTheFileIsHeld)
{
    for (const char* key : {"{N1}", "{N2}"})
        addNote(key, calendar, key, "old");
    startShown(ui::PanelKind::Notes);
    ASSERT_TRUE(notePanel()->selectNoteRow("{N1}"));
    notePanel()->setTextAsModified(QStringLiteral("typed in the panel"));
    ui::StickyNoteWindow* sticky = stickyNotes()->OpenNoteWindow("{N2}");
    ASSERT_NE(sticky, nullptr);
    sticky->editor()->setPlainText(QStringLiteral("typed in the sticky note"));
    ASSERT_TRUE(sticky->modified());

    window->itemPanels()->storeTyped();
    EXPECT_EQ(ReadNote(window->database(), "{N1}")->Note, "typed in the panel");
    EXPECT_EQ(ReadNote(window->database(), "{N2}")->Note, "typed in the sticky note");
    EXPECT_FALSE(sticky->modified());
}
