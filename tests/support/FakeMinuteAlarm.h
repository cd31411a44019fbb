#pragma once
// A minute alarm the test rings by hand, after setting its clock.
#include "platform/qt/MinuteAlarm.h"

namespace tilvaro::testing {

class FakeMinuteAlarm final : public platform::MinuteAlarm {
public:
    void start(std::function<void()> ring) override
    {
        ring_ = std::move(ring);
        running = true;
    }
    void stop() override { running = false; }
    /// What the alarm does at a minute turn, a clock change or a resume.
    void ring()
    {
        if (running && ring_)
            ring_();
    }
    bool running = false;

private:
    std::function<void()> ring_;
};

} // namespace tilvaro::testing
