/*
 * Tests the commands that check or uncheck days in a DayTable: by working time, month, weekday,
 * break, complete week and previous week. Each test builds a small table, runs commands through
 * DaySelection and compares the check marks afterwards. A new table starts with every day checked,
 * so a test also sees which marks a command takes away. The LastWeekTest cases also look at the
 * questions and notices that a fake message service has recorded.
 */
#include "analysis/DaySelection.h"

#include "AnalysisTestSupport.h"
#include "support/FakeMessages.h"

#include <gtest/gtest.h>

using namespace analysis_test;

namespace {

// All dates default to December 2026, where the 7th and the 14th are Mondays.
QDate d(int day, int month = 12)
{
    return QDate(2026, month, day);
}

// Net working time with a break of 30 minutes, and the range it falls into.
struct RangeCase
{
    QString work;
    bool noBreak;
    int range;
};

class ArbeitszeitTest : public ::testing::TestWithParam<RangeCase>
{
};

} // namespace

TEST_P(ArbeitszeitTest, FallsIntoExactlyOneRange)
{
    const RangeCase& c = GetParam();
    for (int range = 0; range < 4; ++range) {
        // Built anew for each range, so no marks are left from the range before. The day must be
        // checked for its own range and unchecked for the other three.
        DayTable t = table({{d(11), c.work, c.noBreak}});
        ASSERT_TRUE(DaySelection(t, 30).CheckArbeitszeit(range).isDone());
        EXPECT_EQ(t.isChecked(0), range == c.range) << c.work.toStdString() << " range " << range;
    }
}

// Pairs on both sides of each bound, with and without the 30 minutes of break. 04:29 is 3:59 net
// and falls into range 0, 04:30 is exactly 4:00 and already in range 1. The upper bounds belong to
// the lower range: 08:30 is 8:00 net and still range 1, 09:30 is 9:00 net and still range 2. 00:10
// is shorter than the break and must still land in range 0.
INSTANTIATE_TEST_SUITE_P(Bounds, ArbeitszeitTest,
                         ::testing::Values(RangeCase{"04:29", false, 0}, RangeCase{"03:59", true, 0},
                                           RangeCase{"04:30", false, 1}, RangeCase{"04:00", true, 1},
                                           RangeCase{"08:30", false, 1}, RangeCase{"08:00", true, 1},
                                           RangeCase{"08:31", false, 2}, RangeCase{"09:30", false, 2},
                                           RangeCase{"09:00", true, 2}, RangeCase{"09:31", false, 3},
                                           RangeCase{"00:10", false, 0}));

// The commands run one after the other on the same table, so each must set all marks afresh: 30
// November is unchecked by the month command and checked again by the weekday command, being a
// Monday.
TEST(DaySelectionTest, MonthWeekdayAndBreakCommands)
{
    DayTable t = table({{d(30, 11), "08:00"}, {d(1), "08:00", true}, {d(2), "08:00"}, {d(7), "08:00", true}});
    DaySelection s(t, 30);
    ASSERT_TRUE(s.CheckMonat(12).isDone());
    EXPECT_EQ(checks(t), QList<bool>({false, true, true, true}));
    ASSERT_TRUE(s.CheckWochentag("Mo").isDone());
    EXPECT_EQ(checks(t), QList<bool>({true, false, false, true}));
    ASSERT_TRUE(s.CheckPausentage(DaySelection::OhnePause).isDone());
    EXPECT_EQ(checks(t), QList<bool>({false, true, false, true}));
    ASSERT_TRUE(s.CheckPausentage(DaySelection::MitPause).isDone());
    EXPECT_EQ(checks(t), QList<bool>({true, false, true, false}));
    ASSERT_TRUE(s.CheckAll(false).isDone());
    EXPECT_EQ(t.checkedCount(), 0);
    ASSERT_TRUE(s.CheckAll(true).isDone());
    EXPECT_EQ(t.checkedCount(), 4);
}

TEST(DaySelectionTest, CompleteWeeks)
{
    // A full week, one without its Wednesday, a Saturday, and a "week" whose days follow
    // a Monday a month later: only the day of the month is compared.
    DayTable t = table({{d(2, 11), "08:00"},
                        {d(3, 11), "08:00"},
                        {d(4, 11), "08:00"},
                        {d(5, 11), "08:00"},
                        {d(6, 11), "08:00"},
                        {d(7, 11), "04:00"},
                        {d(9, 11), "08:00"},
                        {d(10, 11), "08:00"},
                        {d(12, 11), "08:00"},
                        {d(13, 11), "08:00"},
                        {d(16, 11), "08:00"},
                        {d(17, 12), "08:00"},
                        {d(18, 12), "08:00"},
                        {d(19, 12), "08:00"},
                        {d(20, 12), "08:00"}});
    // Row by row: 2 to 6 November are complete, Saturday the 7th is not, nor are the 9th to 13th
    // without the 11th. The last five count as complete because their day numbers run from 16 to
    // 20, although the month changes.
    const QList<bool> complete = {true,  true,  true, true, true, false, false, false,
                                  false, false, true, true, true, true,  true};
    ASSERT_TRUE(DaySelection(t, 0).CheckWeek(DaySelection::Vollstaendig).isDone());
    EXPECT_EQ(checks(t), complete);
    ASSERT_TRUE(DaySelection(t, 0).CheckWeek(DaySelection::Unvollstaendig).isDone());
    // Every day belongs to exactly one of the two kinds, so the second command must give the exact
    // opposite.
    QList<bool> incomplete;
    for (bool c : complete)
        incomplete.append(!c);
    EXPECT_EQ(checks(t), incomplete);
}

TEST(DaySelectionTest, FailureChangesNoCheck)
{
    // The first day has 8 hours and would lose its mark. It keeps it because the second day's time
    // is invalid, which shows that no mark is changed until all days have been judged.
    DayTable t = table({{d(10), "08:00"}, {d(11), "24:00"}});
    const Outcome o = DaySelection(t, 0).CheckArbeitszeit(DaySelection::Unter4);
    EXPECT_TRUE(o.isFailed());
    EXPECT_EQ(o.message, "Die Arbeitszeit '24:00' vom Fr, 11.12.26 ist keine gültige Uhrzeit.");
    EXPECT_EQ(checks(t), QList<bool>({true, true}));
}

TEST(DaySelectionTest, ClosingTheWindowStopsAtTheNextLine)
{
    class Closing : public AnalysisProgress
    {
    public:
        // Stays closed once the value 2 has been reported, whatever values follow.
        void setValue(int v) override { m_closed = m_closed || v == 2; }
        bool aborted() const override { return m_closed; }

    private:
        bool m_closed = false;
    } closing;
    DayTable t = table({{d(9), "08:00"}, {d(10), "08:00"}, {d(11), "08:00"}});
    EXPECT_TRUE(DaySelection(t, 0, closing).CheckAll(false).isAborted());
    // Unlike a failure, an abort keeps what is done: two days are unchecked and the third is
    // untouched.
    EXPECT_EQ(checks(t), QList<bool>({false, false, true}));
}

class LastWeekTest : public ::testing::Test
{
protected:
    FakeMessages messages;
};

TEST_F(LastWeekTest, ChecksThePreviousWeek)
{
    // 4 December lies in week 49 and loses its mark; the 7th and 11th lie in week 50. As the
    // previous week has entries, neither a question nor a notice may appear.
    DayTable t = table({{d(4), "08:00"}, {d(7), "08:00"}, {d(11), "08:00"}});
    ASSERT_TRUE(DaySelection(t, 0).CheckLastWeek(d(14), messages).isDone()); // week 51: week 50
    EXPECT_EQ(checks(t), QList<bool>({false, true, true}));
    EXPECT_TRUE(messages.asked.isEmpty());
    EXPECT_TRUE(messages.informed.isEmpty());
}

TEST_F(LastWeekTest, SearchesBackAfterYes)
{
    // Today in week 10; nothing in weeks 9 and 8, something in week 7.
    DayTable t =
        table({{QDate(2026, 2, 10), "08:00"}, {QDate(2026, 2, 11), "08:00"}, {QDate(2026, 1, 5), "08:00"}});
    // The question names week 9, the one without entries, and the notice week 7, where the search
    // ended. 5 January, in week 2, stays unchecked because the search stops at the first week with
    // entries. No answer is set here, so the test relies on the fake agreeing by default.
    ASSERT_TRUE(DaySelection(t, 0).CheckLastWeek(QDate(2026, 3, 4), messages).isDone());
    EXPECT_EQ(messages.asked,
              QStringList({"Für die letzte Woche (KW 9) gibt es keine Einträge. Möchten Sie die "
                           "nächste verfügbare Woche markieren?"}));
    EXPECT_EQ(messages.informed, QStringList({"Die nächste verfügbare Woche (KW 7) wurde markiert."}));
    EXPECT_EQ(checks(t), QList<bool>({true, true, false}));
}

TEST_F(LastWeekTest, NoLeavesNothingChecked)
{
    // Week 7 has an entry that the search would find, but after No it is not searched for. The
    // mark the day started with is gone all the same.
    messages.answers = {MessageService::Answer::No};
    DayTable t = table({{QDate(2026, 2, 10), "08:00"}});
    ASSERT_TRUE(DaySelection(t, 0).CheckLastWeek(QDate(2026, 3, 4), messages).isDone());
    EXPECT_EQ(t.checkedCount(), 0);
    EXPECT_TRUE(messages.informed.isEmpty());
}

TEST_F(LastWeekTest, NothingEarlierInTheYear)
{
    // The only entry is in the current week, which the search does not count. The question still
    // comes first, and the notice follows once nothing earlier is found.
    DayTable t = table({{QDate(2026, 3, 4), "08:00"}});
    ASSERT_TRUE(DaySelection(t, 0).CheckLastWeek(QDate(2026, 3, 4), messages).isDone());
    EXPECT_EQ(messages.asked.size(), 1);
    EXPECT_EQ(messages.informed, QStringList({"Für das aktuelle Jahr gibt es noch keine Einträge."}));
    EXPECT_EQ(t.checkedCount(), 0);
}

TEST_F(LastWeekTest, WeekTwoWithAnEmptyWeekOneDoesNotAsk)
{
    // 7 January is in week 2, so the previous week is week 1 and no earlier week of the year is
    // left to offer. The question is skipped and the notice comes at once.
    DayTable t = table({{QDate(2026, 1, 5), "08:00"}});
    ASSERT_TRUE(DaySelection(t, 0).CheckLastWeek(QDate(2026, 1, 7), messages).isDone());
    EXPECT_TRUE(messages.asked.isEmpty());
    EXPECT_EQ(messages.informed, QStringList({"Für das aktuelle Jahr gibt es noch keine Einträge."}));
}

TEST(DaySelectionTest, RangesWithTheLegalRuleJudgeByTheNetTimeOfTheStatistics)
{
    // 30 minutes of break; the rule deducts 45 from 9:45 present on.
    struct Case
    {
        QString work;
        bool noBreak;
        int range; // with the rule
    };
    // Between 9:30 and 9:45 the deduction grows with the time present, so the net time stands
    // still at 9:00. Without the rule 09:31 would be 9:01 net and fall into range 3, as the bounds
    // test above expects.
    const QList<Case> cases = {{"09:40", false, 2},  // 9:00 net with the legal 40 minutes, not over 9 hours
                               {"09:31", false, 2},  // 9:00 with 31 minutes
                               {"10:00", false, 3},  // 9:15
                               {"06:20", true, 1},   // without break still 20 minutes legal: 6:00
                               {"04:29", false, 0}}; // as without the rule
    for (const Case& c : cases) {
        for (int range = 0; range < 4; ++range) {
            DayTable t = table({{d(11), c.work, c.noBreak}});
            DaySelection selection(t, 30);
            // Must be set before the command runs; the selection is new in each pass, so it is set
            // each time.
            selection.setLegalBreak(true);
            ASSERT_TRUE(selection.CheckArbeitszeit(range).isDone());
            EXPECT_EQ(t.isChecked(0), range == c.range) << c.work.toStdString() << " range " << range;
        }
    }
}
