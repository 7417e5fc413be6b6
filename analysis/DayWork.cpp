/*
 * Derives a day's net minutes from its presence and the break that LegalBreak::deduction() settles
 * on; a negative presence returns early and stays invalid.
 */
#include "analysis/DayWork.h"

#include "timelog/DayRecord.h"

#include <algorithm>

DayWork DayWork::of(const DayRecord& day, const Rules& rules)
{
    DayWork w;
    w.presenceMinutes = day.worked.minutesOfDay();
    if (w.presenceMinutes < 0)
        return w;
    const LegalBreak::Deduction d =
        LegalBreak::deduction(w.presenceMinutes, rules.pauseMinutes, day.noBreak, rules.legalBreak,
                              day.recordedBreak(), day.gapMinutes);
    w.breakMinutes = d.minutes;
    w.breakReason = d.reason;
    // A break of 30 on a presence of 20 gives 0, not -10.
    w.netMinutes = std::max(0, w.presenceMinutes - d.minutes);
    return w;
}
