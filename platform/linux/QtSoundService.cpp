/*
 * Plays sound files through one QSoundEffect that is built on the first play and then reused, so a
 * new sound cuts off the one before; the beep goes through QApplication instead and skips the
 * output check.
 */
#include "platform/QtSoundService.h"

#include <QApplication>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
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
    if (!m_effect)
        m_effect = std::make_unique<QSoundEffect>();
    m_effect->stop();
    m_effect->setSource(QUrl::fromLocalFile(path));
    m_effect->play();
    return true;
}

void QtSoundService::beep()
{
    QApplication::beep();
}
