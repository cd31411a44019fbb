/*
 * Gathers the main window's operations into a set of callbacks and hands them to a new tray
 * controller, which runs them for menu commands, icon clicks, hot keys and the hover summary.
 * Panels and desktop widgets are looked up again at each call, so one that is absent when the tray
 * is attached can still be reached later. Once the callbacks are complete, the controller is
 * built, its icon shown and its hot keys registered, in that order.
 */
#include "ui/tray/MainWindowTray.h"

#include "core/tray/TraySummary.h"
#include "ui/items/NotePanel.h"
#include "ui/items/TodoNotesMainHost.h"
#include "ui/items/TodoPanel.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/tray/TrayController.h"
#include "ui/widgets/desktop/DesktopWidgets.h"

namespace tilvaro::ui {

TrayController* AttachTray(MainWindow& main, platform::GlobalHotKeys& keys,
                           std::function<void()> trimWorkingSet, std::function<DateTime()> clock)
{
    // The callbacks keep this plain pointer and their own copy of the clock, so each command takes
    // the time at which it runs.
    MainWindow* w = &main;
    TrayHooks hooks;
    hooks.title = main.applicationTitle();
    TrayMenuActions& m = hooks.menu;
    m.showMainWindow = [w] { w->ShowMainWindow(); };
    m.newAppointment = [w, clock] { w->NewAppointment(clock()); };
    m.newTodoItem = [w, clock] {
        if (TodoPanel* todo = TodoPanelOf(*w))
            todo->newTodoItem(clock());
    };
    m.newNote = [w, clock] {
        // The new note opens as a sticky note of its own; the main window
        // stays where it is (in the tray, when it is there).
        if (NotePanel* notes = NotePanelOf(*w))
            notes->createNoteAndOpen(clock());
    };
    const MainWindowActions& a = main.actions();
    // Read once, here: the window's actions must be set before the tray is attached.
    m.options = a.options;
    m.about = a.about;
    m.exitProgram = a.exitProgram;
    // The widgets come after the tray: they are looked up when the menu acts.
    auto widgetHooks = [w](auto window, void (DesktopWidgets::*toggle)()) {
        auto widget = [w, window]() -> DesktopWidget* {
            DesktopWidgets* desk = w->desktopWidgets();
            return desk ? (desk->*window)() : nullptr;
        };
        auto shown = [widget] {
            DesktopWidget* d = widget();
            return d && d->isVisible();
        };
        DesktopWidgetHooks h;
        h.exists = [widget] { return widget() != nullptr; };
        h.shown = shown;
        // Goes through DesktopWidgets, not the widget, so it also acts while the widget does not
        // exist.
        h.toggleShown = [w, toggle] {
            if (DesktopWidgets* desk = w->desktopWidgets())
                (desk->*toggle)();
        };
        // The widget's keys name the settings field to read, so one lambda serves both calendar
        // and clock.
        h.formPos = [widget] { return widget()->settings().*widget()->keys().mode; };
        h.mouseThrough = [widget] { return widget()->settings().*widget()->keys().mouseThrough; };
        h.lockPosition = [widget] { return widget()->settings().*widget()->keys().locked; };
        // They do nothing while the widget is not there or not shown.
        h.setFormPos = [widget, shown](int mode) {
            if (shown())
                widget()->setMode(mode);
        };
        h.setMouseThrough = [widget, shown](bool on) {
            if (shown())
                widget()->setMouseThrough(on);
        };
        h.setLockPosition = [widget, shown](bool on) {
            if (shown())
                widget()->setLocked(on);
        };
        return h;
    };
    m.desktopCalendar = widgetHooks(&DesktopWidgets::calendar, &DesktopWidgets::toggleCalendar);
    m.desktopClock = widgetHooks(&DesktopWidgets::clock, &DesktopWidgets::toggleClock);
    hooks.toggleMainWindow = [w] { w->ToggleMainWindow(); };
    hooks.summaryLines = [w, clock] {
        static const std::vector<TTodoData> none;
        const TodoPanel* todo = TodoPanelOf(*w);
        return TraySummaryLines(clock(), todo ? todo->todayTodos() : none, w->reminders().TodayAppointments);
    };
    // The hooks are moved away here, so every callback has to be set before this line.
    auto* tray =
        new TrayController(main.settings(), keys, std::move(trimWorkingSet), std::move(hooks), &main);
    // Refreshes the tooltip at once: with the hint balloon switched on, summaryLines already runs
    // inside this call and needs the window's reminders.
    tray->createIcon(clock().date().day);
    tray->RegisterHotKeys();
    return tray;
}

} // namespace tilvaro::ui
