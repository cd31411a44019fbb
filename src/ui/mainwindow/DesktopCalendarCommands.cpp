#include "ui/mainwindow/DesktopCalendarCommands.h"

#include "platform/qt/DesktopPinning.h"
#include "ui/items/NotePanel.h"
#include "ui/items/StickyNotes.h"
#include "ui/items/TodoPanel.h"
#include "ui/mainwindow/MainMenus.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/SearchController.h"
#include "ui/mainwindow/TodoNotesMainHost.h"
#include "ui/session/AccountSession.h"
#include "ui/widgets/common/BalloonTip.h"
#include "ui/widgets/desktop/DesktopWidgets.h"

#include <QAction>
#include <QLineEdit>

namespace tilvaro::ui {

namespace {

// Export is reached by falling out of the switch, so every path returns a value. A new command
// needs its own case, or it would run the export.
MenuCommand MenuCommandOf(DesktopCalendarActions::MainCommand command)
{
    using C = DesktopCalendarActions::MainCommand;
    switch (command) {
    case C::Help:
        return MenuCommand::Help;
    case C::Options:
        return MenuCommand::Options;
    case C::ImportFromOutlook:
        return MenuCommand::ImportFromOutlook;
    case C::ExportToOutlook:
        break;
    }
    return MenuCommand::ExportToOutlook;
}

} // namespace

// The main window is the QObject parent and so deletes this object, which keeps only a reference
// to it.
DesktopCalendarCommands::DesktopCalendarCommands(MainWindow& main) : QObject(&main), main_(main)
{
    setObjectName(QStringLiteral("desktopCalendarCommands"));
}

// Null while the main window has no item panels, so callers test the result each time instead of
// keeping it.
TodoPanel* DesktopCalendarCommands::todoPanel() const
{
    TodoNotesMainHost* panels = main_.itemPanels();
    return panels ? panels->todoPanel() : nullptr;
}

StickyNotes* DesktopCalendarCommands::stickyNotes() const
{
    TodoNotesMainHost* panels = main_.itemPanels();
    return panels ? panels->stickyNotes() : nullptr;
}

void DesktopCalendarCommands::newTodoItem(Date day)
{
    if (TodoPanel* todo = todoPanel())
        todo->newTodoItem(DateTime::fromDate(day));
}

void DesktopCalendarCommands::openTodoItem(const std::string& key)
{
    if (TodoPanel* todo = todoPanel())
        todo->editTodoItem(key);
}

void DesktopCalendarCommands::deleteTodoItem(const std::string& key)
{
    if (TodoPanel* todo = todoPanel())
        todo->deleteTodoItem(key);
}

void DesktopCalendarCommands::setTodoCompleted(const std::string& key, bool completed)
{
    if (TodoPanel* todo = todoPanel())
        todo->setTodoComplete(key, completed);
}

void DesktopCalendarCommands::newAppointment(DateTime at)
{
    main_.NewAppointment(at);
}

// Leaves the selected date alone. For one day of a repeating appointment editOccurrence is the
// call to use.
void DesktopCalendarCommands::editAppointment(const std::string& key)
{
    main_.EditAppointment(key);
}

void DesktopCalendarCommands::deleteAppointment(const std::string& subject, const std::string& key)
{
    main_.DeleteAppointment(subject, key);
}

// The occurrence's day becomes the selected date, which the editor and the
// delete read it from.
void DesktopCalendarCommands::editOccurrence(const std::string& key, Date day)
{
    main_.SelectDate(day);
    main_.EditAppointment(key);
}

void DesktopCalendarCommands::deleteOccurrence(const std::string& subject, const std::string& key, Date day)
{
    main_.SelectDate(day);
    main_.DeleteAppointment(subject, key);
}

void DesktopCalendarCommands::newNote(DateTime at)
{
    // The note is stored before anything is typed into it, and told: the
    // calendar lists it at once.
    if (StickyNotes* stickies = stickyNotes())
        stickies->CreateNoteAndOpen(at);
}

void DesktopCalendarCommands::openNote(const std::string& key)
{
    if (StickyNotes* stickies = stickyNotes())
        stickies->OpenNoteWindow(key);
}

void DesktopCalendarCommands::deleteNote(const std::string& subject, const std::string& key)
{
    // The notes panel asks and deletes.
    if (StickyNotes* stickies = stickyNotes())
        stickies->deleteNote(subject, key);
}

void DesktopCalendarCommands::showMainWindow()
{
    main_.ShowMainWindow();
}

BalloonTip* DesktopCalendarCommands::searchBalloon() const
{
    return main_.searchController()->balloon();
}

void DesktopCalendarCommands::search(SearchKind kind, const std::string& prompt)
{
    // The window comes up first, because a field in a hidden window cannot take the keyboard
    // focus.
    main_.ShowMainWindow();
    // The search kinds are numbered as the panels are.
    main_.ShowFuncPanel(PanelKindOf(static_cast<int>(kind)).value_or(PanelKind::Month));
    // The field is found by its object name. If none has that name, only the focus is skipped and
    // the hint is still shown.
    if (auto* keyword = main_.findChild<QLineEdit*>(QStringLiteral("edt_search")))
        keyword->setFocus();
    main_.searchController()->ShowSearchHint(QString::fromStdString(prompt));
}

void DesktopCalendarCommands::todoListSettingsChanged()
{
    if (TodoPanel* todo = todoPanel())
        todo->updateMenus();
    // Every list of todo items follows the new filter or order.
    main_.session().itemsChanged({ItemKind::TodoItem, ItemChange::What::Many, std::string(), nullptr});
}

void DesktopCalendarCommands::noteFilterChanged()
{
    if (TodoNotesMainHost* panels = main_.itemPanels())
        panels->notePanel()->showAllChanged();
}

bool DesktopCalendarCommands::offers(MainCommand command) const
{
    // Options does not depend on a menu binding but on the optionsOnPage callback, since run opens
    // a particular page through it.
    if (command == MainCommand::Options)
        return static_cast<bool>(main_.actions().optionsOnPage);
    return main_.menus()->isBound(MenuCommandOf(command));
}

void DesktopCalendarCommands::run(MainCommand command)
{
    // Asks again here, so a command that is not offered is ignored and neither an unset callback
    // nor an unbound action gets called.
    if (!offers(command))
        return;
    if (command == MainCommand::Options) {
        main_.actions().optionsOnPage(2); // "DesktopCal"
        return;
    }
    // Triggers the menu's own action, so the command runs whatever is connected to that menu
    // entry.
    main_.menus()->action(MenuCommandOf(command))->trigger();
}

// Takes over the pinning object. The session is captured as a plain pointer by the source's
// functions, so it has to stay alive for as long as the widgets may call them.
DesktopWidgets* AttachDesktopWidgets(MainWindow& main, AccountSession& session,
                                     std::unique_ptr<platform::DesktopPinning> pinning)
{
    AccountSession* s = &session;
    DeskCalSource source;
    // Looked up at each call, because the session may have no connection. The widgets then get
    // null and must not keep an earlier pointer.
    source.database = [s]() -> db::Database* {
        return s->connection() ? &s->connection()->database() : nullptr;
    };
    source.visibleCalendars = [s] { return s->visibleKeys(); };
    source.clock = session.clock();
    source.actions = new DesktopCalendarCommands(main);
    auto* desk = new DesktopWidgets(session.settings(), session.programFolder(), std::move(source),
                                    std::move(pinning), &main);
    // Runs before the connections below are made, so session signals sent during the creation do
    // not reach the widgets.
    desk->createAtLogin();
    QObject::connect(s, &AccountSession::appointmentsChanged, desk, &DesktopWidgets::appointmentsChanged);
    QObject::connect(s, &AccountSession::todoItemsChanged, desk, &DesktopWidgets::todosChanged);
    QObject::connect(s, &AccountSession::notesChanged, desk, &DesktopWidgets::notesChanged);
    // A change of icons alone is passed over. Any other change of the calendars refreshes
    // everything, since it can alter which items show and how.
    QObject::connect(s, &AccountSession::calendarsChanged, desk, [desk](CalendarCatalogue::Change what) {
        if (what != CalendarCatalogue::Change::Icons)
            desk->everythingChanged();
    });
    QObject::connect(s, &AccountSession::dayChanged, desk, &DesktopWidgets::dayChanged);
    // The desktop clock's entrance to the options dialog.
    MainWindow* w = &main;
    // The callback is tested when the request comes, not when the widgets are attached, so it may
    // be set later. Until then the request does nothing.
    QObject::connect(desk, &DesktopWidgets::clockPropertiesRequested, w, [w] {
        if (w->actions().optionsOnPage)
            w->actions().optionsOnPage(3);
    });
    return desk;
}

} // namespace tilvaro::ui
