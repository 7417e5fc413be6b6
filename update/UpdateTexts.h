#pragma once

#include <QString>

// The update's messages that more than one place shows.
namespace UpdateTexts {

inline QString notVerified()
{
    return QStringLiteral("Das Update konnte nicht geprüft werden.");
}
inline QString systemInstall()
{
    return QStringLiteral(
        "Kalotrix ist für alle Benutzer installiert und kann sich nicht selbst aktualisieren. "
        "Bitte verwenden Sie die Paketverwaltung.");
}
inline QString updateFailed()
{
    return QStringLiteral("Beim Update ist ein Fehler aufgetreten.");
}

// What the next start tells of an update that did not end by itself.
inline QString updateTo(const QString& version)
{
    return version.isEmpty() ? QStringLiteral("Das Update")
                             : QStringLiteral("Das Update auf Version %1").arg(version);
}
inline QString interrupted(const QString& version)
{
    return QStringLiteral("%1 wurde unterbrochen und nicht installiert.").arg(updateTo(version));
}
inline QString completed(const QString& version)
{
    return QStringLiteral("%1 wurde abgeschlossen.").arg(updateTo(version));
}
inline QString restartNeeded()
{
    return QStringLiteral("Bitte starten Sie Kalotrix neu, damit die neue Version läuft.");
}
inline QString notFinished(const QString& version, const QString& why)
{
    return QStringLiteral("%1 wurde unterbrochen und konnte nicht beendet werden: %2")
        .arg(updateTo(version), why);
}

} // namespace UpdateTexts
