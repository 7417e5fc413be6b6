/*
 * Plays wave files and a bell tone through two separate effects, so starting a tone does not stop
 * a playing file. A play() that fails at once says so by its return value; a file still being
 * decoded reports a later failure through the handler given at construction.
 */
#include "platform/sound/QtSoundOutput.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

QtSoundOutput::QtSoundOutput(std::function<void()> playbackFailed)
    : m_playbackFailed(std::move(playbackFailed))
{
}

QtSoundOutput::~QtSoundOutput() = default;

bool QtSoundOutput::hasAudioOutput() const
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

bool QtSoundOutput::play(const QString& path)
{
    if (!hasAudioOutput())
        return false;
    if (!m_effect) {
        m_effect = std::make_unique<QSoundEffect>();
        QObject::connect(m_effect.get(), &QSoundEffect::statusChanged, m_effect.get(),
                         [this] { effectStatusChanged(); });
    }
    m_effect->stop();
    m_effect->setSource(QUrl::fromLocalFile(path));
    // A file that failed before fails at once; a new one is decoded after play() has returned.
    if (m_effect->status() == QSoundEffect::Error)
        return false;
    // Loading arms effectStatusChanged() for one result, Ready or Error; a source already decoded
    // leaves the flag false.
    m_loading = m_effect->status() == QSoundEffect::Loading;
    m_effect->play();
    return true;
}

void QtSoundOutput::effectStatusChanged()
{
    if (!m_loading)
        return;
    switch (m_effect->status()) {
    case QSoundEffect::Error:
        m_loading = false;
        m_playbackFailed();
        break;
    case QSoundEffect::Ready:
        m_loading = false;
        break;
    default:
        break;
    }
}

bool QtSoundOutput::playTone(const QString& path)
{
    if (!m_tone) {
        m_tone = std::make_unique<QSoundEffect>();
        // The first call's path stays in force: later calls replay that tone whatever path they
        // pass.
        m_tone->setSource(QUrl::fromLocalFile(path));
    }
    if (m_tone->status() == QSoundEffect::Error)
        return false;
    m_tone->play();
    return true;
}

extern "C" Q_DECL_EXPORT int kalotrix_sound_output_interface()
{
    return soundOutputInterface;
}

extern "C" Q_DECL_EXPORT SoundOutput* kalotrix_create_sound_output(std::function<void()> playbackFailed)
{
    return new QtSoundOutput(std::move(playbackFailed));
}
// A symbol looked up by name carries no type, so a changed signature has to stop the build here.
static_assert(std::is_same_v<decltype(&kalotrix_create_sound_output), CreateSoundOutput>);
