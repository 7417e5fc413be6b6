/*
 * Checks the built-in sample log from two sides. Installing it into a data folder creates the file
 * once and then leaves whatever is there alone, and its content, read through LogReader, gives the
 * work-time check and the day selections something to find. The second test passes one DayTable
 * from step to step, so the read must succeed before the later counts mean anything.
 */
#include "analysis/DemoLog.h"

#include "analysis/DaySelection.h"
#include "analysis/LogReader.h"
#include "analysis/WorkTimeCheck.h"
#include "AnalysisTestSupport.h"
#include "support/FakeClock.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

TEST(DemoLogTest, InstalledOnlyWhenMissing)
{
    TempDir dir;
    const QString folder = dir.file("daten");
    ASSERT_TRUE(DemoLog::installIfMissing(folder));
    const QString path = folder + "/kalotrix.test";
    EXPECT_EQ(TempDir::read(path), DemoLog::content());

    // The second call returns true although it writes nothing, so true also stands for a file that
    // was already there.
    TempDir::write(path, "eigene Daten");
    EXPECT_TRUE(DemoLog::installIfMissing(folder));
    EXPECT_EQ(TempDir::read(path), "eigene Daten");
}

TEST(DemoLogTest, GivesEveryCommandSomethingToShow)
{
    FakeClock clock(QDateTime(QDate(2026, 12, 15), QTime(9, 0)));
    DayTable table;
    const QByteArray bytes = DemoLog::content();
    ASSERT_FALSE(bytes.isEmpty());
    // A doubled CR would show that line ends already in CR LF form had been converted once more.
    EXPECT_FALSE(bytes.contains("\r\r")) << "CR LF lines";
    const LoadResult r = LogReader(clock).read(bytes, "kalotrix.test", false, table);
    ASSERT_TRUE(r.loaded());
    EXPECT_GT(table.count(), 100);
    EXPECT_EQ(r.faultyCount, 1);
    EXPECT_FALSE(r.lastWeekEnabled);
    for (int month = 6; month <= 12; ++month)
        EXPECT_TRUE(r.months[month]) << month;

    WorkTimeCheck::Result check;
    ASSERT_TRUE(WorkTimeCheck::run(table, check).isDone());
    // This is not the faulty day counted above: such a day gets no table line, so the error lies
    // in a day that did load.
    EXPECT_EQ(check.errorCount, 1);

    DaySelection selection(table, 30);
    for (int range = 0; range < 4; ++range) {
        ASSERT_TRUE(selection.CheckArbeitszeit(range).isDone());
        EXPECT_GT(table.checkedCount(), 0) << "range " << range;
    }
    ASSERT_TRUE(selection.CheckPausentage(DaySelection::OhnePause).isDone());
    EXPECT_GE(table.checkedCount(), 3);
    ASSERT_TRUE(selection.CheckWeek(DaySelection::Vollstaendig).isDone());
    EXPECT_GT(table.checkedCount(), 0);
    ASSERT_TRUE(selection.CheckWeek(DaySelection::Unvollstaendig).isDone());
    EXPECT_GT(table.checkedCount(), 0);
}
