/*
 * Plays sounds through an output that a separately loaded module creates at first use, and rings a
 * bell that works without it. Playback goes through output(), which loads once and may return
 * null. beep() tries the desktop bell, the generated tone and QApplication's beep in turn,
 * stopping at the first success.
 */
#include "platform/gui/QtSoundService.h"

#include "core/DefaultSounds.h"
#include "platform/InstallLocation.h"
#include "platform/ModuleLoader.h"
#include "platform/sound/SoundOutput.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryFile>

QtSoundService::QtSoundService() : m_playbackFailed([this] { emit playbackFailed(); }) {}

// The module stays loaded: its code runs the output's destructor.
QtSoundService::~QtSoundService() = default;

SoundOutput* QtSoundService::output() const
{
    if (!m_loadTried) {
        // Set before the attempt: a failed load is not repeated, and its warning comes once.
        m_loadTried = true;
        // Without a fitting module the bell stands in for every sound.
        QString error;
        const auto create = reinterpret_cast<CreateSoundOutput>(ModuleLoader::resolve(
            InstallLocation::modulePath(ModuleLoader::soundModule()), QStringLiteral("Das Sound-Modul"),
            soundOutputInterfaceName, soundOutputInterface, createSoundOutputName, &error));
        if (create)
            m_output.reset(create(m_playbackFailed));
        else
            qWarning("Kalotrix: no sound: %s", qPrintable(error));
    }
    return m_output.get();
}

bool QtSoundService::hasAudioOutput() const
{
    SoundOutput* out = output();
    return out && out->hasAudioOutput();
}

bool QtSoundService::play(const QString& path)
{
    SoundOutput* out = output();
    return out && out->play(path);
}

void QtSoundService::beep()
{
    if (m_desktopBell.ring())
        return;
    if (hasAudioOutput() && playTone())
        return;
    QApplication::beep();
}

// Must follow a successful hasAudioOutput(), as in beep(): output() is used without a null check.
bool QtSoundService::playTone()
{
    if (!m_toneFile) {
        auto file =
            std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/kalotrix-bell-XXXXXX.wav"));
        const QByteArray wav = DefaultSounds::bell();
        if (!file->open() || file->write(wav) != wav.size() || !file->flush())
            return false;
        // Kept only once fully written, so a failed attempt starts afresh at the next beep.
        m_toneFile = std::move(file);
    }
    return output()->playTone(m_toneFile->fileName());
}
