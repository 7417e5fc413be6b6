/*
 * Builds a complete wave file in memory, header first and then the samples, with numbers passed
 * through append32 and append16 so that their bytes are little-endian on every host.
 */
#include "core/WaveFile.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace {

void append32(QByteArray& out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

void append16(QByteArray& out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

} // namespace

QByteArray WaveFile::pcm16Mono(const std::vector<float>& samples, int sampleRate)
{
    const quint32 dataBytes = quint32(samples.size() * 2);
    QByteArray out;
    out.reserve(int(44 + dataBytes));
    out.append("RIFF", 4);
    // This size leaves out the file's first 8 bytes: 3 samples give 6 data bytes, 42 here and a
    // file of 50.
    append32(out, 36 + dataBytes);
    out.append("WAVE", 4);
    out.append("fmt ", 4);
    append32(out, 16);
    append16(out, 1); // PCM
    append16(out, 1); // mono
    append32(out, quint32(sampleRate));
    append32(out, quint32(sampleRate) * 2); // bytes per second
    append16(out, 2);                       // bytes per frame
    append16(out, 16);
    out.append("data", 4);
    append32(out, dataBytes);
    // Clipping before the scaling keeps the result within -32767..32767, so it fits qint16.
    for (float s : samples)
        append16(out, quint16(qint16(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f))));
    return out;
}
