#pragma once
// A wake-up at each turn of the wall clock's minute, and at once when the
// wall clock is set or the machine wakes from sleep, with no look at the
// clock in between: what a clock face that shows minutes needs to stay right
// while costing one wake-up a minute.
#include <functional>
#include <memory>

namespace tilvaro::platform {

class MinuteAlarm {
public:
    virtual ~MinuteAlarm() = default;
    /// Calls `ring` shortly after every turn of the local minute, and as soon
    /// as the wall clock was set or the machine resumed, until stop(). A ring
    /// may come more than once for one minute; the receiver compares.
    virtual void start(std::function<void()> ring) = 0;
    virtual void stop() = 0;
};

/// The Linux form: one timerfd on the real-time clock, due at the next minute
/// and every minute after, cancelled by the kernel when the clock is set or
/// the machine resumes.
std::unique_ptr<MinuteAlarm> MakeMinuteAlarm();

} // namespace tilvaro::platform
