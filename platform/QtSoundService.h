#pragma once

#include "core/SoundService.h"

#include <memory>

class QSoundEffect;

// Wave files through QSoundEffect, only when an audio output exists: without
// one the multimedia backends fail silently or crash.
class QtSoundService : public SoundService
{
public:
    QtSoundService();
    ~QtSoundService() override;

    bool hasAudioOutput() const override;
    bool play(const QString& path) override;
    void beep() override;

private:
    std::unique_ptr<QSoundEffect> m_effect;
};
