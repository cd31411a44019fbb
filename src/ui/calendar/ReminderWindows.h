#pragma once
// Opens the reminder windows (ShowReminderWindow): each new one silences the
// ones already open and cascades 20 pixels right of and below the lowest,
// rightmost of them. Where the desktop has a notification service, each
// reminder is also posted there, and picking it brings its window forward.
#include "core/calendar/ReminderScheduler.h"
#include "ui/calendar/ReminderWindow.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>

namespace tilvaro {
class DesktopNotifications;
class SoundPlayer;
} // namespace tilvaro

namespace tilvaro::ui {

class ReminderWindows : public QObject {
    Q_OBJECT
public:
    using PlayerFactory = std::function<std::unique_ptr<SoundPlayer>()>;

    /// notifications may be null (no desktop notifications).
    ReminderWindows(ReminderHost& host, std::string programFolder, PlayerFactory makePlayer,
                    DesktopNotifications* notifications, QObject* parent = nullptr);
    /// Closes the windows still open: they act on the host.
    ~ReminderWindows() override;

    /// Opens, places, shows and raises the window of a due reminder.
    ReminderWindow* show(const DueReminder& reminder);
    /// The windows open (shown), oldest first.
    QList<ReminderWindow*> openWindows() const;

    /// The cascade step, in pixels.
    static constexpr int kCascade = 20;

private:
    ReminderHost& host_;
    std::string programFolder_;
    PlayerFactory makePlayer_;
    DesktopNotifications* notifications_;
    QList<QPointer<ReminderWindow>> windows_;
};

} // namespace tilvaro::ui
