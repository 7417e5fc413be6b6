/*
 * Checks the CSV export by writing two fixed days into a memory buffer and comparing the bytes
 * with the expected file, for both separators and both calculation methods. Further tests cover
 * the proposed file name and a failing device.
 */
#include "analysis/CsvExport.h"

#include "AnalysisTestSupport.h"

#include <gtest/gtest.h>
#include <QBuffer>

namespace {

const QDateTime kNow(QDate(2026, 12, 14), QTime(9, 5, 33));
// The star in the second work text must turn into the remark "keine Pause"; the first day gets no
// remark and no separator for it.
const QList<DayEntry> kDays = {{"Fr, 11.12.26", "08:02", "16:45", "08:43 Std."},
                               {"Mo, 14.12.26", "07:55", "15:10", "07:15 Std.*"}};

QByteArray exported(const QList<DayEntry>& days, bool alternative, char separator)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(CsvExport::write(buffer, days, alternative, kNow, QChar::fromLatin1(separator)).isDone());
    return buffer.data();
}

} // namespace

TEST(CsvExportTest, SemicolonFileByteForByte)
{
    // The umlaut is expected as the single Latin-1 byte E4, and " Std." is cut to a blank.
    EXPECT_EQ(exported(kDays, false, ';'),
              "Kalotrix Logdatei-Analyse - Regul\xE4re Berechnung (14.12.2026 09:05:33)\r\n"
              " \r\n"
              "Arbeitstag;Wochentag;Datum;Beginn;Ende;Summe;Bemerkung\r\n"
              "1;Fr;11.12.26;08:02;16:45;08:43 \r\n"
              "2;Mo;14.12.26;07:55;15:10;07:15 ;keine Pause\r\n"
              "\r\n");
}

TEST(CsvExportTest, CommaFileWithAlternativeMethod)
{
    // With the Friday left out, Monday gets number 1: the first column counts exported rows.
    EXPECT_EQ(exported(kDays.mid(1), true, ','),
              "Kalotrix Logdatei-Analyse - Alternative Berechnung (14.12.2026 "
              "09:05:33)\r\n"
              " \r\n"
              "Arbeitstag,Wochentag,Datum,Beginn,Ende,Summe,Bemerkung\r\n"
              "1,Mo,14.12.26,07:55,15:10,07:15 ,keine Pause\r\n"
              "\r\n");
}

TEST(CsvExportTest, ProposedName)
{
    EXPECT_EQ(CsvExport::proposedFileName("/home/a/kalotrix.2026"), "kalotrix2026.csv");
    EXPECT_EQ(CsvExport::proposedFileName("/home/a/kalotrix.test"), "kalotrixtest.csv");
}

TEST(CsvExportTest, WriteFailureIsReported)
{
    // Never opened, so writing to it fails.
    QBuffer closed;
    const Outcome o = CsvExport::write(closed, kDays, false, kNow, u',');
    EXPECT_EQ(o.message, "Die CSV-Datei konnte nicht geschrieben werden.");
}
