#pragma once
// What the desktop calendar hands to the main window. The calendar never
// writes to the data file itself: new, opened, completed and deleted items go
// through these operations (the appointments' through ItemCommands), and the
// main window opens the editors, asks the questions it asks, stores the
// change and refreshes its own views and the calendar's lists.
#include "core/util/DateTime.h"
#include "ui/widgets/common/ItemCommands.h"

#include <string>

namespace tilvaro::ui {

class DesktopCalendarActions : public ItemCommands {
public:
    enum class SearchKind { Appointments = 1, TodoItems = 2, Notes = 3 };
    /// The main window's own commands the calendar's menu and keys reach.
    enum class MainCommand { Help, Options, ImportFromOutlook, ExportToOutlook };

    /// The todo editor for a new item on that day (00:00).
    virtual void newTodoItem(Date day) = 0;
    virtual void openTodoItem(const std::string& key) = 0;
    /// Deletes without asking: the calendar has asked already.
    virtual void deleteTodoItem(const std::string& key) = 0;
    virtual void setTodoCompleted(const std::string& key, bool completed) = 0;

    /// Makes a note at that date-time and opens it in its sticky window.
    virtual void newNote(DateTime at) = 0;
    /// Opens the note's sticky window (raises it when it is open).
    virtual void openNote(const std::string& key) = 0;
    /// Asks itself, then deletes.
    virtual void deleteNote(const std::string& subject, const std::string& key) = 0;

    virtual void showMainWindow() = 0;
    /// The main window shown with its search switched to the kind, the prompt
    /// as a balloon tip at its keyword box.
    virtual void search(SearchKind kind, const std::string& prompt) = 0;

    /// The calendar changed the todo filter or sort settings: the todo panel
    /// reloads and its menus follow.
    virtual void todoListSettingsChanged() = 0;
    /// The calendar flipped bShowAllNote: the notes panel reloads and its
    /// filter button and menu item follow.
    virtual void noteFilterChanged() = 0;

    /// Whether the main window offers the command now (a menu item for one
    /// it does not offer is disabled).
    virtual bool offers(MainCommand command) const = 0;
    /// Options opens on the desktop calendar's page.
    virtual void run(MainCommand command) = 0;
};

} // namespace tilvaro::ui
