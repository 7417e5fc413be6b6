/*
 * Works out break minutes by pure arithmetic, without any state. A logged day goes from its
 * presence through inPresence() into deduction(); a plan goes from its net work through forWork()
 * into plannedPresence().
 */
#include "core/LegalBreak.h"

#include <algorithm>

namespace LegalBreak {

int forWork(int workMinutes)
{
    if (workMinutes > 9 * 60)
        return 45;
    if (workMinutes > 6 * 60)
        return 30;
    return 0;
}

int inPresence(int presenceMinutes)
{
    // With 9:35 present (575) the clamps give 30 and 35, and the larger leaves exactly 9:00 of
    // work. From 9:00 to 9:30 the first one holds the break at 30.
    const int overSix = std::clamp(presenceMinutes - 6 * 60, 0, 30);
    const int overNine = std::clamp(presenceMinutes - 9 * 60, 0, 45);
    return std::max(overSix, overNine);
}

int deducted(int presenceMinutes, int pauseMinutes, bool noBreak, bool legalRule, int recordedMinutes,
             int gapMinutes)
{
    return deduction(presenceMinutes, pauseMinutes, noBreak, legalRule, recordedMinutes, gapMinutes).minutes;
}

Deduction deduction(int presenceMinutes, int pauseMinutes, bool noBreak, bool legalRule, int recordedMinutes,
                    int gapMinutes)
{
    const int configured = noBreak ? 0 : pauseMinutes;
    const int legal = legalRule ? inPresence(presenceMinutes) : 0;
    const int rule = std::max(configured, legal);
    // For 600 present, Pause 30 and the legal rule, the rule is 45; a gap of 20 leaves 25, which a
    // recorded break of 40 would replace.
    const int afterGap = rule - std::max(gapMinutes, 0);
    // A recorded break inside the spans is never work, whatever the gap.
    if (recordedMinutes > afterGap && recordedMinutes > 0)
        return {recordedMinutes, Reason::Recorded};
    if (afterGap > 0)
        return {afterGap, legal > configured ? Reason::LegalMinimum : Reason::Pause};
    return {0, rule > 0 ? Reason::Gap : Reason::None};
}

int plannedPresence(int workingTimeMinutes, int pauseMinutes, bool legalRule)
{
    if (!legalRule)
        return workingTimeMinutes;
    const int work = std::max(0, workingTimeMinutes - pauseMinutes);
    return std::max(workingTimeMinutes, work + forWork(work));
}

} // namespace LegalBreak
