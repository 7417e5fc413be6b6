#pragma once

#include <QObject>
#include <QString>

// Plays the sounds of the alarm and the end of work.
class SoundService : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~SoundService() override = default;
    // At least one audio output exists.
    virtual bool hasAudioOutput() const = 0;
    // Starts playing the wave file without waiting; false when it cannot.
    virtual bool play(const QString& path) = 0;
    // The system beep.
    virtual void beep() = 0;

signals:
    // A file that play() accepted turned out not to play (it could not be
    // decoded, or the output failed): the caller falls back as if play() had
    // returned false.
    void playbackFailed();
};
