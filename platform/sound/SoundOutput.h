#pragma once

#include <functional>
#include <QString>

// The part of the sound service that needs Qt Multimedia. It is built as a
// module of its own and loaded at the first sound: Qt Multimedia brings the
// sound server's client and the codecs, about 3 MB and part of the start,
// and most days play no sound.
class SoundOutput
{
public:
    virtual ~SoundOutput() = default;
    // At least one audio output exists.
    virtual bool hasAudioOutput() const = 0;
    // Starts the wave file; false when it fails at once. A file decoded only
    // after this returned and found faulty calls the module's failure handler.
    virtual bool play(const QString& path) = 0;
    // Plays the bell's tone file, decoded once and kept for the next call.
    virtual bool playTone(const QString& path) = 0;
};

// The module's exported functions; the handler runs on the GUI thread. The
// interface version guards against a module left from another release.
using CreateSoundOutput = SoundOutput* (*)(std::function<void()> playbackFailed);
inline constexpr char createSoundOutputName[] = "kalotrix_create_sound_output";
inline constexpr int soundOutputInterface = 1;
inline constexpr char soundOutputInterfaceName[] = "kalotrix_sound_output_interface";
