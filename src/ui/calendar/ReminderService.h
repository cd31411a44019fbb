#pragma once
// The reminders of a running program: the timer over the scheduler's lists,
// the windows it opens, and what those windows do with the data file and the
// editors. The main window owns one and gives it what it needs here, so the
// reminders depend on no particular window class.
#include "core/calendar/ReminderScheduler.h"
#include "core/store/Database.h"
#include "core/util/DateTime.h"
#include "ui/calendar/ReminderTimer.h"
#include "ui/calendar/ReminderWindow.h"
#include "ui/calendar/ReminderWindows.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

namespace tilvaro {
class DesktopNotifications;
}

namespace tilvaro::ui {

class AccountSession;

struct ReminderServiceParts {
    /// The reminder lists; they outlive the service.
    ReminderScheduler* scheduler = nullptr;
    std::function<DateTime()> clock;
    /// The open data file; null while it is closed.
    std::function<db::Database*()> database;
    /// The editors: they report an item that no longer exists themselves.
    std::function<void(const std::string& key)> editAppointment;
    /// The appointment's occurrence on a day; empty: editAppointment.
    std::function<void(const std::string& key, Date day)> editOccurrence;
    std::function<void(const std::string& key)> editTodoItem;
    /// A dismiss changed the item's row (its reminder flag): the views that
    /// show it follow. Nothing when empty.
    std::function<void(bool isTodo, const std::string& key)> dismissed;
    /// Owner of the error boxes of a dismiss that could not be stored.
    QWidget* messageOwner = nullptr;
    std::string programFolder; // ends in '/'
    /// A sound player for each reminder window.
    ReminderWindows::PlayerFactory makePlayer;
    /// Desktop notifications; null for none.
    std::shared_ptr<DesktopNotifications> notifications;
    /// The minute alarm of the reminder timer; empty: the system's.
    std::function<std::unique_ptr<platform::MinuteAlarm>()> makeMinuteAlarm;
};

class ReminderService : public QObject, private ReminderHost {
    Q_OBJECT
public:
    explicit ReminderService(ReminderServiceParts parts, QObject* parent = nullptr);
    ~ReminderService() override;

    /// The reminders of the account session: its lists, clock and data file
    /// (the parts' own are replaced). The timer runs, rests while the file
    /// is let go of, and hands the new day it notices to the session, which
    /// builds today's lists again inside the tick.
    static ReminderService* startFor(AccountSession& session, ReminderServiceParts parts, QObject* parent);

    /// tm_alarm. Its dayChanged signal is the program's one notice of a new
    /// day: whatever shows "today" connects to it.
    ReminderTimer& timer() { return timer_; }
    ReminderWindows& windows() { return *windows_; }

private:
    void editAppointment(const std::string& key) override;
    void editOccurrence(const std::string& key, Date day) override;
    void editTodoItem(const std::string& key) override;
    void dismissReminder(bool isTodo, const std::string& key) override;
    void snoozeReminder(bool isTodo, const std::string& key, int64_t delaySeconds) override;

    ReminderServiceParts parts_;
    ReminderTimer timer_;
    std::unique_ptr<ReminderWindows> windows_;
};

} // namespace tilvaro::ui
