#pragma once
// Puts the todo panel and the notes panel into the main window's slots and
// answers what they need of it from the account session: the data file, the
// calendars, the selected date. The changes they store go to the session,
// and they follow the changes the session announces.
#include "ui/items/TodoNotesHost.h"

#include <QObject>
#include <QPointer>

#include <string>

namespace tilvaro {
class SoundPlayer;
}

namespace tilvaro::ui {

class AccountSession;
class NotePanel;
class MainWindow;
class StickyNotes;
class TodoPanel;

class TodoNotesMainHost : public QObject, public TodoNotesHost {
    Q_OBJECT
public:
    /// Creates both panels in the main window's slots, their tool bars in its
    /// tool bar places, and the hooks through which it loads and steps them.
    /// Made once while the main window is built, before a panel is shown.
    TodoNotesMainHost(MainWindow& main, AccountSession& session, SoundPlayer* player);

    TodoPanel* todoPanel() const { return todo_; }
    NotePanel* notePanel() const { return notes_; }
    StickyNotes* stickyNotes() const;

    /// Before the main window lets go of its data file: stores the note being
    /// typed, closes the open todo editors, takes the sticky note windows away
    /// and cuts the panels off from the window, which is going away.
    void detach();
    /// The end of the program: every sticky note is stored and its window
    /// closed; which were open, and where, is kept for the account's next login.
    void closeStickyNotes(const std::string& account);
    /// After the login: the sticky notes open at the last end come back.
    void reopenStickyNotes(const std::string& account);
    /// Stores what is typed in the notes panel and the sticky notes now,
    /// before something holds the file for a while (a sync), so that their
    /// typing pauses do not store in the middle of it.
    void storeTyped();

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
    void showFuncPanel(PanelKind kind) override;
    void setPanelHeader(const QString& text, Qt::Alignment alignment) override;
    void applyFullSizeLayout() override;
    void itemsChanged(const ItemChange& change) override;
    void openNoteWindow(const std::string& key) override;
    bool hasTodoHtmlExport() override { return true; }
    void exportTodosToHtml() override;
    bool hasViewAllTodos() override { return true; }
    void viewAllTodos() override;
    std::string programFolder() override;
    SoundPlayer* soundPlayer() override { return player_; }

private:
    MainWindow& main_;
    AccountSession& session_;
    SoundPlayer* player_;
    TodoPanel* todo_ = nullptr;
    NotePanel* notes_ = nullptr;
    QPointer<StickyNotes> stickies_;
};

} // namespace tilvaro::ui
