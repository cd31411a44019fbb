#pragma once
// The main window's side of the desktop calendar: what the calendar hands
// over is done here with the main window's panels, editors and sticky
// notes, which store the change; then the main window's views and the
// calendar's lists are refreshed.
#include "ui/mainwindow/DesktopCalendarActions.h"

#include <QObject>
#include <QPointer>

namespace tilvaro::ui {

class BalloonTip;
class MainWindow;

class DesktopCalendarCommands : public QObject, public DesktopCalendarActions {
    Q_OBJECT
public:
    explicit DesktopCalendarCommands(MainWindow& main);

    void newTodoItem(Date day) override;
    void openTodoItem(const std::string& key) override;
    void deleteTodoItem(const std::string& key) override;
    void setTodoCompleted(const std::string& key, bool completed) override;
    void newAppointment(DateTime at) override;
    void editAppointment(const std::string& key) override;
    void editOccurrence(const std::string& key, Date day) override;
    void deleteOccurrence(const std::string& subject, const std::string& key, Date day) override;
    void deleteAppointment(const std::string& subject, const std::string& key) override;
    void newNote(DateTime at) override;
    void openNote(const std::string& key) override;
    void deleteNote(const std::string& subject, const std::string& key) override;
    void showMainWindow() override;
    void search(SearchKind kind, const std::string& prompt) override;
    void todoListSettingsChanged() override;
    void noteFilterChanged() override;
    bool offers(MainCommand command) const override;
    void run(MainCommand command) override;

    /// The prompt balloon of the last search while it is open.
    BalloonTip* searchBalloon() const;

private:
    /// The todo panel's list, today's items and the calendar's todo list.
    void todosChanged();

    MainWindow& main_;
};

} // namespace tilvaro::ui
