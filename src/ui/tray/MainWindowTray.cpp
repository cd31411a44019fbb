/*
 * Builds the tray's hooks from lambdas over the main window, hands them to a new TrayController
 * and starts it. The lambdas call the clock and look up the panels when a command runs, so they
 * see the state of that moment. The window owns the controller as its parent.
 */
#include "ui/tray/MainWindowTray.h"

#include "core/tray/TraySummary.h"
#include "ui/items/NotePanel.h"
#include "ui/items/TodoNotesMainHost.h"
#include "ui/items/TodoPanel.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/tray/TrayController.h"

namespace tilvaro::ui {

TrayController* AttachTray(MainWindow& main, platform::GlobalHotKeys& keys,
                           std::function<void()> trimWorkingSet, std::function<DateTime()> clock)
{
    MainWindow* w = &main;
    TrayHooks hooks;
    TrayMenuActions& m = hooks.menu;
    m.showMainWindow = [w] { w->ShowMainWindow(); };
    m.newAppointment = [w, clock] { w->NewAppointment(clock()); };
    m.newTodoItem = [w, clock] {
        if (TodoPanel* todo = TodoPanelOf(*w))
            todo->newTodoItem(clock());
    };
    m.newNote = [w, clock] {
        // A new note opens in the main window's notes panel, so the window
        // comes up first.
        if (NotePanel* notes = NotePanelOf(*w)) {
            w->ShowMainWindow();
            notes->createNoteAndOpen(clock());
        }
    };
    // These handlers are copied here, so they must be set on the window beforehand; one that is
    // empty leaves its menu entry disabled.
    const MainWindowActions& a = main.actions();
    m.options = a.options;
    m.about = a.about;
    m.exitProgram = a.exitProgram;
    // The desktop calendar and clock hooks join here when those widgets exist.
    hooks.toggleMainWindow = [w] { w->ToggleMainWindow(); };
    hooks.summaryLines = [w, clock] {
        static const std::vector<TTodoData> none;
        const TodoPanel* todo = TodoPanelOf(*w);
        return TraySummaryLines(clock(), todo ? todo->todayTodos() : none, w->reminders().TodayAppointments);
    };
    auto* tray =
        new TrayController(main.settings(), keys, std::move(trimWorkingSet), std::move(hooks), &main);
    tray->createIcon(clock().date().day);
    tray->RegisterHotKeys();
    return tray;
}

} // namespace tilvaro::ui
