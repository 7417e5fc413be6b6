#pragma once

#include <QString>

// One selected day as the report and the CSV export print it.
struct DayEntry
{
    QString DateText; // "Mo, 14.12.26"
    QString Begin;    // "08:02"
    QString End;      // "16:45"
    QString WorkText; // "08:43 Std." or "08:43 Std.*"

    bool operator==(const DayEntry&) const = default;
};
