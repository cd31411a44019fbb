#pragma once
// The todo panel: the tool bar and the todo list of the ticked calendars,
// filtered and sorted as the user picked, with the operations the todo editor,
// the desktop calendar and the reminder scheduler use to keep the list and the
// table in step.
#include "core/items/TodoQueries.h"
#include "core/store/Records.h"
#include "ui/items/TodoListView.h"
#include "ui/items/TodoNotesHost.h"

#include <QPointer>
#include <QWidget>

#include <string>
#include <vector>

class QAction;
class QActionGroup;
class QMenu;
class QToolBar;
class QToolButton;

namespace tilvaro::ui {

class NotePanel;
class TodoEditor;

class TodoPanel : public QWidget {
    Q_OBJECT
public:
    explicit TodoPanel(TodoNotesHost& host, QWidget* parent = nullptr);
    ~TodoPanel() override;

    /// The notes panel that exports go to and that shares the full-size toggle.
    void setNotePanel(NotePanel* notes) { notes_ = notes; }

    /// What the main window does when it shows this panel: the end date column
    /// for the current full size, then LoadTodoList.
    void showPanel();

    // Operations of the main window.
    void loadTodoList();
    /// A change of todo items stored elsewhere (or by this panel, which then
    /// has it already).
    void itemsChangedElsewhere(const ItemChange& change);
    /// Appends a row for an item (the caller tells the change).
    bool insertTodoItem(const TTodoData& item);
    /// Writes the list item of a row back to the table.
    bool saveTodoItem(int row);
    /// Copies the row of a key, changed elsewhere, into its list item.
    void refreshTodoItem(const std::string& key);
    /// Soft-deletes without asking (the desktop calendar asks first).
    bool deleteTodoItem(const std::string& key);
    bool setTodoComplete(const std::string& key, bool complete);
    /// The export lines of the item in a row.
    std::vector<std::string> todoItemText(int row) const;

    /// The todo editor for a new item created at `creation`, or for the item
    /// with a key (nothing and a message when there is no such item).
    TodoEditor* newTodoItem(DateTime creation);
    TodoEditor* editTodoItem(const std::string& key);
    /// Frees the editors this panel opened that are still open (the main
    /// window going away).
    void closeEditors();

    // Commands.
    void newFromToolbar();
    void newFromMenu();
    void editSelected();
    /// Asks, then deletes the selected item.
    void deleteSelected();
    void toggleOnlyCurrentDate();
    void toggleShowCompleted();
    void toggleShowUncompleted();
    void setSortType(int sortType);
    void setSortAscending(bool ascending);
    void exportAllToNote();
    void exportSelectedToNote();
    /// Inverts bNoteFullSize for the todo panel, the notes panel and the layout.
    void toggleFullSize();
    void toggleCompletionOf(int row);
    void selectPrevious();
    void selectNext();

    TodoListModel& model() { return model_; }
    TodoListView* view() const { return view_; }
    TodoItemDelegate* delegate() const { return delegate_; }
    QToolBar* toolBar() const { return toolBar_; }
    QMenu* listMenu() const { return listMenu_; }
    QMenu* filterMenu() const { return filterMenu_; }
    QMenu* sortMenu() const { return sortMenu_; }
    /// Sets the check marks of the three menus from the settings and the
    /// enabling of "Edit..." and "Delete" from the selection.
    void updateMenus();
    QAction* fullSizeAction() const { return actFullSize_; }
    int selectedRow() const { return view_->selectedRow(); }

signals:
    void listLoaded();

private:
    void buildToolBar();
    void buildMenus();
    void setHeaderAfterLoad();
    void reloadAll();
    /// Tells the host of a stored change made here.
    void told(ItemChange::What what, const std::string& key);
    void changeCompletionFilter(void (*toggle)(TodoFilter&));
    void exportToNote(const std::vector<int>& rows, const std::string& subject);
    int imageIndexOf(const std::string& calKey);
    QIcon calendarIconOf(int index);

    TodoNotesHost& host_;
    NotePanel* notes_ = nullptr;
    TodoListModel model_;
    TodoListView* view_ = nullptr;
    TodoItemDelegate* delegate_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QMenu* listMenu_ = nullptr;
    QMenu* filterMenu_ = nullptr;
    QMenu* sortMenu_ = nullptr;
    std::vector<QPointer<TodoEditor>> editors_;

    QAction* actFullSize_ = nullptr;
    QAction* menuEdit_ = nullptr;
    QAction* menuDelete_ = nullptr;
    // Check items: [0] in the list menu, [1] in the filter or sort menu.
    QAction* onlyCurrent_[2] = {};
    QAction* showCompleted_[2] = {};
    QAction* showUncompleted_[2] = {};
    QAction* sortBy_[2][kTodoSortCount] = {};
    QAction* sortAsc_[2] = {};
    QAction* sortDesc_[2] = {};
};

} // namespace tilvaro::ui
