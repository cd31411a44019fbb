#pragma once
// Plays reminder sounds. One player plays one sound at a time; a file that is
// missing or cannot be played gives silence, never an error.
#include <string>

namespace tilvaro {

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    /// Stops what is playing, then plays the file once.
    virtual void play(const std::string& path) = 0;
    /// Stops playing and lets go of the file.
    virtual void stop() = 0;
    /// Whether the system offers a device to play on; without one every
    /// sound is silence, which "Test Sound" must say.
    virtual bool hasOutputDevice() const { return true; }
};

} // namespace tilvaro
