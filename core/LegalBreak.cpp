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
    const int overSix = std::clamp(presenceMinutes - 6 * 60, 0, 30);
    const int overNine = std::clamp(presenceMinutes - 9 * 60, 0, 45);
    return std::max(overSix, overNine);
}

int deducted(int presenceMinutes, int pauseMinutes, bool noBreak, bool legalRule, int recordedMinutes,
             int gapMinutes)
{
    const int configured = noBreak ? 0 : pauseMinutes;
    const int rule = legalRule ? std::max(configured, inPresence(presenceMinutes)) : configured;
    // A recorded break inside the spans is never work, whatever the gap.
    return std::max({rule - std::max(gapMinutes, 0), recordedMinutes, 0});
}

int plannedPresence(int workingTimeMinutes, int pauseMinutes, bool legalRule)
{
    if (!legalRule)
        return workingTimeMinutes;
    const int work = std::max(0, workingTimeMinutes - pauseMinutes);
    return std::max(workingTimeMinutes, work + forWork(work));
}

} // namespace LegalBreak
