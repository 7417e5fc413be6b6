#pragma once

#include "timelog/DayAbsence.h"
#include "timelog/IniFile.h"

#include <QList>
#include <QMap>
#include <QStringList>

// The absences of a year in a file of their own beside the log
// ("abwesenheit.2026"), one section a day:
//   [14.12.2026]
//   Art=Urlaub
//   Halb=0
// written through the log's lock and atomic replacement; the log itself never
// holds them, so that its format and its readers stay as they are.
class DayAbsenceFile
{
public:
    struct Loaded
    {
        QMap<QDate, DayAbsence> days;
        // Sections that are no day or name no known kind, and files that cannot be read.
        QStringList problems;
    };

    static QString fileName(int year);
    // One year's file; a missing file holds no absences.
    static Loaded read(const QString& path);
    // The files of the years from `firstYear` to `lastYear` in `dataDir`.
    static Loaded readYears(const QString& dataDir, int firstYear, int lastYear);

    // Enters each absence in its year's file, replacing what the day held.
    static IniFile::Update set(const QString& dataDir, const QList<DayAbsence>& absences);
    // Takes the days out of their years' files; Unchanged when none held one.
    static IniFile::Update remove(const QString& dataDir, const QList<QDate>& days);
};
