#include "clock/FrmMain.h"
#include "clock/TrayIcon.h"
#include "core/MemorySettingsStore.h"
#include "core/WorkdayModel.h"
#include "core/WorkdayState.h"
#include "platform/Autostart.h"
#include "support/FakeClock.h"
#include "support/FakeMessages.h"
#include "support/Requirement.h"
#include "support/TempDir.h"
#include "timelog/LogWriter.h"
#include "widgets/OpenWindows.h"

#include <gtest/gtest.h>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QMap>
#include <QSystemTrayIcon>
#include <QThread>

namespace {

// The tray (trayer, started by the test command) may still be coming up.
bool waitForTray()
{
    QDeadlineTimer deadline(5000);
    while (!QSystemTrayIcon::isSystemTrayAvailable() && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    return QSystemTrayIcon::isSystemTrayAvailable();
}

} // namespace

// The clock and its tray icon on the test's X server with a tray, at 14:00 of a
// day that ends at 16:30, with the log function on.
class TrayOnX11 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KALOTRIX_REQUIRE(QGuiApplication::platformName() == QLatin1String("xcb") && waitForTray(),
                         "an X server with a system tray");
        state.AbStunden = 8;
        state.AeStunden = 16;
        state.AeMinuten = 30;
        state.LogMode = 1;
        state.recomputePlannedMinutes();
    }

    TempDir dir;
    MemorySettingsStore settings;
    FakeClock clock{QDateTime(QDate(2026, 12, 14), QTime(14, 0, 0))};
    WorkdayState state;
    OpenWindows windows;
    FakeMessages messages;
    WorkdayModel model{settings, clock, state, messages};
    LogWriter log{settings, clock, state, dir.path()};
    Autostart autostart{"/usr/bin/kalotrix", dir.file("a"), {dir.file("s")}};
    FrmMain window{{clock, settings, state, model, log, autostart, windows}};
    TrayIcon tray{state, clock, window};
};

TEST_F(TrayOnX11, HiddenClockLivesInTheTrayWithItsTooltip)
{

    tray.AddTrayIcon(false);
    EXPECT_FALSE(window.isVisible());
    tray.UpdateTrayIcon(model.RemainingTime(14, 0).trayText);
    EXPECT_EQ(tray.toolTip(), "Noch 2:30 Std. bis zum Feierabend um 16:30 Uhr");
    EXPECT_EQ(tray.picture(), TrayIconState::Picture::Black1);
    tray.UpdateTrayIcon(model.RemainingTime(14, 0).trayText);
    EXPECT_EQ(tray.picture(), TrayIconState::Picture::Black2);

    tray.toggleClock();
    EXPECT_TRUE(window.isVisible());
    tray.UpdateTrayIcon(model.RemainingTime(14, 0).trayText);
    EXPECT_EQ(tray.toolTip(), ""); // no tooltip while the clock shows
    tray.toggleClock();
    EXPECT_FALSE(window.isVisible());
    tray.RestoreTrayIcon();
    EXPECT_FALSE(window.isVisible());
}

// The blinking reuses two icons painted once; a new icon every second grew
// Qt's pixmap cache by 2.6 kB a second.
TEST_F(TrayOnX11, BlinkingReusesThePicturesItPainted)
{
    tray.AddTrayIcon(false);

    QMap<TrayIconState::Picture, qint64> keys;
    for (int tick = 0; tick < 6; ++tick) {
        tray.UpdateTrayIcon(model.RemainingTime(14, 0).trayText);
        QCoreApplication::processEvents();
        const qint64 key = tray.iconKey();
        if (keys.contains(tray.picture()))
            EXPECT_EQ(keys.value(tray.picture()), key) << "tick " << tick;
        keys.insert(tray.picture(), key);
    }
    ASSERT_EQ(keys.size(), 2);
    EXPECT_NE(keys.value(TrayIconState::Picture::Black1), keys.value(TrayIconState::Picture::Black2));
}
