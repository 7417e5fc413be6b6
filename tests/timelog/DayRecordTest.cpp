/*
 * Checks the text forms of the time log from small to large: a single HH:mm value, a whole day's
 * section made of such values, and the list of absences within a day. The table tests add the
 * input text to a failure, so the row at fault can be found.
 */
#include "timelog/DayRecord.h"

#include "timelog/AbsenceList.h"

#include <gtest/gtest.h>

namespace {

struct TimeCase
{
    const char* text;
    bool valid;
    int minutesOfDay; // -1: no time of day
};

} // namespace

// What the log may hold: values beyond a clock are kept as written.
TEST(HourMinuteTest, ParsesAndWritesBack)
{
    // Valid means two digits, a colon and two digits. 08:43 is 8 * 60 + 43 = 523 minutes; 24:00
    // and 08:75 have the right shape but lie beyond a clock, so they are valid with -1.
    const TimeCase cases[] = {
        {"00:00", true, 0},   {"08:43", true, 523}, {"23:59", true, 1439}, {"24:00", true, -1},
        {"08:75", true, -1},  {"99:99", true, -1},  {"8:43", false, -1},   {"08:4", false, -1},
        {"08.43", false, -1}, {"0a:43", false, -1}, {"", false, -1},       {"100:00", false, -1},
    };
    for (const TimeCase& c : cases) {
        const HourMinute t = HourMinute::parse(QString::fromLatin1(c.text));
        EXPECT_EQ(t.isValid(), c.valid) << c.text;
        EXPECT_EQ(t.minutesOfDay(), c.minutesOfDay) << c.text;
        // Valid text comes back unchanged, even 99:99; invalid text comes back empty.
        EXPECT_EQ(t.text(), c.valid ? QString::fromLatin1(c.text) : QString()) << c.text;
    }
}

TEST(HourMinuteTest, FromMinutesUpToHundredHours)
{
    EXPECT_EQ(HourMinute::fromMinutes(0).text(), "00:00");
    EXPECT_EQ(HourMinute::fromMinutes(523).text(), "08:43");
    // 99 * 60 + 59 = 5999 is the last value that fits two hour digits.
    EXPECT_EQ(HourMinute::fromMinutes(5999).text(), "99:59");
    EXPECT_FALSE(HourMinute::fromMinutes(6000).isValid());
    EXPECT_FALSE(HourMinute::fromMinutes(-1).isValid());
}

TEST(DayRecordTest, ParseCutsSecondsAndFormatsTheRepairedSection)
{
    // Seconds are dropped, not rounded.
    const auto day = DayRecord::parse(QDate(1998, 12, 15), u"08:02:13", u"16:45:03", u"08:43", true, -3);
    ASSERT_TRUE(day);
    EXPECT_EQ(day->begin.text(), "08:02");
    EXPECT_EQ(day->end.text(), "16:45");
    // The heading has the German weekday and a two-digit year, and no line break follows the last
    // entry.
    EXPECT_EQ(day->sectionText(),
              "[Dienstag, 15.12.98]\r\nBeginn=08:02\r\nEnde=16:45\r\nArbeitszeit=08:43\r\n"
              "NoBreak=1\r\nTimeCount=-3");
    // One malformed time, here a one-digit hour or a three-digit one, rejects the whole day.
    EXPECT_FALSE(DayRecord::parse(QDate(2026, 12, 14), u"8:02:13", u"16:45:03", u"08:43", false, 0));
    EXPECT_FALSE(DayRecord::parse(QDate(2026, 12, 14), u"08:02:13", u"16:45:03", u"100:00", false, 0));
}

TEST(AbsenceListTest, PeriodsAreAddedInOrderAndOverlapsJoined)
{
    struct Case
    {
        const char* before;
        AbsenceList::Period added;
        const char* after;
        int minutes;
    };
    // Periods are minutes since midnight and count end minus begin: 12:01 to 12:38 is 758 - 721 =
    // 37. In the fifth row 10:10 to 11:05 bridges both old periods, leaving one of 70 minutes. In
    // the last, a period that ends before it begins is dropped too.
    const Case cases[] = {
        {"", {12 * 60 + 1, 12 * 60 + 38}, "12:01-12:38", 37},
        {"15:10-15:27", {12 * 60 + 1, 12 * 60 + 38}, "12:01-12:38;15:10-15:27", 54},
        {"12:00-12:30", {12 * 60 + 20, 13 * 60}, "12:00-13:00", 60},      // overlapping
        {"12:00-12:30", {12 * 60 + 30, 12 * 60 + 45}, "12:00-12:45", 45}, // touching
        {"10:00-10:20;11:00-11:10", {10 * 60 + 10, 11 * 60 + 5}, "10:00-11:10", 70},
        {"x;12:00-11:00;09:00-09:15;",
         {13 * 60, 13 * 60 + 15},
         "09:00-09:15;13:00-13:15",
         30}, // unreadable parts left out
    };
    for (const Case& c : cases) {
        const QList<AbsenceList::Period> periods = AbsenceList::added(AbsenceList::parse(c.before), c.added);
        EXPECT_EQ(AbsenceList::text(periods), c.after) << c.before;
        EXPECT_EQ(AbsenceList::minutes(periods), c.minutes) << c.before;
    }
}
