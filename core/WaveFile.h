#pragma once

#include <QByteArray>

#include <vector>

// A RIFF wave file of 16-bit PCM, the format every player and QSoundEffect reads.
class WaveFile
{
public:
    // Mono samples in -1..1; anything outside is clipped.
    static QByteArray pcm16Mono(const std::vector<float>& samples, int sampleRate);
};
