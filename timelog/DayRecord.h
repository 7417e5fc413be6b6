#pragma once

#include <QDate>
#include <QString>

// One day's section of the yearly log file:
//   [Montag, 14.12.2026]
//   Beginn=08:02:13  Ende=16:45:03  Arbeitszeit=08:43  NoBreak=0  TimeCount=521
struct DayRecord
{
    QString Beginn;
    QString Ende;
    QString Arbeitszeit;
    QString NoBreak;
    QString TimeCount;

    // "Montag, 14.12.2026"
    static QString sectionName(const QDate& date);
    // "kalotrix.2026"
    static QString fileName(int year);
    // The file of the years before yearly files, taken over by the year's file.
    static QString legacyFileName() { return QStringLiteral("kalotrix.log"); }
    // "hh:mm" for whole minutes, each part at least two digits; 00:00 below zero.
    static QString workText(int minutes);
};
