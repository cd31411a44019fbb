#include "ui/calendar/ReminderTimer.h"

#include <utility>

namespace tilvaro::ui {

ReminderTimer::ReminderTimer(ReminderScheduler& scheduler, std::function<DateTime()> clock, QObject* parent)
    : QObject(parent), scheduler_(scheduler), clock_(std::move(clock))
{
    timer_.setInterval(kIntervalMs);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &ReminderTimer::tick);
}

void ReminderTimer::start()
{
    if (!previousTick_) {
        const DateTime now = clock_();
        if (!scheduler_.Today())
            scheduler_.SetToday(now.date());
        // A reminder due in the second the timer starts counts too.
        previousTick_ = now.addSeconds(-1);
    }
    timer_.start();
}

void ReminderTimer::stop()
{
    timer_.stop();
}

void ReminderTimer::tick()
{
    // A receiver of dayChanged that shows a message box runs the event loop,
    // and with it this timer; the tick in progress finishes first.
    if (ticking_)
        return;
    ticking_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{ticking_};
    const DateTime now = clock_();
    TickResult result =
        scheduler_.Tick(previousTick_, now, [this](DateTime today) { emit dayChanged(today.date()); });
    previousTick_ = now;
    // The windows open on this thread once the tick is over, in firing order
    // (queued calls are delivered in the order they were posted).
    for (DueReminder& r : result.due)
        QMetaObject::invokeMethod(
            this, [this, due = std::move(r)] { emit reminderDue(due); }, Qt::QueuedConnection);
}

} // namespace tilvaro::ui
