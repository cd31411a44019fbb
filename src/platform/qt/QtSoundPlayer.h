#pragma once
// SoundPlayer on Qt Multimedia: WAV and MP3 (whatever the media back end
// decodes). Decoding errors are swallowed: a sound that cannot be played is
// silence.
#include "platform/SoundPlayer.h"

#include <memory>

class QMediaPlayer;
class QAudioOutput;
class QBuffer;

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
    // The sound being played, read into memory first: the player never opens
    // a file itself, so a named pipe or device in a sound folder cannot block it.
    std::unique_ptr<QBuffer> source_;
    std::unique_ptr<QMediaPlayer> player_;
};

} // namespace tilvaro
