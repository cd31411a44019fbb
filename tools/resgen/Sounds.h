#pragma once
// Reminder sounds, synthesised: short, soft and free of clicks.
#include "Painting.h"

#include <QByteArray>

#include <vector>

namespace resgen {

constexpr int kSampleRate = 22050;

/// 16-bit mono PCM WAV file of `samples` (-1 .. 1) at kSampleRate.
QByteArray WavFile(const std::vector<float>& samples);

/// Writes Res/Sound/DefaultAlarm.wav and the other reminder sounds.
void MakeSounds(Output& files);

} // namespace resgen
