#include "platform/qt/QtSoundPlayer.h"

#include "core/util/ResourceFile.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QBuffer>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

namespace tilvaro {

QtSoundPlayer::QtSoundPlayer() = default;

QtSoundPlayer::~QtSoundPlayer()
{
    if (player_)
        player_->stop();
}

void QtSoundPlayer::ensurePlayer()
{
    // The media back end is started on first use only: most sessions never
    // play a sound, and starting it costs time at program start.
    if (player_)
        return;
    output_ = std::make_unique<QAudioOutput>();
    player_ = std::make_unique<QMediaPlayer>();
    player_->setAudioOutput(output_.get());
}

void QtSoundPlayer::play(const std::string& path)
{
    std::optional<std::string> bytes = ReadResourceFile(path, ResourceKind::Sound);
    if (!bytes)
        return;
    ensurePlayer();
    player_->stop();
    auto source = std::make_unique<QBuffer>();
    source->setData(bytes->data(), static_cast<qsizetype>(bytes->size()));
    source->open(QIODevice::ReadOnly);
    // The file's URL tells the back end the format by its name; the bytes
    // come from the buffer.
    player_->setSourceDevice(source.get(), QUrl::fromLocalFile(QString::fromStdString(path)));
    source_ = std::move(source);
    player_->play();
}

bool QtSoundPlayer::hasOutputDevice() const
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

void QtSoundPlayer::stop()
{
    if (!player_)
        return;
    player_->stop();
    player_->setSource(QUrl());
    source_.reset();
}

} // namespace tilvaro
