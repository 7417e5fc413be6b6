#pragma once

#include "analysis/DayEntry.h"
#include "analysis/Outcome.h"

#include <QDateTime>
#include <QList>
#include <QString>

class QIODevice;

// The CSV file of the selected days, in Windows-1252 with CR LF:
//   Kalotrix Logdatei-Analyse - Reguläre Berechnung (14.12.2026 09:05:33)
//   (one blank)
//   Arbeitstag;Wochentag;Datum;Beginn;Ende;Summe;Bemerkung
//   1;Fr;11.12.26;08:02;16:45;08:43<blank>
//   2;Mo;14.12.26;07:55;15:10;07:15<blank>;keine Pause
//   (empty)
class CsvExport
{
public:
    // The proposed file name: "kalotrix" + the last four characters of the log's path + ".csv".
    static QString proposedFileName(const QString& logPath);

    static QString text(const QList<DayEntry>& SelectedDays, bool alternativeMethod, const QDateTime& now,
                        QChar separator);
    // Writes the whole text in one piece.
    static Outcome write(QIODevice& device, const QList<DayEntry>& SelectedDays, bool alternativeMethod,
                         const QDateTime& now, QChar separator);
};
