#pragma once
// SoundPlayer on Qt Multimedia: WAV and MP3 (whatever the media back end
// decodes). Decoding errors are swallowed: a sound that cannot be played is
// silence.
#include "platform/SoundPlayer.h"

#include <memory>

class QMediaPlayer;
class QAudioOutput;

namespace tilvaro {

class QtSoundPlayer final : public SoundPlayer {
public:
    QtSoundPlayer();
    ~QtSoundPlayer() override;
    void play(const std::string& path) override;
    void stop() override;
    bool hasOutputDevice() const override;

private:
    void ensurePlayer();

    std::unique_ptr<QAudioOutput> output_;
    std::unique_ptr<QMediaPlayer> player_;
};

} // namespace tilvaro
