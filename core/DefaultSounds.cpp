/*
 * Synthesises short tones as sums of decaying sine waves and installs two of them as files. Each
 * public generator hands a list of notes to render, which mixes them into one buffer and scales it
 * to a given peak; WaveFile then encodes the samples at the same rate they were computed for.
 * Installation runs a generator only when its file name is still free.
 */
#include "core/DefaultSounds.h"

#include "core/WaveFile.h"
#include "platform/AppPaths.h"
#include "timelog/AtomicFile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <vector>

namespace {

struct Partial
{
    // A multiple of the note's frequency; one that is no whole number, such as 4.07, gives an
    // inharmonic overtone.
    double ratio;
    double weight;
};

struct Note
{
    double start;  // seconds
    double freq;   // Hz
    double length; // seconds
    double attack; // seconds
    // After this many seconds the level has fallen to 1/e, about 37 %.
    double decay;  // time constant, seconds
    std::vector<Partial> partials;
};

// Struck tones: a soft onset, an exponential decay and a short fade at the end,
// so that no note starts or stops with a click.
std::vector<float> render(std::initializer_list<Note> notes, double peak)
{
    constexpr double rate = DefaultSounds::SampleRate;
    double end = 0;
    for (const Note& n : notes)
        end = std::max(end, n.start + n.length);
    std::vector<double> mix(size_t(std::ceil(end * rate)), 0.0);
    for (const Note& n : notes) {
        const size_t first = size_t(n.start * rate);
        const size_t count = size_t(n.length * rate);
        const double fade = 0.02;
        for (size_t i = 0; i < count && first + i < mix.size(); ++i) {
            const double t = double(i) / rate;
            double envelope = std::exp(-t / n.decay);
            // A raised cosine climbs from 0 at the start to 1 at the end of the attack; an attack
            // of 0 skips the branch and so the division.
            if (t < n.attack)
                envelope *= 0.5 - 0.5 * std::cos(std::numbers::pi * t / n.attack);
            // The exponential never reaches zero: after 2.0 s with a decay of 0.7 s about 6 % is
            // left, which this linear ramp takes down to silence.
            if (n.length - t < fade)
                envelope *= (n.length - t) / fade;
            double v = 0;
            for (const Partial& p : n.partials)
                v += p.weight * std::sin(2 * std::numbers::pi * n.freq * p.ratio * t);
            mix[first + i] += envelope * v;
        }
    }
    // Overlapping notes and partials can add up beyond 1, so the whole mix is scaled by its
    // loudest sample. Weights therefore matter only relative to each other, and a silent mix stays
    // zero without a division by zero.
    double loudest = 0;
    for (double v : mix)
        loudest = std::max(loudest, std::abs(v));
    std::vector<float> out(mix.size());
    for (size_t i = 0; i < mix.size(); ++i)
        out[i] = float(loudest > 0 ? mix[i] * peak / loudest : 0);
    return out;
}

} // namespace

QByteArray DefaultSounds::endOfWork()
{
    // Two soft, slowly fading bell tones falling a major third: the day is done.
    const std::vector<Partial> soft = {{1.0, 1.0}, {2.0, 0.2}, {4.07, 0.05}};
    return WaveFile::pcm16Mono(
        render({{0.0, 659.26, 2.0, 0.015, 0.7, soft}, {0.45, 523.25, 2.0, 0.015, 0.7, soft}}, 0.5),
        SampleRate);
}

QByteArray DefaultSounds::alarm()
{
    // Two bursts of three bright, short tones: meant to be noticed.
    const std::vector<Partial> bright = {{1.0, 1.0}, {2.0, 0.35}, {3.0, 0.15}};
    return WaveFile::pcm16Mono(render({{0.00, 1046.5, 0.15, 0.003, 0.12, bright},
                                       {0.16, 1318.5, 0.15, 0.003, 0.12, bright},
                                       {0.32, 1046.5, 0.15, 0.003, 0.12, bright},
                                       {0.75, 1046.5, 0.15, 0.003, 0.12, bright},
                                       {0.91, 1318.5, 0.15, 0.003, 0.12, bright},
                                       {1.07, 1046.5, 0.15, 0.003, 0.12, bright}},
                                      0.7),
                               SampleRate);
}

QByteArray DefaultSounds::bell()
{
    return WaveFile::pcm16Mono(
        render({{0.0, 880.0, 0.2, 0.003, 0.08, {{1.0, 1.0}, {2.0, 0.3}, {3.0, 0.1}}}}, 0.6), SampleRate);
}

bool DefaultSounds::installIfMissing(const QString& dataDir)
{
    if (!QDir().mkpath(dataDir))
        return false;
    bool all = true;
    // The table holds function pointers, so a sound is computed only when its file has to be
    // written.
    for (const auto& [name, make] : {std::pair{endOfWorkName(), &DefaultSounds::endOfWork},
                                     std::pair{alarmName(), &DefaultSounds::alarm}}) {
        const QString path = AppPaths::join(dataDir, name);
        const QFileInfo info(path);
        // A dangling link counts as the user's too.
        if (info.exists() || info.isSymLink())
            continue;
        // The write stands before the && so that a failed first file doesn't keep the second from
        // being tried.
        all = AtomicFile::write(path, make()) && all;
    }
    return all;
}
