#pragma once

#include <array>
#include <QDate>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

// What reading a log file found, for the window's messages, caption and menu.
struct LoadResult
{
    enum class Status
    {
        Loaded,     // at least one valid day: the table is filled
        NotFound,   // the file does not exist
        Unreadable, // the file exists but cannot be read
        Failed,     // a run-time error while reading: `message` says which
        NoData,     // no valid and no faulty day
        AllFaulty,  // faulty days only
        Aborted     // the window was closed while reading
    };

    Status status = Status::Failed;
    // The warning or question to show: the faulty days (also with Loaded), the
    // error, the missing file. Empty when there is nothing to say.
    QString message;

    int sectionCount = 0;
    int validCount = 0;
    int faultyCount = 0;
    QString faultyList; // the date text of each faulty day as found, each + CR LF
    // A faulty day's Beginn and Ende as far as they can be read ("08:00", "xx").
    QMap<QDate, QPair<QString, QString>> faultyTimes;

    bool AlternativeMethod = false;
    // Index 1..12 and 1..7 (Monday first): a valid day of that month or weekday exists.
    std::array<bool, 13> months{};
    std::array<bool, 8> weekdays{};
    bool lastWeekEnabled = false; // "Letzte Arbeitswoche"
    bool checkEnabled = false;    // "Arbeitszeiten prüfen"
    QString caption;
    // The sync services' conflict copies that were merged (file names).
    QStringList conflictCopies;

    bool loaded() const { return status == Status::Loaded; }
};
