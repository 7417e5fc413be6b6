/*
 * Starts the whole program on a temporary folder and a fake clock, then opens the analysis through
 * the clock window's own menu. The log must exist before Load, and the fake date decides which
 * year's file is taken: 2026 gives kalotrix.2026. The second half shows that menu and window
 * depend on each other, with the entry disabled while the analysis is open and the analysis gone
 * after Unload.
 */
#include "analysis/AnalysisTestSupport.h"
#include "analysiswindow/FrmStatistik.h"
#include "app/Kalotrix.h"
#include "clock/FrmMain.h"
#include "core/MemorySettingsStore.h"
#include "FakeAnalysisDialogs.h"
#include "support/FakeClock.h"
#include "support/FakeMessages.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCoreApplication>
#include <QListWidget>
#include <QMenu>
#include <QPointer>

// The running program opens the analysis of this year's log from the clock's menu.
TEST(AnalysisFromClockTest, LogdateiAuswertenOpensTheCurrentYearsLog)
{
    TempDir dir;
    MemorySettingsStore settings;
    settings.Save("FirstStart", "0");
    settings.Save("LogMode", "1");
    FakeClock clock{QDateTime(QDate(2026, 12, 14), QTime(9, 0, 0))};
    FakeMessages messages;
    FakeAnalysisDialogs dialogs;
    TempDir::write(dir.file("kalotrix.2026"),
                   analysis_test::day(QDate(2026, 12, 10), "08:00:00", "16:00:00", "08:00") +
                       analysis_test::day(QDate(2026, 12, 11), "08:00:00", "15:00:00", "07:00"));
    // The options are filled by position and hold pointers to messages and dialogs. Both are
    // declared earlier, so they outlive the program object.
    Kalotrix::Options options{
        dir.path(), false,   dir.file("kalotrix.lock"), "/usr/bin/kalotrix", dir.file("autostart"),
        &messages,  &dialogs};
    Kalotrix app(clock, settings, options);
    ASSERT_TRUE(app.Load());
    FrmMain* clockWindow = app.clockWindow();

    // Preparing the menu refreshes which entries are enabled, so it has to run before each look at
    // them. Hiding it keeps the popup out of the way.
    auto openMenu = [clockWindow] {
        clockWindow->ConfigurePopUp(QPoint(10, 10));
        clockWindow->menu()->hide();
    };
    openMenu();
    QAction* entry = clockWindow->action("MnuLogfile");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), "Logdatei auswerten...");
    EXPECT_TRUE(entry->isEnabled());
    entry->trigger();

    // The analysis is a child of the clock window. The QPointer turns null on deletion, which the
    // end of the test relies on.
    QPointer<FrmStatistik> window = clockWindow->findChild<FrmStatistik*>();
    ASSERT_TRUE(window);
    EXPECT_EQ(app.state().AnalysisLogFile, dir.file("kalotrix.2026"));
    EXPECT_EQ(window->windowTitle(), "Kalotrix Logdatei-Analyse (2026)");
    // Today's section, written by the running clock, is not listed.
    EXPECT_EQ(window->listStatistik()->count(), 2);
    EXPECT_TRUE(dialogs.boxes.isEmpty());

    openMenu();
    EXPECT_FALSE(entry->isEnabled());
    EXPECT_FALSE(clockWindow->action("MnuAssistent")->isEnabled());

    // Ending the program closes the analysis too.
    app.Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
    EXPECT_EQ(app.windows().AnalysisOpen, 0);
}
