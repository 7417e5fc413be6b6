#pragma once

#include "core/SoundService.h"
#include "platform/gui/DesktopBell.h"

#include <functional>
#include <memory>

class QTemporaryFile;
class SoundOutput;

// The sounds through Qt Multimedia, in the sound module loaded at the first
// sound (see SoundOutput); without the module no sound plays and the bell
// falls back to the X bell.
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
    SoundOutput* output() const;
    bool playTone();

    std::function<void()> m_playbackFailed;
    mutable std::unique_ptr<SoundOutput> m_output;
    mutable bool m_loadTried = false;
    DesktopBell m_desktopBell;
    std::unique_ptr<QTemporaryFile> m_toneFile;
};
