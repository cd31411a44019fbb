#pragma once
// Sound players that write what they are told into one log shared by all of
// them, so a test sees which window sounded and which was silenced, in order.
#include "platform/SoundPlayer.h"

#include <memory>
#include <string>
#include <vector>

namespace tilvaro::test {

class SoundLog {
public:
    class Player final : public SoundPlayer {
    public:
        Player(SoundLog& log, int number) : log_(log), number_(number) {}
        void play(const std::string& path) override
        {
            log_.entries.push_back(std::to_string(number_) + " play " + path);
        }
        void stop() override { log_.entries.push_back(std::to_string(number_) + " stop"); }
        bool hasOutputDevice() const override { return log_.device; }

    private:
        SoundLog& log_;
        int number_;
    };

    /// A new player, numbered from 1 in the order they are made.
    std::unique_ptr<SoundPlayer> make() { return std::make_unique<Player>(*this, ++made_); }

    std::vector<std::string> entries;
    /// Whether the players find a sound device.
    bool device = true;

private:
    int made_ = 0;
};

} // namespace tilvaro::test
