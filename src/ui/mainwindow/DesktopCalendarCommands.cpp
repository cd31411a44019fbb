#include "ui/mainwindow/DesktopCalendarCommands.h"

#include "ui/items/NotePanel.h"
#include "ui/items/StickyNotes.h"
#include "ui/items/TodoNotesMainHost.h"
#include "ui/items/TodoPanel.h"
#include "ui/mainwindow/MainMenus.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/SearchController.h"
#include "ui/widgets/common/BalloonTip.h"
#include "ui/widgets/desktop/DesktopWidgets.h"

#include <QAction>
#include <QLineEdit>

namespace tilvaro::ui {

namespace {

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

DesktopCalendarCommands::DesktopCalendarCommands(MainWindow& main) : QObject(&main), main_(main)
{
    setObjectName(QStringLiteral("desktopCalendarCommands"));
}

void DesktopCalendarCommands::todosChanged()
{
    if (TodoPanel* todo = TodoPanelOf(main_)) {
        todo->loadTodoList();
        todo->loadTodayTodos();
    }
    if (DesktopWidgets* desk = main_.desktopWidgets())
        desk->todosChanged();
}

void DesktopCalendarCommands::newTodoItem(Date day)
{
    if (TodoPanel* todo = TodoPanelOf(main_))
        todo->newTodoItem(DateTime::fromDate(day));
}

void DesktopCalendarCommands::openTodoItem(const std::string& key)
{
    if (TodoPanel* todo = TodoPanelOf(main_))
        todo->editTodoItem(key);
}

void DesktopCalendarCommands::deleteTodoItem(const std::string& key)
{
    TodoPanel* todo = TodoPanelOf(main_);
    if (todo && todo->deleteTodoItem(key))
        todosChanged();
}

void DesktopCalendarCommands::setTodoCompleted(const std::string& key, bool completed)
{
    TodoPanel* todo = TodoPanelOf(main_);
    if (todo && todo->setTodoComplete(key, completed))
        todosChanged();
}

void DesktopCalendarCommands::newAppointment(DateTime at)
{
    main_.NewAppointment(at);
}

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
    StickyNotes* stickies = StickyNotesOf(main_);
    if (!stickies || stickies->CreateNoteAndOpen(at).empty())
        return;
    // The note is stored before anything is typed into it: the calendar lists it now.
    if (DesktopWidgets* desk = main_.desktopWidgets())
        desk->notesChanged();
}

void DesktopCalendarCommands::openNote(const std::string& key)
{
    if (StickyNotes* stickies = StickyNotesOf(main_))
        stickies->OpenNoteWindow(key);
}

void DesktopCalendarCommands::deleteNote(const std::string& subject, const std::string& key)
{
    // The notes panel asks, deletes, and has the calendar reload its notes.
    if (StickyNotes* stickies = StickyNotesOf(main_))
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
    main_.ShowMainWindow();
    main_.ShowFuncPanel(static_cast<int>(kind));
    if (auto* keyword = main_.findChild<QLineEdit*>(QStringLiteral("edt_search")))
        keyword->setFocus();
    main_.searchController()->ShowSearchHint(QString::fromStdString(prompt));
}

void DesktopCalendarCommands::todoListSettingsChanged()
{
    if (TodoPanel* todo = TodoPanelOf(main_)) {
        todo->updateMenus();
        todo->loadTodoList();
        todo->loadTodayTodos();
    }
}

void DesktopCalendarCommands::noteFilterChanged()
{
    if (NotePanel* notes = NotePanelOf(main_))
        notes->showAllChanged();
}

bool DesktopCalendarCommands::offers(MainCommand command) const
{
    return main_.menus()->isBound(MenuCommandOf(command));
}

void DesktopCalendarCommands::run(MainCommand command)
{
    if (!offers(command))
        return;
    // The options dialog has no pages to choose from yet; it opens as the
    // main window's menu opens it.
    main_.menus()->action(MenuCommandOf(command))->trigger();
}

} // namespace tilvaro::ui
