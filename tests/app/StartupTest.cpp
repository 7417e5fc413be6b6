/*
 * Runs the application object inside the test process and checks what its start, its checkpoint
 * and its exit leave behind in the settings, the windows and the day's log. The fixture owns the
 * clock, the settings store and the temporary folder, so building a second Kalotrix in one test
 * acts as a restart on the same computer. The ErrorCheck setting ties the runs together: it reads
 * "0" while the program runs and "1" after an orderly exit, and the next start judges the previous
 * run by it. Load begins a run; Unload or requestExit ends it.
 */
#include "app/Kalotrix.h"
#include "clock/FrmMain.h"
#include "clock/FrmPopUp.h"
#include "clock/PopUpManager.h"
#include "core/MemorySettingsStore.h"
#include "support/FakeClock.h"
#include "support/FakeMessages.h"
#include "support/TempDir.h"
#include "timelog/IniFile.h"
#include "timelog/LogNotice.h"

#include <gtest/gtest.h>
#include <QSystemTrayIcon>

class StartupTest : public ::testing::Test
{
protected:
    // The first start's offer of the wizard is declined.
    StartupTest() { messages.answers = {MessageService::Answer::No}; }

    // Does not check Load's result, so tests that expect a refused or interrupted start build
    // their own Kalotrix and call Load themselves.
    std::unique_ptr<Kalotrix> start()
    {
        Kalotrix::Options options{
            dir.path(), false, dir.file("kalotrix.lock"), "/usr/bin/kalotrix", dir.file("autostart"),
            &messages};
        auto app = std::make_unique<Kalotrix>(clock, settings, options);
        app->Load();
        return app;
    }

    TempDir dir;
    // Outlives every app made in a test, which is how a later start sees what an earlier one
    // saved.
    MemorySettingsStore settings;
    // This date is a Monday, matching the log section "Montag, 14.12.2026". The time stands still
    // until a test moves it.
    FakeClock clock{QDateTime(QDate(2026, 12, 14), QTime(8, 0, 0))};
    FakeMessages messages;
};

TEST_F(StartupTest, CleanFirstStartRunsWithTheDefaults)
{
    auto app = start();
    ASSERT_EQ(messages.asked.size(), 1);
    EXPECT_EQ(messages.asked[0],
              "Möchten Sie Kalotrix jetzt konfigurieren? Sie können die Einstellungen auch "
              "später vornehmen,\nden Konfigurationsassistent finden Sie im Kontextmenü von "
              "Kalotrix.");
    EXPECT_EQ(app->wizard(), nullptr);
    // With nothing stored the day runs from 9:30 to 18:30, whatever the clock says; it stands at
    // 8:00 here.
    EXPECT_EQ(app->state().AbStunden, 9);
    EXPECT_EQ(app->state().AbMinuten, 30);
    EXPECT_EQ(app->state().AeStunden, 18);
    EXPECT_EQ(app->state().AeMinuten, 30);
    // The stored flag is already cleared for the next start, while firstStart() still answers true
    // for this run.
    EXPECT_EQ(settings.Get("FirstStart"), "0");
    EXPECT_TRUE(app->firstStart());
    EXPECT_EQ(settings.Get("ErrorCheck"), "0");
    EXPECT_TRUE(app->clockWindow()->isVisible());
    EXPECT_EQ(app->popUps()->popUp(), nullptr);

    // Unload must store the place in the same unit, so both numbers come back unchanged.
    app->clockWindow()->moveToTwips(QPoint(1500, 3000));
    app->Unload();
    EXPECT_EQ(settings.Get("ErrorCheck"), "1");
    EXPECT_EQ(settings.Get("MainLeft"), "1500");
    EXPECT_EQ(settings.Get("MainTop"), "3000");
    EXPECT_EQ(settings.Get("FormVisible"), "true");
}

TEST_F(StartupTest, RestartTheSameDayKeepsTheMorningAndThePlace)
{
    // Hours and minutes without a separator: 8:30 of work, so a day begun at 8:00 ends at 16:30.
    settings.Save("WorkingTime", "0830");
    settings.Save("LogMode", "1");
    // The temporary app is destroyed at the end of this statement, before the second one is built
    // on the same lock file.
    start()->Unload();
    clock.setTime(QTime(12, 0, 0));
    // Has to come after Unload, which writes FormVisible itself.
    settings.Save("FormVisible", "false");
    auto app = start();
    // A day wrongly begun again at the restart would give 12 here and 20 below.
    EXPECT_EQ(app->state().AbStunden, 8);
    EXPECT_EQ(app->state().AeStunden, 16);
    // Offscreen there is no tray: a hidden clock could not be reached, so it stays visible.
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    EXPECT_TRUE(app->clockWindow()->isVisible());
    EXPECT_EQ(IniFile::readString(dir.file("kalotrix.2026"), "Montag, 14.12.2026", "Beginn"), "08:00:00");
    EXPECT_EQ(IniFile::readString(dir.file("kalotrix.2026"), "Montag, 14.12.2026", "Ende"), "12:00:00");
}

TEST_F(StartupTest, UncleanExitIsReportedOnlyWithTheLogOn)
{
    // Stands for a previous run that ended without reaching Unload.
    settings.Save("ErrorCheck", "0");
    {
        // The inner scope destroys this app before the next start needs the lock.
        auto app = start();
        EXPECT_EQ(app->popUps()->popUp(), nullptr);
    }
    // Set again so that the second start meets the same unclean state, whatever the first one left
    // in the store.
    settings.Save("ErrorCheck", "0");
    settings.Save("LogMode", "1");
    auto app = start();
    FrmPopUp* popUp = app->popUps()->popUp();
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(popUp->header(), "Fehler beim Beenden von Kalotrix");
    EXPECT_FALSE(popUp->closesAt().isValid()); // stays until clicked
}

TEST_F(StartupTest, SecondInstanceEndsAtOnceAndChangesNothing)
{
    // Stays alive through the whole test, so the second instance meets a lock file in use.
    auto first = start();
    settings.Save("Marker", "x");
    Kalotrix second(clock, settings, {dir.path(), false, dir.file("kalotrix.lock"), {}, {}});
    EXPECT_FALSE(second.Load());
    EXPECT_EQ(second.clockWindow(), nullptr);
    // This is the running first instance's mark; an exit written by the second would have turned
    // it into "1".
    EXPECT_EQ(settings.Get("ErrorCheck"), "0");
}

namespace {

// The log notice's wait, in which the test lets a signal arrive.
class SignalDuringWait : public LogNotice
{
public:
    void showNotice() override {}
    void waitSeconds(int) override
    {
        // Tests may leave the hook unset, and calling an empty std::function throws.
        if (onWait)
            onWait();
    }
    void showResult(bool) override {}
    std::function<void()> onWait;
};

} // namespace

TEST_F(StartupTest, AnExitDuringStartUpEndsInOrderOnce)
{
    // The two places where start-up waits and a signal can come in: the wizard question of a first
    // start and the wait of the log notice.
    enum class During
    {
        Question,
        Notice
    };
    for (During during : {During::Question, During::Notice}) {
        SCOPED_TRACE(during == During::Question ? "question" : "notice");
        // Both rounds share the fixture, so the settings are cleared here and the log is removed
        // at the end of each round.
        settings.clear();
        settings.Save("LogMode", "1");
        settings.Save("WorkingTime", "0830");
        // Skips the wizard question, so that this round gets as far as the notice.
        if (during == During::Notice)
            settings.Save("FirstStart", "0");
        Kalotrix::Options options{
            dir.path(), false, dir.file("kalotrix.lock"), "/usr/bin/kalotrix", dir.file("autostart"),
            &messages};
        // Built by hand instead of with start(), because the notice and the hooks must be in place
        // before Load runs.
        Kalotrix app(clock, settings, options);
        SignalDuringWait notice;
        app.log().setNotice(&notice);
        int finished = 0;
        QObject::connect(&app, &Kalotrix::finished, [&] { ++finished; });
        messages.answers = {MessageService::Answer::Yes}; // the wizard must not open after the signal
        messages.whileAsking = [&] { app.requestExit(); };
        notice.onWait = [&] { app.requestExit(); };

        EXPECT_FALSE(app.Load());
        // The hook refers to this round's app, while messages lives on after it.
        messages.whileAsking = nullptr;
        EXPECT_EQ(app.wizard(), nullptr);
        EXPECT_EQ(settings.Get("ErrorCheck"), "1"); // no false crash report at the next start
        EXPECT_EQ(app.tick(), nullptr);             // no clock timer runs
        EXPECT_FALSE(app.clockWindow()->isVisible());
        EXPECT_NE(settings.Get("FormVisible"), "false");
        if (during == During::Question) {
            EXPECT_NE(settings.Get("FirstStart"), "0"); // asked again next time
        } else {
            // The day was opened and written at the exit.
            EXPECT_EQ(IniFile::readString(dir.file("kalotrix.2026"), "Montag, 14.12.2026", "Beginn"),
                      "08:00:00");
            // Begin and end are equal because the clock does not move between opening the day and
            // the exit.
            EXPECT_EQ(IniFile::readString(dir.file("kalotrix.2026"), "Montag, 14.12.2026", "Ende"),
                      "08:00:00");
        }
        // A second pass through the exit would overwrite the marker with "1".
        settings.Save("ErrorCheck", "marker");
        app.Unload(); // once only
        EXPECT_EQ(settings.Get("ErrorCheck"), "marker");
        // An exit during start-up is reported by Load returning false, not by the signal; an exit
        // from a running program emits it once, as the checkpoint test shows.
        EXPECT_EQ(finished, 0);
        QFile::remove(dir.file("kalotrix.2026"));
    }
}

TEST_F(StartupTest, ACheckpointWritesTheLogAndKeepsRunningTheExitWritesIt)
{
    settings.Save("LogMode", "1");
    settings.Save("WorkingTime", "0830");
    auto app = start();
    int finished = 0;
    QObject::connect(app.get(), &Kalotrix::finished, [&] { ++finished; });
    const QString log = dir.file("kalotrix.2026");
    clock.setTime(QTime(12, 0, 0));
    // Writes the end so far without ending the run: ErrorCheck stays "0", so a crash after the
    // checkpoint can still be told from an orderly exit.
    app->commitData();
    EXPECT_EQ(IniFile::readString(log, "Montag, 14.12.2026", "Ende"), "12:00:00");
    EXPECT_EQ(settings.Get("ErrorCheck"), "0");
    EXPECT_TRUE(app->clockWindow()->isVisible());
    EXPECT_EQ(finished, 0);

    clock.setTime(QTime(13, 15, 30));
    app->requestExit();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(IniFile::readString(log, "Montag, 14.12.2026", "Ende"), "13:15:30");
    // From 08:00:00 to 13:15:30; the seconds are dropped.
    EXPECT_EQ(IniFile::readString(log, "Montag, 14.12.2026", "Arbeitszeit"), "05:15");
    EXPECT_EQ(settings.Get("ErrorCheck"), "1");
}

TEST_F(StartupTest, ALostSettingsStoreDoesNotMoveTheDaysBegin)
{
    settings.Save("LogMode", "1");
    settings.Save("WorkingTime", "0830");
    start()->Unload();
    // The settings are gone (a store that could not be written); the log still holds the day.
    settings.clear();
    settings.Save("LogMode", "1");
    settings.Save("WorkingTime", "0830");
    // Keeps the cleared store from looking like a first start, which would ask about the wizard.
    settings.Save("FirstStart", "0");
    clock.setTime(QTime(10, 0, 0));
    auto app = start();
    const QString log = dir.file("kalotrix.2026");
    EXPECT_EQ(IniFile::readString(log, "Montag, 14.12.2026", "Beginn"), "08:00:00");
    // Counted from the logged 08:00 to the restart at 10:00.
    EXPECT_EQ(IniFile::readString(log, "Montag, 14.12.2026", "Arbeitszeit"), "02:00");
    EXPECT_EQ(app->state().AbStunden, 8);
    // 8:00 plus 8:30 of work is 16:30; counted from the restart it would be 18:30.
    EXPECT_EQ(app->state().AeStunden, 16);
    EXPECT_EQ(app->state().AeMinuten, 30);
}
