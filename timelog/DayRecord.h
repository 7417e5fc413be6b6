#pragma once

#include "timelog/HourMinute.h"

#include <cstdint>
#include <optional>
#include <QDate>
#include <QString>

// One day's section of the yearly log file:
//   [Montag, 14.12.2026]
//   Beginn=08:02:13  Ende=16:45:03  Arbeitszeit=08:43  NoBreak=0  TimeCount=521
// as a finished day of the analysis: times to the minute.
struct DayRecord
{
    QDate date;
    HourMinute begin;
    HourMinute end;
    HourMinute worked; // Arbeitszeit, the break included
    bool noBreak = false;
    std::int16_t timeCount = 0; // minutes the computer was in use
    // Abwesenheit and Pausenzeit as written, null when the section has none;
    // a repair keeps them word for word.
    QString absences;
    QString breakText;
    // A merged day's time between the computers' spans (Luecke): outside
    // `worked`, and a break already taken.
    int gapMinutes = 0;

    // The recorded break in minutes, -1 when there is none that can be read.
    int recordedBreak() const;

    // A finished day from its section's values; Beginn and Ende count to the
    // minute. Nothing when one of the three times is not hh:mm.
    static std::optional<DayRecord> parse(const QDate& date, QStringView beginn, QStringView ende,
                                          QStringView arbeitszeit, bool noBreak, std::int16_t timeCount);
    // The section as a repair writes it, without a line end after its last
    // line; the date as the table shows it (dd.MM.yy).
    QString sectionText() const;
    // The section's five lines as the analysis rebuilds them, each after CR LF.
    static QString sectionBody(const QString& beginn, const QString& ende, const QString& arbeitszeit,
                               int noBreak, const QString& timeCount);
    // The lines of Abwesenheit and Pausenzeit that are not null, each after CR LF.
    static QString absenceLines(const QString& absences, const QString& breakText);

    // "Montag, 14.12.2026"
    static QString sectionName(const QDate& date);
    // "kalotrix.2026"
    static QString fileName(int year);
    // The file of the years before yearly files, taken over by the year's file.
    static QString legacyFileName() { return QStringLiteral("kalotrix.log"); }
    // "hh:mm" for whole minutes, each part at least two digits; 00:00 below zero.
    static QString workText(int minutes);

    bool operator==(const DayRecord&) const = default;
};
