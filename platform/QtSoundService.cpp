/*
 * Plays wave files and the beep through two separate QSoundEffect objects, both created on first
 * use. play() can only report what is known at once; a file still being decoded is marked in
 * m_loading, and effectStatusChanged() emits playbackFailed() if it turns out unreadable. beep()
 * goes from the desktop bell to the tone and then to the application's beep.
 */
#include "platform/QtSoundService.h"

#include "core/DefaultSounds.h"

#include <QApplication>
#include <QAudioDevice>
#include <QDir>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTemporaryFile>
#include <QUrl>

QtSoundService::QtSoundService() = default;
QtSoundService::~QtSoundService() = default;

bool QtSoundService::hasAudioOutput() const
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

bool QtSoundService::play(const QString& path)
{
    if (!hasAudioOutput())
        return false;
    // Created on first use: most days no sound is ever played.
    if (!m_effect) {
        m_effect = std::make_unique<QSoundEffect>();
        connect(m_effect.get(), &QSoundEffect::statusChanged, this, &QtSoundService::effectStatusChanged);
    }
    m_effect->stop();
    m_effect->setSource(QUrl::fromLocalFile(path));
    // A file that failed before fails at once; a new one is decoded after play() has returned.
    if (m_effect->status() == QSoundEffect::Error)
        return false;
    // True here means play() returns success before the file is known to be good; the status
    // change settles it.
    m_loading = m_effect->status() == QSoundEffect::Loading;
    m_effect->play();
    return true;
}

void QtSoundService::effectStatusChanged()
{
    // Without a pending file a status change emits nothing.
    if (!m_loading)
        return;
    switch (m_effect->status()) {
    case QSoundEffect::Error:
        m_loading = false;
        emit playbackFailed();
        break;
    case QSoundEffect::Ready:
        m_loading = false;
        break;
    default:
        break;
    }
}

void QtSoundService::beep()
{
    if (m_desktopBell.ring())
        return;
    if (hasAudioOutput() && playTone())
        return;
    QApplication::beep();
}

bool QtSoundService::playTone()
{
    // m_tone is set last, so a failed write leaves it null and the next beep tries again.
    if (!m_tone) {
        auto file =
            std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/kalotrix-bell-XXXXXX.wav"));
        const QByteArray wav = DefaultSounds::bell();
        if (!file->open() || file->write(wav) != wav.size() || !file->flush())
            return false;
        // Kept as a member because QTemporaryFile deletes its file when destroyed, and the effect
        // reads it by name.
        m_toneFile = std::move(file);
        m_tone = std::make_unique<QSoundEffect>();
        m_tone->setSource(QUrl::fromLocalFile(m_toneFile->fileName()));
    }
    // A tone that could not be decoded makes beep() go on to the application's beep.
    if (m_tone->status() == QSoundEffect::Error)
        return false;
    m_tone->play();
    return true;
}
