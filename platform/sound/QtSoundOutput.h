#pragma once

#include "platform/sound/SoundOutput.h"

#include <memory>

class QSoundEffect;

// Wave files through QSoundEffect, only when an audio output exists: without
// one the multimedia backends fail silently or crash.
class QtSoundOutput : public SoundOutput
{
public:
    explicit QtSoundOutput(std::function<void()> playbackFailed);
    ~QtSoundOutput() override;

    bool hasAudioOutput() const override;
    bool play(const QString& path) override;
    bool playTone(const QString& path) override;

private:
    void effectStatusChanged();

    std::function<void()> m_playbackFailed;
    std::unique_ptr<QSoundEffect> m_effect;
    bool m_loading = false; // a play() waits for its file to be decoded
    std::unique_ptr<QSoundEffect> m_tone;
};
