/*
 * Gathers lambdas over the window and the session into one set of hooks, hands them to a new
 * TrayController, then shows the icon, registers the hot keys and connects the session's signals.
 * The lambdas hold plain pointers and fetch the item panels and desktop widgets at each call, so a
 * command whose target is not there yet does nothing. Summary changes refresh the hover text, and
 * a new day changes the day on the icon.
 */
#include "ui/mainwindow/MainWindowTray.h"

#include "core/tray/TraySummary.h"
#include "ui/items/NotePanel.h"
#include "ui/items/TodoPanel.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/TodoNotesMainHost.h"
#include "ui/session/AccountSession.h"
#include "ui/tray/TrayController.h"
#include "ui/widgets/desktop/DesktopWidgets.h"

namespace tilvaro::ui {

TrayController* AttachTray(MainWindow& main, AccountSession& session, platform::GlobalHotKeys& keys,
                           std::function<void()> trimWorkingSet)
{
    MainWindow* w = &main;
    AccountSession* s = &session;
    // Kept by value in the lambdas and called when a command runs, so a new item gets the time of
    // the click, not of the start.
    const std::function<DateTime()> clock = session.clock();
    TrayHooks hooks;
    hooks.title = main.applicationTitle();
    TrayMenuActions& m = hooks.menu;
    m.showMainWindow = [w] { w->ShowMainWindow(); };
    m.newAppointment = [w, clock] { w->NewAppointment(clock()); };
    m.newTodoItem = [w, clock] {
        if (TodoNotesMainHost* panels = w->itemPanels())
            panels->todoPanel()->newTodoItem(clock());
    };
    m.newNote = [w, clock] {
        // The new note opens as a sticky note of its own; the main window
        // stays where it is (in the tray, when it is there).
        if (TodoNotesMainHost* panels = w->itemPanels())
            panels->notePanel()->createNoteAndOpen(clock());
    };
    // These three are taken over here once, so the window's actions have to be set before the tray
    // is attached.
    const MainWindowActions& a = main.actions();
    m.options = a.options;
    m.about = a.about;
    m.exitProgram = a.exitProgram;
    // The widgets come after the tray: they are looked up when the menu acts.
    auto widgetHooks = [w](auto window, void (DesktopWidgets::*toggle)()) {
        // One body serves both widgets: the accessor and the toggle come in as member pointers.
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
        h.toggleShown = [w, toggle] {
            if (DesktopWidgets* desk = w->desktopWidgets())
                (desk->*toggle)();
        };
        // These three readers use the widget without a null test, so exists() has to be true
        // before they are called. keys() yields members of the settings, which lets the same line
        // read the calendar's values or the clock's.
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
    hooks.summaryLines = [s] {
        return TraySummaryLines(s->now(), s->todayTodos(), s->reminders().TodayAppointments);
    };
    // The hooks are moved away here, so neither they nor the reference m may be used below.
    auto* tray =
        new TrayController(main.settings(), keys, std::move(trimWorkingSet), std::move(hooks), &main);
    tray->createIcon(session.today().day);
    tray->RegisterHotKeys();
    QObject::connect(&session, &AccountSession::todaySummaryChanged, tray, &TrayController::refreshSummary);
    // With the tray as context object, the connection ends when the tray is destroyed.
    QObject::connect(&session, &AccountSession::dayChanged, tray,
                     [tray](Date today) { tray->setDay(today.day); });
    return tray;
}

} // namespace tilvaro::ui
