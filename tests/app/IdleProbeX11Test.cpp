/*
 * Runs a whole Kalotrix inside the test process, on a fake clock, in-memory settings and a
 * temporary folder, then opens and rejects its advanced dialog twice, searching the process's
 * memory map after each round.
 */
#include "app/Kalotrix.h"
#include "clock/FrmMain.h"
#include "core/MemorySettingsStore.h"
#include "dialogs/FrmErweitert.h"
#include "support/FakeClock.h"
#include "support/FakeMessages.h"
#include "support/Requirement.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QGuiApplication>
#include <QPointer>

// The advanced settings opened with absences off, on a real X server: the
// presence probe leaves no idle library behind.
TEST(IdleProbeX11Test, TheSettingsDialogLeavesNoIdleLibraryLoaded)
{
    KALOTRIX_REQUIRE(QGuiApplication::platformName() == QLatin1String("xcb"), "an X server");
    // The kernel lists the files mapped into this process here, so a library loaded at run time
    // shows up and drops out again once unloaded.
    const auto loaded = [] { return TempDir::read(QStringLiteral("/proc/self/maps")).contains("libXss"); };
    TempDir dir;
    MemorySettingsStore settings;
    settings.Save("FirstStart", "0");
    settings.Save("WorkingTime", "0800");
    FakeClock clock{QDateTime(QDate(2026, 12, 14), QTime(8, 0, 0))};
    FakeMessages messages;
    Kalotrix::Options options;
    options.dataDir = dir.path();
    options.showSplash = false;
    options.lockPath = dir.file("kalotrix.lock");
    options.programPath = "/usr/bin/kalotrix";
    options.autostartFolder = dir.file("autostart");
    options.messages = &messages;
    Kalotrix app(clock, settings, options);
    ASSERT_TRUE(app.Load());
    for (int i = 0; i < 2; ++i) {
        app.clockWindow()->action("MnuErweitert")->trigger();
        QPointer<FrmErweitert> dialog = app.advancedDialog();
        ASSERT_TRUE(dialog);
        dialog->reject();
        QCoreApplication::processEvents();
        // With no event loop running, processEvents() leaves deleteLater() requests pending; they
        // are carried out here so that the check sees the state after deletion.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(loaded());
    }
    EXPECT_EQ(app.presence(), nullptr);
}
