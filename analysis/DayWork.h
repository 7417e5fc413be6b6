#pragma once

#include "core/LegalBreak.h"

struct DayRecord;

// A finished day's work as every figure counts it: the presence (Arbeitszeit),
// the break deducted from it and the rule that gave it, and the net work.
// The statistics, the selections, the chart, the flextime balance and the
// monthly sheet all take a day's net from here.
struct DayWork
{
    // The rules in force for the day.
    struct Rules
    {
        int pauseMinutes = 0;
        bool legalBreak = false;
    };

    int presenceMinutes = -1; // below 0: the Arbeitszeit is no time of day
    int breakMinutes = 0;     // may exceed the presence on a short day
    LegalBreak::Reason breakReason = LegalBreak::Reason::None;
    int netMinutes = 0; // presence less break, never below 0

    bool isValid() const { return presenceMinutes >= 0; }
    // More than ten hours of net work.
    bool isLongDay() const { return netMinutes > LegalBreak::LongDayMinutes; }

    static DayWork of(const DayRecord& day, const Rules& rules);
};
