#include "platform/qt/QtSoundPlayer.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFileInfo>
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
    const QString file = QString::fromStdString(path);
    if (!QFileInfo(file).isFile())
        return;
    ensurePlayer();
    player_->stop();
    player_->setSource(QUrl::fromLocalFile(file));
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
}

} // namespace tilvaro
