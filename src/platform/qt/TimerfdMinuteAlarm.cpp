#include "platform/qt/MinuteAlarm.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <ctime>
#include <sys/timerfd.h>
#include <unistd.h>

namespace tilvaro::platform {

namespace {

// A ring comes this long after the minute turns, so that whoever reads the
// clock on it is safely in the new minute.
constexpr long kMarginNs = 100'000'000;
// Only when no timerfd can be had: a plain look every second.
constexpr int kFallbackIntervalMs = 1000;

class TimerfdMinuteAlarm final : public MinuteAlarm {
public:
    TimerfdMinuteAlarm() : fd_(timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC))
    {
        if (fd_ >= 0) {
            notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
            notifier_->setEnabled(false);
            QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { expired(); });
        } else {
            fallback_.setInterval(kFallbackIntervalMs);
            fallback_.setTimerType(Qt::PreciseTimer);
            QObject::connect(&fallback_, &QTimer::timeout, [this] {
                if (ring_)
                    ring_();
            });
        }
    }
    ~TimerfdMinuteAlarm() override
    {
        notifier_.reset();
        if (fd_ >= 0)
            ::close(fd_);
    }

    void start(std::function<void()> ring) override
    {
        ring_ = std::move(ring);
        if (fd_ < 0) {
            fallback_.start();
            return;
        }
        arm();
        notifier_->setEnabled(true);
    }

    void stop() override
    {
        fallback_.stop();
        if (fd_ < 0)
            return;
        notifier_->setEnabled(false);
        const itimerspec off{};
        timerfd_settime(fd_, 0, &off, nullptr);
    }

private:
    // Due at the next turn of the local minute, then every 60 s. Absolute
    // on the real-time clock, so a machine that slept past it is woken at
    // once; cancel-on-set makes the kernel end the wait when the clock is
    // set (or the machine resumes) and the turns have moved.
    void arm()
    {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        tm local{};
        localtime_r(&now.tv_sec, &local);
        itimerspec when{};
        when.it_value.tv_sec = now.tv_sec - local.tm_sec + 60;
        when.it_value.tv_nsec = kMarginNs;
        when.it_interval.tv_sec = 60;
        timerfd_settime(fd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &when, nullptr);
    }

    void expired()
    {
        uint64_t count = 0;
        const ssize_t n = ::read(fd_, &count, sizeof count);
        if (n < 0 && errno == ECANCELED)
            arm(); // the clock was set: the minute turns elsewhere now
        else if (n != static_cast<ssize_t>(sizeof count))
            return;
        if (ring_)
            ring_();
    }

    int fd_;
    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer fallback_;
    std::function<void()> ring_;
};

} // namespace

std::unique_ptr<MinuteAlarm> MakeMinuteAlarm()
{
    return std::make_unique<TimerfdMinuteAlarm>();
}

} // namespace tilvaro::platform
