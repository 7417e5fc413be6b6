#pragma once

// The minimum break of the German working-time law: more than six hours of
// work need 30 minutes of break, more than nine hours 45 minutes.
namespace LegalBreak {

// The break a plan of `workMinutes` of pure work must include: 0, 30 or 45.
int forWork(int workMinutes);

// The least break hidden in `presenceMinutes` between start and end so that
// the rest is lawful work: 6:10 present holds at most 6:00 of work without
// a break, so 10 minutes count as break; from 6:30 on it is 30, and 45 from
// 9:45 on. Rising with the presence, so a longer day never counts less work.
int inPresence(int presenceMinutes);

// The break deducted from a logged day of `presenceMinutes`. The configured
// `pauseMinutes` counts unless the day was marked "Heute keine Pause"; with
// `legalRule` the legal minimum counts always, also on a day without break:
// the law does not count the missing break as work. A break the log recorded
// (`recordedMinutes`, -1 for none) counts when it is longer.
// The time between two computers' spans of a merged day (`gapMinutes`, not
// part of the presence) is a break already taken: only what the rule asks
// beyond it is deducted.
int deducted(int presenceMinutes, int pauseMinutes, bool noBreak, bool legalRule, int recordedMinutes = -1,
             int gapMinutes = 0);

// Which part of the rule above gave the deducted break.
enum class Reason
{
    None,         // no break asked for ("Heute keine Pause", or Pause 0)
    Pause,        // the configured Pause
    LegalMinimum, // the legal minimum, more than the configured Pause
    Recorded,     // a recorded break longer than the rest
    Gap,          // the break asked for was taken between two computers
};
struct Deduction
{
    int minutes = 0;
    Reason reason = Reason::None;
};
// `deducted` with the reason.
Deduction deduction(int presenceMinutes, int pauseMinutes, bool noBreak, bool legalRule,
                    int recordedMinutes = -1, int gapMinutes = 0);

// The presence a working time with the break (`workingTimeMinutes`, as the
// settings hold it) needs: with `legalRule` at least the legal break on top of
// the work it holds (an 8-hour day with no configured break becomes 8:30).
int plannedPresence(int workingTimeMinutes, int pauseMinutes, bool legalRule);

// Net work above this counts as a long day (ten hours).
inline constexpr int LongDayMinutes = 600;

} // namespace LegalBreak
