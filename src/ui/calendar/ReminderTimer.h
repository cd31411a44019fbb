#pragma once
// tm_alarm: the once-a-second look at the reminder lists, and the one place
// in the program that notices a new day. The clock is read only here (and it
// is the injected one), so tests drive time by setting it and calling tick().
//
// A tick compares the clock with the previous tick rather than waiting for an
// exact second: a late or missed tick (a busy program, a stopped process, a
// suspended machine) fires what fell due meanwhile once, in order.
#include "core/calendar/ReminderScheduler.h"
#include "core/util/DateTime.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

namespace tilvaro::ui {

class ReminderTimer : public QObject {
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 1000;

    ReminderTimer(ReminderScheduler& scheduler, std::function<DateTime()> clock, QObject* parent = nullptr);

    /// Starts ticking. The first start takes the clock's date as today unless
    /// the scheduler has one, and counts reminders due from this moment on.
    void start();
    /// Stops ticking (the data file is closed); a start after it fires what
    /// fell due in between.
    void stop();
    bool active() const { return timer_.isActive(); }

    /// One look at the clock: the change of day, then the due reminders.
    void tick();

signals:
    /// The date differs from the one the lists were built for. Emitted inside
    /// the tick, before the lists are looked at: the receivers rebuild the
    /// reminder lists and everything else that shows "today" for the new
    /// date, once. The desktop calendar and the tray icon take their new day
    /// from here as well.
    void dayChanged(tilvaro::Date today);
    /// A reminder fell due. Delivered after the tick that found it has
    /// finished, one call per reminder in firing order.
    void reminderDue(const tilvaro::DueReminder& reminder);

private:
    ReminderScheduler& scheduler_;
    std::function<DateTime()> clock_;
    QTimer timer_;
    std::optional<DateTime> previousTick_;
    bool ticking_ = false;
};

} // namespace tilvaro::ui
