#pragma once
// Puts the todo panel and the notes panel into the main window's slots and
// answers what they need of it.
#include "ui/items/TodoNotesHost.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <string>

namespace tilvaro {
class SoundPlayer;
}

namespace tilvaro::ui {

class NotePanel;
class MainWindow;
class StickyNotes;
class TodoPanel;

class TodoNotesMainHost : public QObject, public TodoNotesHost {
    Q_OBJECT
public:
    TodoNotesMainHost(MainWindow& main, std::string programFolder, SoundPlayer* player,
                      std::function<DateTime()> clock);

    TodoPanel* todoPanel() const { return todo_; }
    NotePanel* notePanel() const { return notes_; }
    StickyNotes* stickyNotes() const;

    db::Database* database() override;
    Settings& settings() override;
    QWidget* hostWindow() override;
    bool hostShowing() override;
    int calendarCount() override;
    std::string calendarKey(int index) override;
    QString calendarName(int index) override;
    QIcon calendarIcon(int index) override;
    int calendarIndexOfKey(const std::string& key) override;
    std::vector<std::string> tickedCalendarKeys() override;
    int selectedCalendarIndex() override;
    Date selectedDate() override;
    void setSelectedDate(Date date) override;
    DateTime now() override;
    void showFuncPanel(int kind) override;
    void setPanelHeader(const QString& text, Qt::Alignment alignment) override;
    void applyFullSizeLayout() override;
    void addTodoReminder(const TTodoData& item) override;
    void updateTodoReminder(const TTodoData& item) override;
    void dropTodoReminder(const std::string& key) override;
    void buildTodoReminders() override;
    void openNoteWindow(const std::string& key) override;
    void reloadDeskTodos() override;
    void reloadDeskNotes() override;
    bool hasTodoHtmlExport() override { return true; }
    void exportTodosToHtml() override;
    bool hasViewAllTodos() override { return true; }
    void viewAllTodos() override;
    std::string programFolder() override { return programFolder_; }
    SoundPlayer* soundPlayer() override { return player_; }

private:
    MainWindow& main_;
    std::string programFolder_;
    SoundPlayer* player_;
    std::function<DateTime()> clock_;
    TodoPanel* todo_ = nullptr;
    NotePanel* notes_ = nullptr;
    QPointer<StickyNotes> stickies_;
};

/// Creates both panels in the main window's slots, their tool bars in its
/// tool bar places, and the hooks through which it loads and steps them.
/// Called once while the main window is built, before a panel is shown.
TodoNotesMainHost* AttachTodoNotesPanels(MainWindow& main, const std::string& programFolder,
                                         SoundPlayer* player, std::function<DateTime()> clock);

/// Before the main window lets go of its data file: stores the note being
/// typed, closes the open todo editors, takes the sticky note windows away
/// and cuts the panels off from the window, which is going away.
void DetachTodoNotesPanels(QWidget& main);

/// The end of the program: every sticky note is stored and its window
/// closed; which were open, and where, is kept for the account's next login.
void CloseStickyNotes(QWidget& main, const std::string& programFolder, const std::string& account);
/// After the login: the sticky notes open at the last end come back.
void ReopenStickyNotes(QWidget& main, const std::string& programFolder, const std::string& account);

/// The panels of a main window (nothing before they were attached).
TodoPanel* TodoPanelOf(const QWidget& main);
NotePanel* NotePanelOf(const QWidget& main);
/// The main window's sticky notes (nothing before the panels were attached).
StickyNotes* StickyNotesOf(const QWidget& main);

} // namespace tilvaro::ui
