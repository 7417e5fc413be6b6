/*
 * Checks the alarm dialog by stepping its hour and minute bars, switching its box and triggering
 * its menu actions. The time to edit comes in through the shared state, and a changed time checks
 * the box by itself. OK writes time and box to both state and settings; cancel leaves both as they
 * were. Either way the form's open flag returns to 0.
 */
#include "dialogs/FrmWecker.h"

#include "core/MemorySettingsStore.h"
#include "core/WorkdayState.h"
#include "dialogs/SpinBar.h"
#include "dialogs/ValueField.h"
#include "support/StandInClock.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QLabel>
#include <QTest>

class FrmWeckerTest : public ::testing::Test
{
protected:
    // The state must be filled before the dialog is built, since that is where it takes its
    // opening values from; the settings may be empty.
    std::unique_ptr<FrmWecker> open(int hour, int minute, bool enabled)
    {
        state.AlarmStunden = hour;
        state.AlarmMinuten = minute;
        state.AlarmEnabled = enabled ? 1 : 0;
        return std::make_unique<FrmWecker>(clock, state, settings, formState);
    }
    static QString shown(const FrmWecker& w)
    {
        return w.TextAbStunden()->text() + ":" + w.TextAbMinuten()->text();
    }
    // Sends a step instead of a value, so that a bar standing at its top is still asked to go
    // further, which is what makes it turn over.
    static void up(SpinBar* bar) { bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); }

    StandInClock clock;
    WorkdayState state;
    std::uint8_t formState = 0;
    MemorySettingsStore settings;
};

TEST_F(FrmWeckerTest, HourAndMinuteTurnOverWithoutCarrying)
{
    auto w = open(23, 59, false);
    EXPECT_EQ(shown(*w), "23:59");
    up(w->VScrollAbStunden());
    EXPECT_EQ(shown(*w), "00:59");
    EXPECT_EQ(w->VScrollAbStunden()->value(), 0);
    w->VScrollAbStunden()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(shown(*w), "00:59"); // no turn downwards

    // A fresh dialog, because the first one now shows hour 00; this one proves that minute 59
    // turns to 00 with the hour staying at 23.
    auto again = open(23, 59, false);
    up(again->VScrollAbMinuten());
    EXPECT_EQ(shown(*again), "23:00");
    EXPECT_EQ(again->VScrollAbMinuten()->value(), 0);
}

TEST_F(FrmWeckerTest, AChangeOfTimeArmsTheAlarmAndOkSavesIt)
{
    struct Case
    {
        bool enabled;
        int minuteSteps;
        bool uncheckAfter;
        const char* stored;
        const char* minute;
    };
    // One step from 30 gives 31 and arms the alarm. In the third row the box is cleared after that
    // step: the alarm stays off, yet the new minute is saved.
    const Case cases[] = {
        {false, 0, false, "0", "30"}, // untouched: stays off
        {false, 1, false, "1", "31"},
        {false, 1, true, "0", "31"},
        {true, 0, false, "1", "30"},
    };
    for (const Case& c : cases) {
        // Removes what the previous row saved, so the checks after OK can only see this row's
        // values.
        settings.clear();
        auto w = open(6, 30, c.enabled);
        EXPECT_EQ(w->CheckAlarm()->isChecked(), c.enabled);
        EXPECT_EQ(formState, 1);
        for (int i = 0; i < c.minuteSteps; ++i)
            up(w->VScrollAbMinuten());
        if (c.uncheckAfter)
            w->CheckAlarm()->setChecked(false);
        w->action("MnuOK")->trigger();
        EXPECT_EQ(settings.Get("AlarmEnabled"), c.stored);
        // Stored as a plain number without a leading zero, although the field shows two digits.
        EXPECT_EQ(settings.Get("AlarmStunden"), "6");
        EXPECT_EQ(settings.Get("AlarmMinuten"), c.minute);
        EXPECT_EQ(state.AlarmEnabled, QString(c.stored).toInt());
        EXPECT_EQ(state.AlarmMinuten, QString(c.minute).toInt());
        EXPECT_EQ(formState, 0);
    }
}

TEST_F(FrmWeckerTest, CancelKeepsTheAlarm)
{
    auto w = open(7, 0, false);
    // Inside the dialog the hour is now 8 and the box is checked; the state must still say 7 and
    // off after the cancel.
    up(w->VScrollAbStunden());
    EXPECT_TRUE(w->CheckAlarm()->isChecked());
    w->action("MnuAbbrechen")->trigger();
    EXPECT_EQ(state.AlarmStunden, 7);
    EXPECT_EQ(state.AlarmEnabled, 0);
    EXPECT_FALSE(settings.contains("AlarmEnabled"));
    EXPECT_EQ(formState, 0);
}

TEST_F(FrmWeckerTest, TheCaptionSwitchesTheBoxAndBothExplainIt)
{
    auto w = open(7, 0, false);
    w->DockStep();
    EXPECT_EQ(w->pos(), QPoint(215, 100));
    auto* caption = w->findChild<QLabel*>("Label2");
    EXPECT_EQ(caption->text(), "aktivieren");
    EXPECT_EQ(caption->toolTip(), "Aktiviert den Wecker");
    EXPECT_EQ(w->CheckAlarm()->toolTip(), "Aktiviert den Wecker");
    EXPECT_EQ(w->findChild<QLabel*>("Label1")->text(), "Weckzeit:");
    // The click goes to the window, so Qt itself picks the widget under the point, as with a real
    // mouse. The label's geometry is relative to its parent and fits only while the label sits
    // directly in the dialog.
    QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, caption->geometry().center());
    EXPECT_TRUE(w->CheckAlarm()->isChecked());
    QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, caption->geometry().center());
    EXPECT_FALSE(w->CheckAlarm()->isChecked());
    QTest::mouseClick(w->windowHandle(), Qt::RightButton, {}, caption->geometry().center());
    EXPECT_TRUE(w->menu()->isVisible());
    // The menu stays open after the click, so it is closed before the dialog is destroyed.
    w->menu()->hide();
}
