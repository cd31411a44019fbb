#include "Sounds.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>

namespace resgen {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

struct Partial {
    double ratio; // of the note's frequency
    double amp;
    double decay; // seconds for the amplitude to fall to 1/e
};

class Track {
public:
    explicit Track(double seconds) : buf_(static_cast<size_t>(seconds * kSampleRate), 0.0) {}

    /// A struck or plucked note: decaying sine partials behind a short
    /// raised-cosine attack, so no note starts with a step.
    void strike(double at, double freq, double gain, const std::vector<Partial>& partials,
                double attack = 0.004, double detune = 0.0)
    {
        const size_t start = static_cast<size_t>(at * kSampleRate);
        const size_t attackN = std::max<size_t>(1, static_cast<size_t>(attack * kSampleRate));
        for (const Partial& pt : partials) {
            const double f = freq * pt.ratio;
            if (f > kSampleRate * 0.42)
                continue; // keep well below Nyquist: no aliasing
            for (size_t n = start; n < buf_.size(); ++n) {
                const double t = static_cast<double>(n - start) / kSampleRate;
                const double env = std::exp(-t / pt.decay);
                if (env < 1e-4)
                    break;
                double a = gain * pt.amp * env;
                if (n - start < attackN)
                    a *= 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(n - start) / attackN);
                double v = std::sin(kTwoPi * f * t);
                // A quieter twin a little sharp makes the tone shimmer
                // without beating down to silence.
                if (detune > 0)
                    v = 0.78 * v + 0.22 * std::sin(kTwoPi * (f + detune) * t);
                buf_[n] += a * v;
            }
        }
    }

    /// Karplus-Strong plucked string: a burst of soft noise circulating in a
    /// delay line through an averaging low-pass.
    void pluck(double at, double freq, double gain, double sustain, std::mt19937& rng)
    {
        const size_t start = static_cast<size_t>(at * kSampleRate);
        const size_t period = static_cast<size_t>(std::round(kSampleRate / freq));
        std::vector<double> line(period);
        double prev = 0;
        for (double& v : line) {
            const double white =
                static_cast<double>(rng()) / static_cast<double>(std::mt19937::max()) * 2.0 - 1.0;
            prev = 0.55 * prev + 0.45 * white; // a softer, rounder pluck
            v = prev;
        }
        const size_t attackN = static_cast<size_t>(0.003 * kSampleRate);
        size_t i = 0;
        for (size_t n = start; n < buf_.size(); ++n, ++i) {
            const size_t k = i % period;
            const double out = line[k];
            line[k] = sustain * 0.5 * (line[k] + line[(k + 1) % period]);
            double a = gain;
            if (i < attackN)
                a *= 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / attackN);
            buf_[n] += a * out;
        }
    }

    /// Peak at `peak`, with a gentle fade over the last 250 ms to silence.
    std::vector<float> finish(double peak = 0.7) const
    {
        std::vector<double> v = buf_;
        // One-pole high-pass at ~20 Hz removes any offset the partials leave.
        double prevIn = 0, prevOut = 0;
        const double r = 1.0 - kTwoPi * 20.0 / kSampleRate;
        for (double& x : v) {
            const double y = x - prevIn + r * prevOut;
            prevIn = x;
            prevOut = y;
            x = y;
        }
        const size_t fade = static_cast<size_t>(0.25 * kSampleRate);
        for (size_t i = 0; i < fade && i < v.size(); ++i) {
            const double g = 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / fade);
            v[v.size() - 1 - i] *= g;
        }
        double max = 1e-9;
        for (double x : v)
            max = std::max(max, std::abs(x));
        std::vector<float> out(v.size());
        for (size_t i = 0; i < v.size(); ++i)
            out[i] = static_cast<float>(v[i] / max * peak);
        return out;
    }

private:
    std::vector<double> buf_;
};

double note(int midi)
{
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// A warm chime: a strong fundamental with a few quickly fading harmonics.
const std::vector<Partial> kChimePartials{
    {1.0, 1.0, 0.85}, {2.0, 0.32, 0.42}, {3.0, 0.10, 0.22}, {4.16, 0.05, 0.12}};

std::vector<float> defaultAlarm()
{
    // A rising major arpeggio that settles on the octave: clear enough to
    // notice, soft enough not to startle.
    Track t(2.8);
    const int notes[] = {76, 80, 83, 88}; // E5 G#5 B5 E6
    const double at[] = {0.0, 0.16, 0.32, 0.50};
    for (int i = 0; i < 4; ++i) {
        const double gain = i == 3 ? 0.9 : 0.7;
        std::vector<Partial> partials = kChimePartials;
        if (i == 3)
            for (Partial& p : partials)
                p.decay *= 1.6;
        t.strike(at[i], note(notes[i]), gain, partials);
    }
    return t.finish();
}

std::vector<float> chime()
{
    // Glass-like tuned bars: the partials of a free bar (1, 2.76, 5.40).
    Track t(2.5);
    const std::vector<Partial> bar{{1.0, 1.0, 1.3}, {2.756, 0.30, 0.45}, {5.404, 0.08, 0.18}};
    t.strike(0.00, note(81), 0.8, bar, 0.003, 0.7);  // A5
    t.strike(0.22, note(88), 0.6, bar, 0.003, 0.7);  // E6
    t.strike(0.44, note(85), 0.45, bar, 0.003, 0.7); // C#6
    return t.finish();
}

std::vector<float> marimba()
{
    // Two notes of a wooden bar: the tuned overtones of a marimba bar (4 and
    // 10 times the fundamental) die away within a few dozen milliseconds.
    Track t(1.4);
    const std::vector<Partial> wood{
        {1.0, 1.0, 0.42}, {3.93, 0.30, 0.07}, {9.2, 0.08, 0.025}, {2.0, 0.08, 0.2}};
    t.strike(0.00, note(74), 0.9, wood, 0.002); // D5
    t.strike(0.17, note(79), 0.9, wood, 0.002); // G5
    return t.finish();
}

std::vector<float> bell()
{
    // A small bell: hum, prime, minor third, fifth and nominal with their own
    // decays, the nominal slightly doubled so it shimmers.
    Track t(3.0);
    const std::vector<Partial> bellPartials{{0.5, 0.22, 1.9},  {1.0, 0.55, 1.5}, {1.19, 0.42, 1.2},
                                            {1.5, 0.25, 0.9},  {2.0, 1.0, 1.1},  {2.51, 0.18, 0.5},
                                            {3.0, 0.12, 0.35}, {4.07, 0.06, 0.2}};
    t.strike(0.0, note(72) / 2.0, 0.8, bellPartials, 0.002, 0.9);  // nominal C5
    t.strike(0.55, note(67) / 2.0, 0.6, bellPartials, 0.002, 0.9); // nominal G4: ding-dong
    return t.finish();
}

std::vector<float> harp()
{
    Track t(2.2);
    std::mt19937 rng(1214);               // fixed seed: the same file on every run
    const int notes[] = {72, 76, 79, 84}; // C5 E5 G5 C6
    for (int i = 0; i < 4; ++i)
        t.pluck(0.09 * i, note(notes[i]), 0.7, 0.9965, rng);
    return t.finish();
}

} // namespace

QByteArray WavFile(const std::vector<float>& samples)
{
    QByteArray b;
    auto le16 = [&b](quint16 v) {
        char c[2];
        qToLittleEndian(v, c);
        b.append(c, 2);
    };
    auto le32 = [&b](quint32 v) {
        char c[4];
        qToLittleEndian(v, c);
        b.append(c, 4);
    };
    const quint32 dataBytes = static_cast<quint32>(samples.size() * 2);
    b.append("RIFF", 4);
    le32(36 + dataBytes);
    b.append("WAVE", 4);
    b.append("fmt ", 4);
    le32(16);
    le16(1); // PCM
    le16(1); // mono
    le32(kSampleRate);
    le32(kSampleRate * 2);
    le16(2);
    le16(16);
    b.append("data", 4);
    le32(dataBytes);
    for (float s : samples) {
        const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        le16(static_cast<quint16>(static_cast<int16_t>(v)));
    }
    return b;
}

void MakeSounds(Output& files)
{
    files.bytes(QStringLiteral("Res/Sound/DefaultAlarm.wav"), WavFile(defaultAlarm()));
    files.bytes(QStringLiteral("Res/Sound/Chime.wav"), WavFile(chime()));
    files.bytes(QStringLiteral("Res/Sound/Marimba.wav"), WavFile(marimba()));
    files.bytes(QStringLiteral("Res/Sound/Bell.wav"), WavFile(bell()));
    files.bytes(QStringLiteral("Res/Sound/Harp.wav"), WavFile(harp()));
}

} // namespace resgen
