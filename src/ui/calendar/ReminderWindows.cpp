/*
 * Opens a window for each due reminder and, given a notification service, a desktop notification
 * tied to it. show() silences the windows still open, places the new one below and to the right of
 * them, then fills, shows and activates it. windows_ holds guarded pointers because a window is
 * deleted after closing.
 */
#include "ui/calendar/ReminderWindows.h"

#include "platform/DesktopNotifications.h"
#include "platform/SoundPlayer.h"

#include <algorithm>
#include <utility>

namespace tilvaro::ui {

ReminderWindows::ReminderWindows(ReminderHost& host, std::string programFolder, PlayerFactory makePlayer,
                                 DesktopNotifications* notifications, QObject* parent)
    : QObject(parent), host_(host), programFolder_(std::move(programFolder)),
      makePlayer_(std::move(makePlayer)), notifications_(notifications)
{
}

ReminderWindows::~ReminderWindows()
{
    // Windows already gone read as null, which delete ignores. Deleting the rest here, while this
    // object can still receive destroyed, also closes their notifications.
    for (const QPointer<ReminderWindow>& w : windows_)
        delete w.data();
}

QList<ReminderWindow*> ReminderWindows::openWindows() const
{
    QList<ReminderWindow*> out;
    // A closed window waits for its deletion a moment; it is open no more.
    for (const QPointer<ReminderWindow>& w : windows_)
        if (w && w->isVisible())
            out << w.data();
    return out;
}

ReminderWindow* ReminderWindows::show(const DueReminder& reminder)
{
    windows_.removeAll(QPointer<ReminderWindow>());
    int top = 0;
    int left = 0;
    for (ReminderWindow* open : openWindows()) {
        // The maxima are taken separately: windows at (394, 211) and (450, 190) give the base
        // (450, 211). With none open both stay 0 and the constructor's position is kept.
        top = std::max(top, open->y());
        left = std::max(left, open->x());
        open->stopSound();
    }

    auto* w = new ReminderWindow(host_, reminder, programFolder_, makePlayer_ ? makePlayer_() : nullptr);
    windows_.append(w);
    if (top != 0 && left != 0)
        w->move(left + kCascade, top + kCascade);
    w->setUp();
    w->show();
    w->raise();
    w->activateWindow();

    if (notifications_) {
        const std::string& subject = reminder.isTodo ? reminder.todo.Subject : reminder.plan.Subject;
        // The notification may be clicked after the window has gone; the guarded pointer then
        // makes the click do nothing.
        const QPointer<ReminderWindow> target(w);
        const DesktopNotifications::Id id =
            notifications_->notify(subject, ReminderTimeText(reminder), "Show", [target] {
                if (!target)
                    return;
                if (target->isMinimized())
                    target->showNormal();
                target->raise();
                target->activateWindow();
            });
        if (id != 0) {
            DesktopNotifications* service = notifications_;
            // The notification goes with its window; the service outlives the
            // windows only while this object lives.
            connect(w, &QObject::destroyed, this, [service, id] { service->close(id); });
        }
    }
    return w;
}

} // namespace tilvaro::ui
