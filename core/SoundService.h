#pragma once

#include <QString>

// Plays the sounds of the alarm and the end of work.
class SoundService
{
public:
    virtual ~SoundService() = default;
    // At least one audio output exists.
    virtual bool hasAudioOutput() const = 0;
    // Starts playing the wave file without waiting; false when it cannot.
    virtual bool play(const QString& path) = 0;
    // The system beep.
    virtual void beep() = 0;
};
