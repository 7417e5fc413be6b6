/*
 * Pins down how DayWork::of turns one record and the break rules into presence, break, reason and
 * net time. The records come from day() and share one date; the expectations are plain minutes.
 * One table covers how the configured break, the legal minimum, a recorded break and a gap
 * combine, a second the bound of a long day, and the last test a worked time that cannot be
 * parsed.
 */
#include "analysis/DayWork.h"

#include "timelog/DayRecord.h"

#include <gtest/gtest.h>

namespace {

using Reason = LegalBreak::Reason;

DayRecord day(const char* worked, bool noBreak = false, const char* breakText = nullptr, int gap = 0)
{
    DayRecord d;
    d.date = QDate(2026, 12, 14);
    d.worked = HourMinute::parse(QString::fromLatin1(worked));
    d.noBreak = noBreak;
    // A null pointer leaves the field as constructed, so "no recorded break" and an unreadable one
    // such as "xx" can be tested apart.
    if (breakText)
        d.breakText = QString::fromLatin1(breakText);
    d.gapMinutes = gap;
    return d;
}

} // namespace

TEST(DayWorkTest, BreakAndNetByTheRulesOfTheDay)
{
    struct Case
    {
        const char* name;
        const char* worked;
        int pause;
        bool legal;
        bool noBreak;
        const char* recorded; // Pausenzeit, nullptr: none
        int gap;
        int breakMinutes;
        // Names the rule that gave the break; on a tie Pause wins over the legal minimum and over
        // a recorded break.
        Reason reason;
        int net;
    };
    // The larger of Pause and legal minimum is taken, less the gap but not below 0; a recorded
    // break replaces the result only when longer, and the gap does not shorten it. Beyond six
    // hours the legal part grows by the minute, so net stays at 360 until 30 are reached, and
    // again at 540 from 9:30 to 9:45: 09:31 gives 571 - 31 = 540. NoBreak cancels Pause alone.
    const Case cases[] = {
        {"Pause alone", "08:00", 30, false, false, nullptr, 0, 30, Reason::Pause, 450},
        {"no Pause set", "08:00", 0, false, false, nullptr, 0, 0, Reason::None, 480},
        {"NoBreak drops Pause", "08:00", 30, false, true, nullptr, 0, 0, Reason::None, 480},
        // The legal minimum and its bounds.
        {"legal: exactly six hours need none", "06:00", 0, true, false, nullptr, 0, 0, Reason::None, 360},
        {"legal: a minute over six", "06:01", 0, true, false, nullptr, 0, 1, Reason::LegalMinimum, 360},
        {"legal: 6:30 holds the whole 30", "06:30", 0, true, false, nullptr, 0, 30, Reason::LegalMinimum,
         360},
        {"legal: exactly nine hours", "09:00", 0, true, false, nullptr, 0, 30, Reason::LegalMinimum, 510},
        // Nine hours of presence hold 8:30 of work: the 45 minutes start beyond 9:30.
        {"legal: a minute over nine", "09:01", 0, true, false, nullptr, 0, 30, Reason::LegalMinimum, 511},
        {"legal: exactly 9:30", "09:30", 0, true, false, nullptr, 0, 30, Reason::LegalMinimum, 540},
        {"legal: a minute over 9:30", "09:31", 0, true, false, nullptr, 0, 31, Reason::LegalMinimum, 540},
        {"legal: 9:45 holds the whole 45", "09:45", 0, true, false, nullptr, 0, 45, Reason::LegalMinimum,
         540},
        {"legal equal to Pause: Pause gave it", "09:00", 30, true, false, nullptr, 0, 30, Reason::Pause, 510},
        {"legal above Pause", "09:31", 30, true, false, nullptr, 0, 31, Reason::LegalMinimum, 540},
        {"Pause above legal", "06:10", 30, true, false, nullptr, 0, 30, Reason::Pause, 340},
        {"legal counts on a NoBreak day", "08:00", 30, true, true, nullptr, 0, 30, Reason::LegalMinimum, 450},
        // A recorded break counts where it is longer.
        {"recorded longer than Pause", "08:00", 30, false, false, "00:45", 0, 45, Reason::Recorded, 435},
        {"recorded shorter than Pause", "08:00", 30, false, false, "00:20", 0, 30, Reason::Pause, 450},
        {"recorded equal to Pause", "08:00", 30, false, false, "00:30", 0, 30, Reason::Pause, 450},
        {"recorded on a NoBreak day", "08:00", 30, false, true, "00:20", 0, 20, Reason::Recorded, 460},
        {"unreadable recorded break: none", "08:00", 30, false, false, "xx", 0, 30, Reason::Pause, 450},
        // The gap between two computers is a break already taken.
        {"gap covers Pause", "08:00", 30, false, false, nullptr, 60, 0, Reason::Gap, 480},
        {"gap exactly Pause", "08:00", 30, false, false, nullptr, 30, 0, Reason::Gap, 480},
        {"gap a minute short", "08:00", 30, false, false, nullptr, 29, 1, Reason::Pause, 479},
        {"gap less the legal minimum", "09:45", 0, true, false, nullptr, 30, 15, Reason::LegalMinimum, 570},
        {"recorded break stays beside a gap", "08:00", 30, false, false, "00:40", 60, 40, Reason::Recorded,
         440},
        // A break longer than the presence leaves no work, never less.
        {"break exceeds presence", "00:20", 30, false, false, nullptr, 0, 30, Reason::Pause, 0},
        {"recorded exceeds presence", "00:20", 0, false, false, "00:45", 0, 45, Reason::Recorded, 0},
    };
    for (const Case& c : cases) {
        const DayWork w = DayWork::of(day(c.worked, c.noBreak, c.recorded, c.gap), {c.pause, c.legal});
        EXPECT_TRUE(w.isValid()) << c.name;
        // Presence is the worked time as recorded: neither break nor gap is taken off.
        EXPECT_EQ(w.presenceMinutes, HourMinute::parse(QString::fromLatin1(c.worked)).minutesOfDay())
            << c.name;
        EXPECT_EQ(w.breakMinutes, c.breakMinutes) << c.name;
        EXPECT_EQ(w.breakReason, c.reason) << c.name;
        EXPECT_EQ(w.netMinutes, c.net) << c.name;
    }
}

TEST(DayWorkTest, LongDayAboveTenHoursNet)
{
    struct Case
    {
        const char* worked;
        int pause;
        bool longDay;
    };
    // The bound applies to net time and is strict: 631 - 30 = 601 is long, 630 - 30 = 600 is not.
    const Case cases[] = {
        {"10:30", 30, false}, // exactly 10:00 net
        {"10:31", 30, true},
        {"10:00", 0, false},
        {"10:01", 0, true},
    };
    // The legal rule stays off, or 10:31 would lose 45 minutes and fall to 586.
    for (const Case& c : cases)
        EXPECT_EQ(DayWork::of(day(c.worked), {c.pause, false}).isLongDay(), c.longDay) << c.worked;
}

TEST(DayWorkTest, ArbeitszeitThatIsNoTimeIsInvalid)
{
    // Both break rules are on, so the zero break below comes from the unreadable time and not from
    // missing rules.
    const DayWork w = DayWork::of(day("8:7x"), {30, true});
    EXPECT_FALSE(w.isValid());
    EXPECT_EQ(w.netMinutes, 0);
    EXPECT_EQ(w.breakMinutes, 0);
}
