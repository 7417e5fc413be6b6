/*
 * Checks, byte for byte, how the logs of several computers are merged into one. Each source pairs
 * a computer name with the bytes of one file; sources under the same name count as versions of one
 * computer's log, those under different names as separate work to be joined. The table covers
 * healthy days, gaps, repeated headers and sections that can't be combined, and the remaining
 * tests cover a lone file and a faulty day held by one computer.
 */
#include "timelog/LogMerge.h"

#include <gtest/gtest.h>

namespace {

// One day's section as the writer leaves it.
QByteArray day(const char* header, const char* begin, const char* end, const char* worked, int noBreak = 0,
               int count = 0, const QByteArray& extra = {})
{
    // Key order and CR LF matter, because results are compared as whole bytes. extra comes after
    // TimeCount, which is where a merged day carries its Luecke line.
    return QByteArray("[") + header + "]\r\nBeginn=" + begin + "\r\nEnde=" + end +
           "\r\nArbeitszeit=" + worked + "\r\nNoBreak=" + QByteArray::number(noBreak) +
           "\r\nTimeCount=" + QByteArray::number(count) + "\r\n" + extra;
}

const char* const monday = "Montag, 14.12.2026";
const char* const tuesday = "Dienstag, 15.12.2026";

} // namespace

TEST(LogMergeTest, MergesEachDayOfTheComputers)
{
    struct Case
    {
        const char* name;
        QList<LogMerge::Source> sources;
        // Arbeitszeit covers the joined spans without rounding up: 08:00:10 to 17:30:59 is 9:30:49
        // and gives 09:30. Luecke is the time between spans, so 12:00 to 19:00 gives 07:00 while
        // the worked time is 04:00 + 02:15 = 06:15.
        QByteArray merged;
        // Date and computer of each section that could not be merged, without the weekday; empty
        // for rows that merge.
        QStringList faulty = {};
    };
    // Three rows carry sums worth following. For a conflict copy, office counts the larger of 400
    // and 200 and laptop adds 50, which makes 450. For three computers, 07:30 to 10:00 and 11:00
    // to 11:45 give 02:30 + 00:45 = 03:15. For the absence in the gap, Pausenzeit 00:55 loses the
    // 40 minutes from 12:00 to 12:40, as they lie inside the gap from 12:00 to 13:00 that Luecke
    // already reports; 00:15 stays.
    const QList<Case> cases = {
        {"overlapping spans join, counts add up",
         {{"office", day(monday, "08:00:10", "12:00:00", "04:00", 0, 200)},
          {"laptop", day(monday, "11:00:00", "17:30:59", "06:30", 0, 300)}},
         day(monday, "08:00:10", "17:30:59", "09:30", 0, 500)},
        {"disjoint spans leave the gap out",
         {{"office", day(monday, "08:00:00", "12:00:00", "04:00", 0, 230)},
          {"laptop", day(monday, "19:00:00", "21:15:00", "02:15", 0, 130)}},
         day(monday, "08:00:00", "21:15:00", "06:15", 0, 360, "Luecke=07:00\r\n")},
        {"NoBreak only when every computer says so",
         {{"office", day(monday, "08:00:00", "12:00:00", "04:00", 1, 10)},
          {"laptop", day(monday, "13:00:00", "14:00:00", "01:00", 0, 10)}},
         day(monday, "08:00:00", "14:00:00", "05:00", 0, 20, "Luecke=01:00\r\n")},
        {"NoBreak of both stays",
         {{"office", day(monday, "08:00:00", "12:00:00", "04:00", 1, 10)},
          {"laptop", day(monday, "09:00:00", "10:00:00", "01:00", 1, 10)}},
         day(monday, "08:00:00", "12:00:00", "04:00", 1, 20)},
        {"a day on one computer stays as written, days come in date order",
         {{"office", day(tuesday, "08:00:00", "12:00:00", "04:00") + "Pausenzeit=00:20\r\n"},
          {"laptop", day(monday, "07:00", "08:00", "01:00")}},
         day(monday, "07:00", "08:00", "01:00") + day(tuesday, "08:00:00", "12:00:00", "04:00") +
             "Pausenzeit=00:20\r\n"},
        {"a conflict copy is a version of its computer: the larger count, not the sum",
         {{"office", day(monday, "08:00:00", "16:00:00", "08:00", 0, 400)},
          {"office", day(monday, "08:00:00", "12:00:00", "04:00", 0, 200)},
          {"laptop", day(monday, "18:00:00", "19:00:00", "01:00", 0, 50)}},
         day(monday, "08:00:00", "19:00:00", "09:00", 0, 450, "Luecke=02:00\r\n")},
        {"three computers",
         {{"a", day(monday, "09:00:00", "10:00:00", "01:00", 0, 1)},
          {"b", day(monday, "07:30:00", "09:30:00", "02:00", 0, 2)},
          {"c", day(monday, "11:00:00", "11:45:00", "00:45", 0, 4)}},
         day(monday, "07:30:00", "11:45:00", "03:15", 0, 7, "Luecke=01:00\r\n")},
        {"other keys come from the computer with the earliest Beginn",
         {{"late", day(monday, "10:00:00", "12:00:00", "02:00", 0, 0, "Pausenzeit=00:05\r\n")},
          {"early", day(monday, "08:00:00", "09:00:00", "01:00", 0, 0,
                        "Abwesenheit=08:10-08:20\r\nPausenzeit=00:10\r\n")}},
         day(monday, "08:00:00", "12:00:00", "03:00", 0, 0,
             "Abwesenheit=08:10-08:20\r\nPausenzeit=00:10\r\nLuecke=01:00\r\n")},
        {"an absence in the gap counts once: as the gap",
         {{"office", day(monday, "08:00:00", "12:00:00", "04:00", 0, 0,
                         "Abwesenheit=10:00-10:15;12:00-12:40\r\nPausenzeit=00:55\r\n")},
          {"laptop", day(monday, "13:00:00", "17:00:00", "04:00")}},
         day(monday, "08:00:00", "17:00:00", "08:00", 0, 0,
             "Abwesenheit=10:00-10:15;12:00-12:40\r\nPausenzeit=00:15\r\nLuecke=01:00\r\n")},
        {"the same section in two files is one (the local log and its copy)",
         {{"office", day(monday, "08:00:00", "16:00:00", "08:00", 0, 480)},
          {"office", day(monday, "08:00:00", "16:00:00", "08:00", 0, 480)}},
         day(monday, "08:00:00", "16:00:00", "08:00", 0, 480)},
        {"a faulty section: each computer's under its name, nothing lost",
         {{"office", day(monday, "08:00:00", "12:00:00", "04:00", 0, 5)},
          {"laptop", day(monday, "13:00:00", "kaputt", "01:00", 0, 5)}},
         day("Montag, 14.12.2026 (office)", "08:00:00", "12:00:00", "04:00", 0, 5) +
             day("Montag, 14.12.2026 (laptop)", "13:00:00", "kaputt", "01:00", 0, 5),
         {"14.12.2026 (office)", "14.12.2026 (laptop)"}},
        {"a count that is no number cannot be added",
         {{"office", day(monday, "08:00:00", "12:00:00", "04:00", 0, 5)},
          {"laptop",
           QByteArray("[Montag, 14.12.2026]\r\nBeginn=13:00:00\r\nEnde=14:00:00\r\nTimeCount=x\r\n")}},
         day("Montag, 14.12.2026 (office)", "08:00:00", "12:00:00", "04:00", 0, 5) +
             "[Montag, 14.12.2026 (laptop)]\r\nBeginn=13:00:00\r\nEnde=14:00:00\r\nTimeCount=x\r\n",
         {"14.12.2026 (office)", "14.12.2026 (laptop)"}},
        {"sections without a date are kept once, after the days",
         {{"office", "[Notiz]\r\nText=a\r\n" + day(monday, "08:00:00", "09:00:00", "01:00")},
          {"laptop", "[Notiz]\r\nText=a\r\n" + day(monday, "08:30:00", "10:00:00", "01:30")}},
         day(monday, "08:00:00", "10:00:00", "02:00") + "[Notiz]\r\nText=a\r\n"},
        // A reader lists a repeated header with the first section's keys: as often as one file repeats it.
        {"a date that both files repeat is listed as often as in one of them",
         {{"office", day(monday, "08:00:00", "12:00:00", "04:00", 0, 10) +
                         day(monday, "07:00:00", "08:00:00", "01:00")},
          {"laptop", day(monday, "13:00:00", "17:00:00", "04:00", 0, 20) +
                         day(monday, "06:00:00", "07:00:00", "01:00")}},
         day(monday, "08:00:00", "17:00:00", "08:00", 0, 30, "Luecke=01:00\r\n") +
             day(monday, "07:00:00", "08:00:00", "01:00")},
        {"a file's repeats that read the same are each a header",
         {{"office", day(monday, "08:00:00", "12:00:00", "04:00") +
                         day(monday, "07:00:00", "08:00:00", "01:00") +
                         day(monday, "07:00:00", "08:00:00", "01:00")},
          {"laptop",
           day(monday, "13:00:00", "17:00:00", "04:00") + day(monday, "06:00:00", "07:00:00", "01:00")}},
         day(monday, "08:00:00", "17:00:00", "08:00", 0, 0, "Luecke=01:00\r\n") +
             day(monday, "07:00:00", "08:00:00", "01:00") + day(monday, "07:00:00", "08:00:00", "01:00")},
        {"the last day of a year and the first of the next stay apart",
         {{"office", day("Donnerstag, 31.12.2026", "22:00:00", "23:59:00", "01:59", 0, 119)},
          {"laptop", day("Freitag, 01.01.2027", "00:00:02", "01:00:00", "01:00", 0, 60) +
                         day("Donnerstag, 31.12.2026", "21:00:00", "23:00:00", "02:00", 0, 120)}},
         day("Donnerstag, 31.12.2026", "21:00:00", "23:59:00", "02:59", 0, 239) +
             day("Freitag, 01.01.2027", "00:00:02", "01:00:00", "01:00", 0, 60)},
    };
    // Where files repeat a date, their first sections are merged and later ones are kept as
    // repeats. In the repeat rows office's later sections fill those places, so laptop's 06:00
    // section does not appear; three headers in office and two in laptop give three.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LogMerge::Result r = LogMerge::merge(c.sources);
        // Days must come out by full date: 31.12.2026 stands before 01.01.2027, which comparing
        // day and month alone would turn round.
        EXPECT_EQ(r.bytes, c.merged);
        // One bad field makes the date faulty for both computers: with Ende=kaputt or TimeCount=x
        // on laptop, office's section is renamed as well, so that two sections under one header
        // don't leave a reader with the first one's keys alone.
        EXPECT_EQ(r.faultyDays, c.faulty);
    }
}

TEST(LogMergeTest, OneFileComesOutUnchanged)
{
    // The byte-order mark, the comment, the bare LF, the blank line and the missing last line end
    // would betray a parse and rewrite, because IniDocument writes CR LF. A single source must
    // pass through as it is.
    const QByteArray odd = "\xEF\xBB\xBF; comment\n[Montag, 14.12.2026]\nBeginn=08:00:00\n\n[x]";
    EXPECT_EQ(LogMerge::merge({{"office", odd}}).bytes, odd);
}

// A faulty day that only one computer holds keeps that computer's name.
TEST(LogMergeTest, AFaultyDayOfOneComputerIsNamed)
{
    const LogMerge::Result r =
        LogMerge::merge({{"office", day(tuesday, "08:00:00", "12:00:00", "04:00")},
                         {"laptop", day(monday, "13:00:00", "kaputt", "01:00") +
                                        day(tuesday, "13:00:00", "14:00:00", "xx:yy")}});
    // Tuesday is not listed although laptop's Arbeitszeit reads xx:yy: an unreadable worked time
    // does not make a day faulty, as Beginn and Ende are enough to work it out.
    EXPECT_EQ(r.faultyDays, QStringList({"14.12.2026 (laptop)"}));
    EXPECT_TRUE(r.bytes.startsWith(day("Montag, 14.12.2026 (laptop)", "13:00:00", "kaputt", "01:00")));
}
