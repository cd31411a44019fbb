#include "ui/calendar/ReminderService.h"

#include "platform/DesktopNotifications.h"
#include "platform/SoundPlayer.h"
#include "ui/session/AccountSession.h"
#include "ui/widgets/common/MessageBox.h"

#include <utility>

namespace tilvaro::ui {

ReminderService::ReminderService(ReminderServiceParts parts, QObject* parent)
    : QObject(parent), parts_(std::move(parts)),
      timer_(*parts_.scheduler, parts_.clock, parts_.makeMinuteAlarm ? parts_.makeMinuteAlarm() : nullptr)
{
    windows_ = std::make_unique<ReminderWindows>(static_cast<ReminderHost&>(*this), parts_.programFolder,
                                                 parts_.makePlayer, parts_.notifications.get());
    connect(&timer_, &ReminderTimer::reminderDue, this, [this](const DueReminder& due) {
        ReminderWindow* w = windows_->show(due);
        // While the window is open a rebuild of the list does not fire the
        // same reminder again.
        ReminderScheduler* scheduler = parts_.scheduler;
        const bool isTodo = due.isTodo;
        const std::string key = isTodo ? due.todo.Key : due.plan.Key;
        connect(w, &QObject::destroyed, this,
                [scheduler, isTodo, key] { scheduler->ReminderClosed(isTodo, key); });
    });
}

ReminderService::~ReminderService()
{
    // The windows act on the lists and the data file: they go first.
    windows_.reset();
}

void ReminderService::editAppointment(const std::string& key)
{
    if (parts_.editAppointment)
        parts_.editAppointment(key);
}

void ReminderService::editOccurrence(const std::string& key, Date day)
{
    if (parts_.editOccurrence)
        parts_.editOccurrence(key, day);
    else
        editAppointment(key);
}

void ReminderService::editTodoItem(const std::string& key)
{
    if (parts_.editTodoItem)
        parts_.editTodoItem(key);
}

void ReminderService::dismissReminder(bool isTodo, const std::string& key)
{
    UiMessageSink sink(parts_.messageOwner);
    if (db::Database* db = parts_.database ? parts_.database() : nullptr) {
        parts_.scheduler->DismissReminder(*db, isTodo, key, sink);
        if (parts_.dismissed)
            parts_.dismissed(isTodo, key);
        return;
    }
    // The data file is closed (a backup is running): nothing can be stored,
    // which the user is told as for any failed update.
    sink.showMessage(isTodo ? "Update Todo item error" : "Update Appointment error", MessageKind::Error);
    parts_.scheduler->DropReminder(isTodo, key);
}

void ReminderService::snoozeReminder(bool isTodo, const std::string& key, int64_t delaySeconds)
{
    // With the data file open an appointment's snooze is stored, so a save
    // or a restart does not lose it.
    db::Database* db = parts_.database ? parts_.database() : nullptr;
    parts_.scheduler->SnoozeReminder(isTodo, key, delaySeconds, parts_.clock(), db);
}

ReminderService* ReminderService::startFor(AccountSession& session, ReminderServiceParts parts,
                                           QObject* parent)
{
    AccountSession* s = &session;
    parts.scheduler = &session.reminders();
    parts.clock = session.clock();
    parts.database = [s] { return s->database(); };
    parts.dismissed = [s](bool isTodo, const std::string& key) {
        s->itemsChanged(
            {isTodo ? ItemKind::TodoItem : ItemKind::Appointment, ItemChange::What::Changed, key, nullptr});
    };
    auto* service = new ReminderService(std::move(parts), parent);
    connect(&service->timer(), &ReminderTimer::dayChanged, s, &AccountSession::setToday);
    // No reminder may touch the file while it is let go of.
    connect(s, &AccountSession::fileReleased, service, [service] { service->timer().stop(); });
    connect(s, &AccountSession::fileTakenBack, service, [service] { service->timer().start(); });
    // The first look waits for the lists it looks at.
    if (s->listsOwed())
        connect(
            s, &AccountSession::listsReady, service, [service] { service->timer().start(); },
            Qt::SingleShotConnection);
    else
        service->timer().start();
    return service;
}

} // namespace tilvaro::ui
