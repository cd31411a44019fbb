#include "ui/mainwindow/DayWatch.h"

#include <utility>

namespace tilvaro::ui {

namespace {

// After the minute turns, so a look never lands a hair before midnight; and
// never longer than a minute even when the clock runs oddly. Timers run on
// the monotonic clock, which stands still during sleep: after waking the
// pending look comes within a minute.
constexpr int kMarginMs = 250;
constexpr int kMaxIntervalMs = 60 * 1000 + kMarginMs;

} // namespace

DayWatch::DayWatch(std::function<DateTime()> clock, QObject* parent)
    : QObject(parent), clock_(std::move(clock))
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::CoarseTimer);
    connect(&timer_, &QTimer::timeout, this, &DayWatch::check);
}

void DayWatch::start(Date today)
{
    lastSeen_ = today;
    timer_.start(nextInterval());
}

void DayWatch::stop()
{
    timer_.stop();
}

int DayWatch::nextInterval() const
{
    const int second = clock_().second();
    const int ms = (60 - second) * 1000 + kMarginMs;
    return ms > 0 && ms <= kMaxIntervalMs ? ms : kMaxIntervalMs;
}

void DayWatch::check()
{
    const Date today = clock_().date();
    // Armed before the signal: a handler that shows a message box runs a
    // nested event loop, and the watch must go on meanwhile.
    timer_.start(nextInterval());
    if (today == lastSeen_)
        return;
    lastSeen_ = today;
    emit dayChanged(today);
}

} // namespace tilvaro::ui
