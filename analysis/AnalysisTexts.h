#pragma once

#include <QString>
#include <QStringList>

// The messages of the log analysis, shared by the window and kalotrix-log.
// Multi-line texts use CR LF as the message boxes get them.
namespace AnalysisTexts {

// "Kalotrix Logdatei-Analyse (2026)": the last four characters of the path.
QString windowCaption(const QString& path);

QString fileNotFoundQuestion(const QString& path);
QString fileNotFound(const QString& path);
QString fileUnreadable(const QString& path);
// "Fehler beim Einlesen der Daten. " + description + "."
QString readError(const QString& description);
QString faultyDaysWarning(int count, const QString& path, const QString& faultyList);
QString allDaysFaultyWarning(int count, const QString& path, const QString& faultyList);
// "im Datenordner von Kalotrix (/home/...)", where the logs and the sample log lie.
QString dataFolder(const QString& dataDir);
QString notEnoughDataQuestion(const QString& path, const QString& dataDir = {});
// The same without the question, for the terminal.
QString notEnoughData(const QString& path);

QString breakLongerThanWork();
QString lastWeekQuestion(int week);
QString nextWeekMarked(int week);
QString noEntriesThisYear();

QString workTimesCorrect();
// The files of other computers whose own sections differ: each is repaired on its computer.
QString othersToRepair(const QStringList& files);
// This computer's other files that differ (its local log, conflict copies): left as they are.
QString ownCopiesLeft(const QStringList& files);
QString printQuestion(const QString& path);

// A run-time error of a command: its description and ".".
QString commandError(const QString& description);
// The description of a time that is no time of day.
QString notATimeOfDay(const QString& what, const QString& value, const QString& dateText);

// The sync services' conflict copies that reading merged, named so that none
// is lost unnoticed.
QString conflictCopiesNotice(const QStringList& names);

// The last `n` characters of a path: the last four are the year of a yearly log.
QString tail(const QString& path, int n);

} // namespace AnalysisTexts
