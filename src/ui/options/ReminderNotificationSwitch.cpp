/*
 * Stands between the reminders and the real notification service: posting is gated by the live
 * setting and by whether a service exists, while closing depends on the service alone.
 */
#include "ui/options/ReminderNotificationSwitch.h"

#include "core/settings/Settings.h"

namespace tilvaro::ui {

// The settings are held by reference and must outlive this object; a null service is accepted.
ReminderNotificationSwitch::ReminderNotificationSwitch(const Settings& settings,
                                                       std::shared_ptr<DesktopNotifications> service)
    : settings_(settings), service_(std::move(service))
{
}

DesktopNotifications::Id ReminderNotificationSwitch::notify(const std::string& summary,
                                                            const std::string& body,
                                                            const std::string& actionLabel,
                                                            std::function<void()> onAction)
{
    // Here onAction is dropped without being called, and the caller gets 0 as the id.
    if (!settings_.bReminderNotifications || !service_)
        return 0;
    return service_->notify(summary, body, actionLabel, std::move(onAction));
}

void ReminderNotificationSwitch::close(Id id)
{
    // One posted before the setting was switched off is still withdrawn.
    if (service_)
        service_->close(id);
}

} // namespace tilvaro::ui
