#include "ui/calendar/ReminderTimer.h"

#include <utility>

namespace tilvaro::ui {

namespace {

// A look planned for a todo reminder comes this long after its second, so
// that the clock read then is safely in it.
constexpr int kMarginMs = 100;

} // namespace

ReminderTimer::ReminderTimer(ReminderScheduler& scheduler, std::function<DateTime()> clock,
                             std::unique_ptr<platform::MinuteAlarm> alarm, QObject* parent)
    : QObject(parent), scheduler_(scheduler), clock_(std::move(clock)),
      alarm_(alarm ? std::move(alarm) : platform::MakeMinuteAlarm())
{
    soon_.setSingleShot(true);
    soon_.setTimerType(Qt::PreciseTimer);
    connect(&soon_, &QTimer::timeout, this, &ReminderTimer::tick);
    // A change of the lists may have brought a reminder that is due already.
    scheduler_.OnListsChanged = [this] {
        if (active_ && !ticking_)
            soon_.start(0);
    };
}

ReminderTimer::~ReminderTimer()
{
    scheduler_.OnListsChanged = nullptr;
    alarm_->stop();
}

std::optional<int> ReminderTimer::nextLookMs() const
{
    if (!soon_.isActive())
        return std::nullopt;
    return soon_.remainingTime();
}

void ReminderTimer::planNextLook(DateTime now)
{
    soon_.stop();
    if (!active_)
        return;
    const std::optional<DateTime> next = scheduler_.NextTodoReminderAfter(now);
    if (!next)
        return;
    const int64_t seconds = next->seconds() - now.seconds();
    // Later ones are looked at again at a turn of the minute.
    if (seconds < 60 - now.second())
        soon_.start(static_cast<int>(seconds * 1000 + kMarginMs));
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
    active_ = true;
    alarm_->start([this] { tick(); });
    // What fell due while stopped, and a todo item overdue at start, at once.
    soon_.start(0);
}

void ReminderTimer::stop()
{
    active_ = false;
    alarm_->stop();
    soon_.stop();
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
    planNextLook(now);
    // The windows open on this thread once the tick is over, in firing order
    // (queued calls are delivered in the order they were posted).
    for (DueReminder& r : result.due)
        QMetaObject::invokeMethod(
            this, [this, due = std::move(r)] { emit reminderDue(due); }, Qt::QueuedConnection);
}

} // namespace tilvaro::ui
