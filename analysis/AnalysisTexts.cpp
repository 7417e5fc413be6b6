/*
 * Builds the German messages of the log analysis from the values handed in. Each function only
 * puts strings together: it keeps no state, reads no file and shows nothing, so the calls may come
 * in any order and the caller decides between a question and a plain notice. Counts, lists and
 * descriptions go into the text as they are given. Some functions return a fragment for another
 * one to finish, which decides where the closing full stop is added.
 */
#include "analysis/AnalysisTexts.h"

#include <QFileInfo>

namespace AnalysisTexts {

QString tail(const QString& path, int n)
{
    // A path shorter than `n` comes back whole, so no length check is needed before the call.
    return path.right(n);
}

namespace {

// The log's file name, such as kalotrix.2026.
QString fileName(const QString& path)
{
    return QFileInfo(path).fileName();
}

} // namespace

QString windowCaption(const QString& path)
{
    // The last four characters are taken whatever they are: a log named kalotrix.test gives
    // "(test)".
    return QStringLiteral("Kalotrix Logdatei-Analyse (") + tail(path, 4) + u')';
}

QString fileNotFoundQuestion(const QString& path)
{
    return QStringLiteral("Die Datei '") + path +
           QStringLiteral("' wurde nicht gefunden. Möchten Sie eine andere Logdatei öffnen?");
}

QString fileNotFound(const QString& path)
{
    return QStringLiteral("Die Datei '") + path + QStringLiteral("' wurde nicht gefunden.");
}

QString fileUnreadable(const QString& path)
{
    return QStringLiteral("Die Datei '") + path + QStringLiteral("' konnte nicht gelesen werden.");
}

QString readError(const QString& description)
{
    return QStringLiteral("Fehler beim Einlesen der Daten. ") + description + u'.';
}

QString faultyDaysWarning(int count, const QString& path, const QString& faultyList)
{
    // `faultyList` arrives as finished text with its own line breaks and follows after a blank
    // line; `count` is printed as given and not checked against the list.
    return QStringLiteral("Die Daten der unten aufgeführten ") + QString::number(count) +
           QStringLiteral(" Tage sind fehlerhaft und werden bei der Auswertung nicht berücksichtigt. "
                          "Bitte korrigieren Sie die entsprechenden Einträge in der Logdatei: ") +
           path + QStringLiteral("\r\n\r\n") + faultyList;
}

QString allDaysFaultyWarning(int count, const QString& path, const QString& faultyList)
{
    return QStringLiteral("Die Daten der unten aufgeführten ") + QString::number(count) +
           QStringLiteral(" Tage sind fehlerhaft. Es sind nicht genügend Daten für eine Analyse vorhanden. "
                          "Bitte korrigieren Sie die entsprechenden Einträge in der Logdatei: ") +
           path + QStringLiteral("\r\n\r\n") + faultyList;
}

QString dataFolder(const QString& dataDir)
{
    // A piece of a sentence, without capital letter or full stop, because notEnoughDataQuestion()
    // ends its hint with it. An empty `dataDir` drops the brackets instead of printing an empty
    // pair.
    return dataDir.isEmpty() ? QStringLiteral("im Datenordner von Kalotrix")
                             : QStringLiteral("im Datenordner von Kalotrix (") + dataDir + u')';
}

QString notEnoughDataQuestion(const QString& path, const QString& dataDir)
{
    return QStringLiteral("In der Logdatei '") + fileName(path) +
           QStringLiteral("' sind nicht genügend Daten für eine Analyse gespeichert, es wird mindestens\n"
                          "ein abgeschlossener Tag benötigt. Möchten Sie eine andere Logdatei öffnen?\n\r\r"
                          "Hinweis: Zum Testen der Funktion öffnen Sie bitte die Datei 'kalotrix.test' ") +
           dataFolder(dataDir) + u'.';
}

QString notEnoughData(const QString& path)
{
    return QStringLiteral("In der Logdatei '") + fileName(path) +
           QStringLiteral("' sind nicht genügend Daten für eine Analyse gespeichert, es wird mindestens "
                          "ein abgeschlossener Tag benötigt.");
}

QString breakLongerThanWork()
{
    return QStringLiteral(
        "Die Pausen sind länger als die Arbeitszeit. Es werden keine Pausen berücksichtigt.");
}

QString lastWeekQuestion(int week)
{
    return QStringLiteral("Für die letzte Woche (KW ") + QString::number(week) +
           QStringLiteral(") gibt es keine Einträge. Möchten Sie die nächste verfügbare Woche markieren?");
}

QString nextWeekMarked(int week)
{
    return QStringLiteral("Die nächste verfügbare Woche (KW ") + QString::number(week) +
           QStringLiteral(") wurde markiert.");
}

QString noEntriesThisYear()
{
    return QStringLiteral("Für das aktuelle Jahr gibt es noch keine Einträge.");
}

QString workTimesCorrect()
{
    return QStringLiteral("Die Arbeitszeiten sind korrekt.");
}

QString othersToRepair(const QStringList& files)
{
    // The names run on in one line after the colon. An empty list would leave the sentence open,
    // so the call makes sense only with at least one file.
    return QStringLiteral("Diese Dateien gehören anderen Rechnern; korrigieren Sie sie dort: ") +
           files.join(QStringLiteral(", "));
}

QString ownCopiesLeft(const QStringList& files)
{
    return QStringLiteral("Korrigiert wird nur die eigene Datei im Logordner, nicht diese weiteren Dateien "
                          "dieses Rechners: ") +
           files.join(QStringLiteral(", "));
}

QString printQuestion(const QString& path)
{
    return QStringLiteral("Möchten Sie die Logdatei '") + fileName(path) + QStringLiteral("' drucken?");
}

QString commandError(const QString& description)
{
    // Closes the description that notATimeOfDay() leaves without a full stop;
    // DaySelection::CheckArbeitszeit() chains the two.
    return description + u'.';
}

QString notATimeOfDay(const QString& what, const QString& value, const QString& dateText)
{
    // One arg() call with three values fills the places in a single pass, so a `value` from the
    // log that itself contains "%1" is printed unchanged.
    return QStringLiteral("%1 '%2' vom %3 ist keine gültige Uhrzeit").arg(what, value, dateText);
}

QString conflictCopiesNotice(const QStringList& names)
{
    return QStringLiteral("Im Logordner liegen Konfliktkopien eines Synchronisationsdienstes. Sie wurden mit "
                          "den übrigen Logdateien zusammengeführt, es geht kein Tag verloren:\r\n\r\n") +
           names.join(QStringLiteral("\r\n")) +
           QStringLiteral("\r\n\r\nPrüfen Sie die Tage; danach können die Kopien gelöscht werden.");
}

} // namespace AnalysisTexts
