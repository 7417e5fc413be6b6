#include "clock/FrmMain.h"
#include "core/MemorySettingsStore.h"
#include "core/WorkdayModel.h"
#include "core/WorkdayState.h"
#include "platform/Autostart.h"
#include "support/FakeClock.h"
#include "support/FakeMessages.h"
#include "support/TempDir.h"
#include "support/XDisplayTools.h"
#include "timelog/LogWriter.h"
#include "widgets/OpenWindows.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QGuiApplication>
#include <QWindow>

// The clock under openbox with the panel tint2, on the display the test command starts.
TEST(OnAWindowManager, ClockStaysOutOfTaskbarAndPagerWheneverQtMapsItAnew)
{
    const QString display = qEnvironmentVariable("KALOTRIX_TEST_WM_DISPLAY");
    XDisplayTools x(display);
    if (display.isEmpty() || QGuiApplication::platformName() != QLatin1String("xcb") ||
        !XDisplayTools::haveTools() || !x.waitForWindowManager(10000)) {
        if (qEnvironmentVariableIsSet("CI"))
            FAIL() << "needs the test display with openbox, xprop and xdotool";
        GTEST_SKIP() << "needs the test display with openbox, xprop and xdotool";
    }
    TempDir dir;
    MemorySettingsStore settings;
    FakeClock clock{QDateTime(QDate(2026, 12, 14), QTime(14, 0, 0))};
    WorkdayState state;
    OpenWindows windows;
    FakeMessages messages;
    WorkdayModel model(settings, clock, state, messages);
    LogWriter log(settings, clock, state, dir.path());
    Autostart autostart("/usr/bin/kalotrix", dir.file("a"), {dir.file("s")});
    FrmMain window({clock, settings, state, model, log, autostart, windows});
    FrmMain::SetWindowShape(&window, false);
    window.show();
    // The X window of the moment: a changed window flag makes Qt create a new one.
    const auto xid = [&] { return qulonglong(window.windowHandle()->winId()); };

    const auto keepsStates = [&](bool above) {
        return XDisplayTools::waitFor(5000, [&] {
            if (!x.clientList().contains(xid()))
                return false;
            const QStringList s = x.netWmState(xid());
            return s.contains("_NET_WM_STATE_SKIP_TASKBAR") && s.contains("_NET_WM_STATE_SKIP_PAGER") &&
                   s.contains("_NET_WM_STATE_ABOVE") == above;
        });
    };
    EXPECT_TRUE(keepsStates(false)) << x.netWmState(xid()).join(' ').toStdString();

    // "Immer im Vordergrund" on and off: Qt maps the window anew with its own states.
    QAction* onTop = window.action("MnuOnTop");
    ASSERT_NE(onTop, nullptr);
    for (bool above : {true, false, true}) {
        onTop->trigger();
        EXPECT_TRUE(keepsStates(above))
            << "above " << above << ": " << x.netWmState(xid()).join(' ').toStdString();
    }

    // Hidden to the tray and shown again; a new shape.
    window.hide();
    EXPECT_TRUE(XDisplayTools::waitFor(5000, [&] { return !x.clientList().contains(xid()); }));
    window.show();
    EXPECT_TRUE(keepsStates(true)) << x.netWmState(xid()).join(' ').toStdString();
    FrmMain::SetWindowShape(&window, true);
    EXPECT_TRUE(keepsStates(true));
}
