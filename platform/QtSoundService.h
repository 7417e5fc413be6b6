#pragma once

#include "core/SoundService.h"
#include "platform/DesktopBell.h"

#include <memory>

class QSoundEffect;
class QTemporaryFile;

// Wave files through QSoundEffect, only when an audio output exists: without
// one the multimedia backends fail silently or crash.
class QtSoundService : public SoundService
{
    Q_OBJECT
public:
    QtSoundService();
    ~QtSoundService() override;

    bool hasAudioOutput() const override;
    bool play(const QString& path) override;
    // The desktop's bell; else a short tone of our own through the audio
    // output; else the X bell, which most desktops keep silent.
    void beep() override;

private:
    void effectStatusChanged();
    bool playTone();

    std::unique_ptr<QSoundEffect> m_effect;
    bool m_loading = false; // a play() waits for its file to be decoded
    DesktopBell m_desktopBell;
    std::unique_ptr<QTemporaryFile> m_toneFile;
    std::unique_ptr<QSoundEffect> m_tone;
};
