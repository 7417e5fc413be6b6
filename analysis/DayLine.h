#pragma once

#include "analysis/DayEntry.h"
#include "timelog/DayRecord.h"

#include <QString>

// How a day appears in the table: fixed columns, 42 characters or 43 with the
// marker of a day without break, and a recorded break after them:
//   Mo,14.12.26   08:02-16:45 Uhr   08:43 Std.*
//   Mo,14.12.26   08:02-16:45 Uhr   08:43 Std.   Pause 00:54
// Formatting only; the analysis works on the records.
namespace DayLine {

inline constexpr int Length = 42;

QString text(const DayRecord& day);
// "Mo, 14.12.26", as messages, the report and the export name a day.
QString dateText(const QDate& date);
// "08:43 Std." or "08:43 Std.*"
QString workText(const DayRecord& day);
DayEntry entry(const DayRecord& day);

} // namespace DayLine
