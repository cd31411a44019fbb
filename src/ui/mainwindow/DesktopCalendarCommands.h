#pragma once
// The main window's side of the desktop calendar: what the calendar hands
// over is done here with the main window's panels, editors and sticky
// notes, which store the change and tell the account session; every view,
// the calendar's lists too, follows from there.
#include "ui/widgets/desktop/DesktopCalendarActions.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace tilvaro::platform {
class DesktopPinning;
}

namespace tilvaro::ui {

class AccountSession;
class BalloonTip;
class DesktopWidgets;
class MainWindow;
class StickyNotes;
class TodoPanel;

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
    TodoPanel* todoPanel() const;
    StickyNotes* stickyNotes() const;

    MainWindow& main_;
};

/// Makes the desktop calendar and clock of the main window, shows those
/// shown at the last end, and has them follow the session's changes.
DesktopWidgets* AttachDesktopWidgets(MainWindow& main, AccountSession& session,
                                     std::unique_ptr<platform::DesktopPinning> pinning);

} // namespace tilvaro::ui
