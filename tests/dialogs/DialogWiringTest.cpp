/*
 * Starts the whole program object on a fake clock, settings in memory, scripted answers and a
 * temporary folder, and works its dialogs through the menu actions of the clock window. What a
 * dialog changes is then followed into the shared state, the stored settings, the year's log file
 * and the other open windows. Closed dialogs are deleted later through the event queue, so a test
 * has to run those deletions before it can expect a dialog pointer to be null.
 */
#include "app/Kalotrix.h"
#include "clock/FrmMain.h"
#include "clock/FrmPopUp.h"
#include "clock/PopUpManager.h"
#include "core/MemorySettingsStore.h"
#include "dialogs/FrmConfig.h"
#include "dialogs/FrmInput.h"
#include "dialogs/FrmWecker.h"
#include "dialogs/SpinBar.h"
#include "dialogs/ValueField.h"
#include "support/FakeClock.h"
#include "support/FakeMessages.h"
#include "support/TempDir.h"
#include "timelog/DayRecord.h"
#include "timelog/IniFile.h"
#include "widgets/ProBar.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>

// The dialogs as the running program opens them.
class DialogWiringTest : public ::testing::Test
{
protected:
    // With FirstStart at 0 the start-up does not offer the wizard, so a test begins with the clock
    // window alone.
    DialogWiringTest() { settings.Save("FirstStart", "0"); }
    std::unique_ptr<Kalotrix> start()
    {
        // The lock file and the autostart entry lie in the test's own folder, as does the log, so
        // runs do not meet each other's files. The fake messages answer in place of real boxes,
        // which would wait for a click.
        Kalotrix::Options options{
            dir.path(), false, dir.file("kalotrix.lock"), "/usr/bin/kalotrix", dir.file("autostart"),
            &messages};
        auto app = std::make_unique<Kalotrix>(clock, settings, options);
        app->Load();
        return app;
    }
    static void trigger(Kalotrix& app, const char* name) { app.clockWindow()->action(name)->trigger(); }
    // No event loop runs between the steps of a test, so deletions asked for with deleteLater stay
    // queued until they are sent here.
    static void discardClosed() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // Sets all three bars first and then presses OK once for each step; the last press finishes
    // the wizard.
    static void clickThrough(FrmInput& w, int hours, int minutes, int breakMinutes)
    {
        w.findChild<SpinBar*>("VScroll1")->setValue(hours);
        w.findChild<SpinBar*>("VScroll2")->setValue(minutes);
        w.findChild<SpinBar*>("VScroll3")->setValue(breakMinutes);
        for (int i = 0; i < FrmInput::Steps; ++i)
            w.CmdOKClick();
    }

    TempDir dir;
    MemorySettingsStore settings;
    FakeClock clock{QDateTime(QDate(2026, 12, 14), QTime(8, 0, 0))};
    FakeMessages messages;
};

TEST_F(DialogWiringTest, YesAtTheFirstStartShowsTheWizardAndTheStartUpAppliesIt)
{
    // Removes the FirstStart entry of the fixture too, so that this counts as a first start.
    settings.clear();
    messages.answers = {MessageService::Answer::Yes};
    bool modal = false;
    // The modal wizard holds up start() until it is closed. The timer must therefore be set
    // beforehand; it fires in the event loop that runs while the wizard is open, fills it in and
    // lets start() go on.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* wizard = qobject_cast<FrmInput*>(w)) {
                modal = wizard->isModal() && wizard->isVisible();
                clickThrough(*wizard, 8, 30, 30);
            }
        }
    });
    auto app = start();
    EXPECT_TRUE(modal);
    EXPECT_EQ(settings.Get("FirstStart"), "0");
    // 8:30 of work and a break of 30 minutes are stored as one length of 9:00, which puts the end
    // at 17:00 for a start at 8:00.
    EXPECT_EQ(settings.Get("WorkingTime"), "0900");
    EXPECT_EQ(app->windows().WizardOpen, 0);
    EXPECT_EQ(app->state().AbStunden, 8);
    EXPECT_EQ(app->state().AeStunden, 17);
    EXPECT_EQ(app->state().AeMinuten, 0);
    EXPECT_EQ(app->state().LogMode, 1);
    EXPECT_EQ(IniFile::readString(dir.file("kalotrix.2026"), DayRecord::sectionName(clock.today()), "Beginn"),
              "08:00:00");
}

TEST_F(DialogWiringTest, TheWizardFromTheMenuSetsTheRunningClock)
{
    auto app = start();
    // Shows that the later values come from the wizard: before it the start is the default 9,
    // afterwards the 8 of the clock.
    ASSERT_EQ(app->state().AbStunden, 9); // no working time yet: the defaults
    trigger(*app, "MnuAssistent");
    FrmInput* wizard = app->wizard();
    ASSERT_NE(wizard, nullptr);
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_FALSE(wizard->isModal());
    EXPECT_EQ(app->windows().WizardOpen, 1);
    clickThrough(*wizard, 8, 0, 30);
    discardClosed();
    EXPECT_EQ(app->wizard(), nullptr);
    EXPECT_EQ(app->state().AbStunden, 8);
    EXPECT_EQ(app->state().AbMinuten, 0);
    EXPECT_EQ(app->state().AeStunden, 16);
    EXPECT_EQ(app->state().AeMinuten, 30);
    // 8:00 of work plus 30 minutes of break makes 510 minutes, and the bar in the open window must
    // take them over without a restart.
    EXPECT_EQ(app->clockWindow()->endOfWorkBar()->MaxValue(), 510.0f);
    EXPECT_EQ(settings.Get("LogMode"), "1");
    EXPECT_EQ(IniFile::readString(dir.file("kalotrix.2026"), DayRecord::sectionName(clock.today()), "Beginn"),
              "08:00:00");
}

TEST_F(DialogWiringTest, MenuEntriesOpenAndCloseTheSatellites)
{
    auto app = start();
    const OpenWindows& st = app->windows();
    trigger(*app, "MnuArbeitszeit");
    ASSERT_NE(app->configDialog(), nullptr);
    EXPECT_EQ(st.ConfigFormState, 1);
    // Docks at once instead of waiting for the timer. The state goes from 1, opening, to 2,
    // docked, and the dialog then stands level with the clock window.
    app->configDialog()->DockStep();
    EXPECT_EQ(st.ConfigFormState, 2);
    EXPECT_EQ(app->configDialog()->pos().y(), app->clockWindow()->pos().y());
    // The same menu entry closes an open dialog. The state is 0 at once, while the pointer becomes
    // null only after the queued deletion.
    trigger(*app, "MnuArbeitszeit");
    EXPECT_EQ(st.ConfigFormState, 0);
    discardClosed();
    EXPECT_EQ(app->configDialog(), nullptr);

    trigger(*app, "MnuWecker");
    ASSERT_NE(app->alarmDialog(), nullptr);
    EXPECT_EQ(st.AlarmFormState, 1);
    trigger(*app, "MnuWecker");
    EXPECT_EQ(st.AlarmFormState, 0);
    discardClosed();
    EXPECT_EQ(app->alarmDialog(), nullptr);

    // A left click on the alarm's notice opens the dialog.
    app->popUps()->ShowPopUp("Wecker", "Es ist 07:00 Uhr.", 60, true);
    QTest::mouseClick(app->popUps()->popUp()->windowHandle(), Qt::LeftButton, {}, QPoint(200, 50));
    ASSERT_NE(app->alarmDialog(), nullptr);
    // Opening (1), or already docked (2) when the dock timer's first
    // millisecond passed while the click was delivered.
    EXPECT_TRUE(st.AlarmFormState == 1 || st.AlarmFormState == 2) << int(st.AlarmFormState);
}

TEST_F(DialogWiringTest, OkInTheEditorSetsTheEndOfWorkBar)
{
    settings.Save("AbStunden", "8");
    settings.Save("AbMinuten", "0");
    settings.Save("AeStunden", "16");
    settings.Save("AeMinuten", "30");
    auto app = start();
    trigger(*app, "MnuArbeitszeit");
    FrmConfig* editor = app->configDialog();
    // One step takes the end from 16:30 to 17:30, so the day from 8:00 grows from 510 to 570
    // minutes. OK then carries it to the state, the bar and the settings.
    editor->VScrollAeStunden()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    editor->action("MnuOK")->trigger();
    EXPECT_EQ(app->state().PlannedMinutes, 570);
    EXPECT_EQ(app->clockWindow()->endOfWorkBar()->MaxValue(), 570.0f);
    EXPECT_EQ(settings.Get("AeStunden"), "17");
}

TEST_F(DialogWiringTest, NoBreakMovesTheEditorsEndBars)
{
    settings.Save("AbStunden", "8");
    settings.Save("AbMinuten", "0");
    settings.Save("AeStunden", "16");
    settings.Save("AeMinuten", "30");
    settings.Save("Pause", "30");
    auto app = start();
    trigger(*app, "MnuArbeitszeit");
    FrmConfig* editor = app->configDialog();
    editor->DockStep();
    // Yes moves the end from 16:30 to 16:00 while the editor is open. Its fields must follow, or
    // they would go on showing the old end; the second toggle brings back the 30.
    messages.answers = {MessageService::Answer::Yes};
    trigger(*app, "MnuNoBreak");
    EXPECT_EQ(editor->TextAeStunden()->text(), "16");
    EXPECT_EQ(editor->TextAeMinuten()->text(), "00");
    trigger(*app, "MnuNoBreak");
    EXPECT_EQ(editor->TextAeMinuten()->text(), "30");
}

TEST_F(DialogWiringTest, ShapeAndColourOfTheClockReachLoadedSatellites)
{
    auto app = start();
    trigger(*app, "MnuArbeitszeit");
    trigger(*app, "MnuWecker");
    app->configDialog()->DockStep(); // one shown, one still hidden
    trigger(*app, "MnuRechteckig");
    // The colour is kept as a decimal number in text, with red in the lowest byte: 0x0000FF is 255
    // and comes out as pure red.
    app->state().FontColor = QString::number(0x0000FF);
    // Setting the field alone changes no window; this call passes the colour on, also to the
    // satellite still hidden.
    app->clockWindow()->ChangeFontColor();
    for (SatelliteWindow* w : {static_cast<SatelliteWindow*>(app->configDialog()),
                               static_cast<SatelliteWindow*>(app->alarmDialog())}) {
        // A point close to the upper left corner, which must belong to the window once its shape
        // is rectangular.
        EXPECT_TRUE(w->mask().contains(QPoint(10, 3)));
        EXPECT_EQ(w->findChild<QLabel*>("Label1")->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    }
}

TEST_F(DialogWiringTest, ExitClosesEveryDialog)
{
    auto app = start();
    trigger(*app, "MnuArbeitszeit");
    trigger(*app, "MnuWecker");
    trigger(*app, "MnuAssistent");
    // Unload has to reset the three window states itself, before any queued deletion runs; the
    // dialogs go only with the call below.
    app->Unload();
    EXPECT_EQ(app->windows().ConfigFormState, 0);
    EXPECT_EQ(app->windows().AlarmFormState, 0);
    EXPECT_EQ(app->windows().WizardOpen, 0);
    discardClosed();
    EXPECT_EQ(app->configDialog(), nullptr);
    EXPECT_EQ(app->wizard(), nullptr);
}
