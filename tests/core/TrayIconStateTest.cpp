/*
 * Checks which tray picture and tooltip come out of the day's state, the text with the remaining
 * time, the clock time and whether the clock window is visible. The fixture holds one tray object
 * per test, and successive calls through its helper let the picture blink. Faults decide the
 * colour before the end of work does, and the flextime line is added to whatever tooltip is left.
 */
#include "core/TrayIconState.h"
#include "core/WorkdayState.h"

#include <gtest/gtest.h>

using Picture = TrayIconState::Picture;

class TrayIconStateTest : public ::testing::Test
{
protected:
    TrayIconStateTest()
    {
        st.AeStunden = 16;
        st.AeMinuten = 30;
        st.LogMode = 1;
    }
    TrayIconState::Result at(const QTime& t, const QString& text, bool visible = false)
    {
        return tray.UpdateTrayIcon(st, text, t, visible);
    }

    WorkdayState st;
    TrayIconState tray;
    // Both texts end in a blank, as the model supplies them; the tooltip is expected without it.
    const QString working = "Noch 2:30 Std. bis zum Feierabend um 16:30 Uhr ";
    const QString off = "Noch Feierabend! bis zum Feierabend um 16:30 Uhr ";
};

TEST_F(TrayIconStateTest, WorkingBlinksBlackWithTheLogOn)
{
    const auto r1 = at(QTime(14, 0), working);
    EXPECT_EQ(r1.picture, Picture::Black1);
    EXPECT_EQ(r1.tooltip, "Noch 2:30 Std. bis zum Feierabend um 16:30 Uhr");
    EXPECT_EQ(at(QTime(14, 0, 1), working).picture, Picture::Black2);
    EXPECT_EQ(at(QTime(14, 0, 2), working).picture, Picture::Black1);

    // With the log off the picture stands still, whatever the second.
    st.LogMode = 0;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(at(QTime(14, 0, i), working).picture, Picture::Black1);
}

TEST_F(TrayIconStateTest, EndOfWorkTexts)
{
    // Counted from the planned end at 16:30: 17:42 is 72 minutes later, shown as 1:12, while 16:35
    // gives 05 with a leading zero. At 07:00 no time has passed since the end, so no duration is
    // named.
    const QList<QPair<QTime, QString>> cases = {
        {QTime(16, 30, 0), "Sie haben Feierabend!"},
        {QTime(16, 35, 0), "Sie haben seit 05 Minute(n) Feierabend!"},
        {QTime(17, 42, 0), "Sie haben seit 1:12 Stunde(n) Feierabend!"},
        {QTime(7, 0, 0), "Sie haben Feierabend!"}, // before the start of work
    };
    for (const auto& c : cases) {
        const auto r = at(c.first, off);
        EXPECT_EQ(r.tooltip, c.second) << c.first.toString().toStdString();
        EXPECT_TRUE(r.picture == Picture::Green1 || r.picture == Picture::Green2);
    }
    EXPECT_EQ(TrayIconState::endOfWorkText(35), "Sie haben seit 35 Minute(n) Feierabend! ");
}

TEST_F(TrayIconStateTest, FaultsAreRedAndVisibleClockHasNoTooltip)
{
    st.WorkingTimeError = 1;
    EXPECT_EQ(at(QTime(14, 0), working).picture, Picture::Red1);
    // The text says the work is over, yet the picture is red and not green: the fault wins.
    EXPECT_EQ(at(QTime(14, 0, 1), off).picture, Picture::Red2);
    st.WorkingTimeError = 0;
    st.LogError = 1;
    EXPECT_EQ(at(QTime(14, 0, 2), working).picture, Picture::Red1);
    // A failed write with the log off is no fault.
    st.LogMode = 0;
    EXPECT_EQ(at(QTime(14, 0, 3), working, true).picture, Picture::Black1);
    EXPECT_EQ(at(QTime(14, 0, 3), working, true).tooltip, "");
}

TEST_F(TrayIconStateTest, FlextimeLineJoinsTheTooltip)
{
    st.FlexTimeText = "Gleitzeit: +03:25";
    EXPECT_EQ(at(QTime(14, 0), working).tooltip,
              "Noch 2:30 Std. bis zum Feierabend um 16:30 Uhr\nGleitzeit: +03:25");
    // Also while the clock is visible, where the tooltip is otherwise empty.
    EXPECT_EQ(at(QTime(14, 0), working, true).tooltip, "Gleitzeit: +03:25");
}
