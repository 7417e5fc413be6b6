/*
 * Turns the selected days into a table for a spreadsheet: text() builds the whole content and
 * write() encodes it and hands it to the device. The columns depend on how DayLine words an entry,
 * as text() splits the date at its comma and makes the star a remark of its own.
 */
#include "analysis/CsvExport.h"

#include "analysis/AnalysisTexts.h"
#include "analysis/Windows1252.h"
#include "core/GermanCalendar.h"

#include <QIODevice>

// A log "kalotrix.2026" gives "kalotrix2026.csv"; the dot before the year is not taken over.
QString CsvExport::proposedFileName(const QString& logPath)
{
    return QStringLiteral("kalotrix") + AnalysisTexts::tail(logPath, 4) + QStringLiteral(".csv");
}

QString CsvExport::text(const QList<DayEntry>& SelectedDays, bool alternativeMethod, const QDateTime& now,
                        QChar separator)
{
    const QString crlf = QStringLiteral("\r\n");
    QString out = QStringLiteral("Kalotrix Logdatei-Analyse - ") +
                  (alternativeMethod ? QStringLiteral("Alternative Berechnung (")
                                     : QStringLiteral("Reguläre Berechnung (")) +
                  GermanCalendar::formatDate(now.date()) + u' ' + GermanCalendar::formatTime(now.time()) +
                  u')' + crlf;
    out += u' ' + crlf;
    out += QStringList{QStringLiteral("Arbeitstag"), QStringLiteral("Wochentag"), QStringLiteral("Datum"),
                       QStringLiteral("Beginn"),     QStringLiteral("Ende"),      QStringLiteral("Summe"),
                       QStringLiteral("Bemerkung")}
               .join(separator) +
           crlf;
    const QString sep(separator);
    for (qsizetype i = 0; i < SelectedDays.size(); ++i) {
        const DayEntry& day = SelectedDays.at(i);
        QString date = day.DateText;
        // "Mo, 14.12.26" becomes "Mo;14.12.26" and so fills two columns, weekday and date. Without
        // the comma and blank the row would be one field short.
        date.replace(QStringLiteral(", "), sep);
        QString sum = day.WorkText;
        // "08:43 Std.*" first becomes "08:43 *" and then "08:43 ;keine Pause". The blank before
        // the unit stays, and a day without the star ends after the sum, with no seventh field.
        sum.remove(QStringLiteral("Std."), Qt::CaseInsensitive);
        sum.replace(u'*', sep + QStringLiteral("keine Pause"));
        out += QString::number(i + 1) + sep + date + sep + day.Begin + sep + day.End + sep + sum + crlf;
    }
    out += crlf;
    return out;
}

Outcome CsvExport::write(QIODevice& device, const QList<DayEntry>& SelectedDays, bool alternativeMethod,
                         const QDateTime& now, QChar separator)
{
    const QByteArray bytes = Windows1252::encode(text(SelectedDays, alternativeMethod, now, separator));
    // The device must already be open for writing. An error (-1) and a short write both count as
    // failed; bytes already written are not taken back.
    if (device.write(bytes) != bytes.size())
        return Outcome::failed(
            AnalysisTexts::commandError(QStringLiteral("Die CSV-Datei konnte nicht geschrieben werden")));
    return Outcome::done();
}
