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

} // namespace UpdateTexts
