#pragma once
// tm_alarm: the look at the reminder lists, and the one place in the program
// that notices a new day. The clock is read only here (and it is the injected
// one), so tests drive time by setting it and calling tick().
//
// Appointments fall due on whole minutes and the day changes on one, so the
// timer looks at each turn of the minute (the minute alarm, which also rings
// at once when the clock is set or the machine wakes) rather than every
// second: an idle program wakes once a minute. Besides, it looks at once when
// the lists change (a todo item overdue when its list is built fires then),
// and at the second a todo reminder falls due between two minute turns.
//
// A tick compares the clock with the previous tick rather than waiting for an
// exact moment: a late or missed tick (a busy program, a stopped process, a
// suspended machine) fires what fell due meanwhile once, in order.
#include "core/calendar/ReminderScheduler.h"
#include "core/util/DateTime.h"
#include "platform/qt/MinuteAlarm.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace tilvaro::ui {

class ReminderTimer : public QObject {
    Q_OBJECT
public:
    /// Without an alarm, the system's minute alarm.
    ReminderTimer(ReminderScheduler& scheduler, std::function<DateTime()> clock,
                  std::unique_ptr<platform::MinuteAlarm> alarm = nullptr, QObject* parent = nullptr);
    ~ReminderTimer() override;

    /// Starts ticking. The first start takes the clock's date as today unless
    /// the scheduler has one, and counts reminders due from this moment on.
    void start();
    /// Stops ticking (the data file is closed); a start after it fires what
    /// fell due in between.
    void stop();
    bool active() const { return active_; }

    /// One look at the clock: the change of day, then the due reminders.
    void tick();

    /// When the next look comes before the next turn of the minute: in this
    /// many milliseconds (none: at the turn of the minute).
    std::optional<int> nextLookMs() const;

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
    /// The look between two minute turns: at once, or when the next todo
    /// reminder falls due.
    void planNextLook(DateTime now);

    ReminderScheduler& scheduler_;
    std::function<DateTime()> clock_;
    std::unique_ptr<platform::MinuteAlarm> alarm_;
    QTimer soon_;
    std::optional<DateTime> previousTick_;
    bool active_ = false;
    bool ticking_ = false;
};

} // namespace tilvaro::ui
