#pragma once
// The reminders' desktop notifications as bReminderNotifications allows
// them: posted through the desktop's service while the setting is on,
// nothing posted while it is off. The setting is looked at for each
// reminder, so a change in the options dialog counts from the next one.
#include "platform/DesktopNotifications.h"

#include <memory>

namespace tilvaro {
struct Settings;
}

namespace tilvaro::ui {

class ReminderNotificationSwitch final : public DesktopNotifications {
public:
    ReminderNotificationSwitch(const Settings& settings, std::shared_ptr<DesktopNotifications> service);

    Id notify(const std::string& summary, const std::string& body, const std::string& actionLabel,
              std::function<void()> onAction) override;
    void close(Id id) override;

private:
    const Settings& settings_;
    std::shared_ptr<DesktopNotifications> service_;
};

} // namespace tilvaro::ui
