#pragma once

#include <QByteArray>
#include <QString>

// The program's own sounds, synthesised here so that nothing is needed to make
// them: a gentle chime for the end of work, a clearer call for the alarm, and a
// short tone for the fallback beeps where the desktop has no bell.
class DefaultSounds
{
public:
    static QString endOfWorkName() { return QStringLiteral("feierabend.wav"); }
    static QString alarmName() { return QStringLiteral("wecker.wav"); }

    static QByteArray endOfWork();
    static QByteArray alarm();
    static QByteArray bell();

    // Writes both sounds into the data folder, each only where no file of that
    // name is there: a user's own sounds stay. True when both are there afterwards.
    static bool installIfMissing(const QString& dataDir);

    static constexpr int SampleRate = 44100;
};
