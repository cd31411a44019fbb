#pragma once
// Desktop notifications: a short message the desktop shows beside the
// program's own windows, with one action the user can pick from it. Where the
// desktop has no notification service, posting does nothing.
#include <cstdint>
#include <functional>
#include <string>

namespace tilvaro {

class DesktopNotifications {
public:
    using Id = uint32_t;

    virtual ~DesktopNotifications() = default;
    /// Posts a notification. onAction runs on the program's thread when the
    /// user picks the notification's action (or the notification itself);
    /// it is forgotten once the notification is closed. Returns a handle for
    /// close(), 0 when nothing was posted.
    virtual Id notify(const std::string& summary, const std::string& body, const std::string& actionLabel,
                      std::function<void()> onAction) = 0;
    /// Withdraws a posted notification; nothing for an unknown or closed one.
    virtual void close(Id id) = 0;
};

} // namespace tilvaro
