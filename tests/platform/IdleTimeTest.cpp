#include "platform/gui/linux/DesktopIdleTime.h"
#include "platform/PresenceSource.h"
#include "support/Requirement.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

namespace {

bool libXssLoaded()
{
    return TempDir::read(QStringLiteral("/proc/self/maps")).contains("libXss");
}

} // namespace

// The X server's idle time through the real XScreenSaver extension, in real
// time: it runs on the server's clock, which libfaketime does not move.
TEST(IdleTimeTest, XServerIdleTimeRunsAndInputResetsIt)
{
    KALOTRIX_REQUIRE(!qEnvironmentVariableIsEmpty("DISPLAY"), "an X server");
    KALOTRIX_REQUIRE(!QStandardPaths::findExecutable("xdotool").isEmpty(), "xdotool");
    std::unique_ptr<PresenceSource> source = PresenceSource::create();
    EXPECT_FALSE(libXssLoaded()); // nothing is loaded before the rule starts the source
    ASSERT_TRUE(source->start());
    EXPECT_TRUE(libXssLoaded());
    EXPECT_EQ(source->idleSourceName(), "X11 (XScreenSaver)");

    ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", "10", "10"}), 0);
    QThread::msleep(1200);
    const qint64 idle = source->idleMilliseconds();
    EXPECT_GE(idle, 1000);
    EXPECT_LT(idle, 60000);
    ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", "20", "20"}), 0);
    EXPECT_LT(source->idleMilliseconds(), idle);
    EXPECT_LT(source->idleMilliseconds(), 1000);
}

TEST(IdleTimeTest, AWaylandSessionIsKnownByItsDisplayToo)
{
    struct Row
    {
        QByteArray type;
        QByteArray waylandDisplay;
        bool wayland;
    };
    for (const Row& row :
         {Row{"wayland", "wayland-0", true}, Row{"wayland", "", true}, Row{"tty", "wayland-1", true},
          Row{"", "wayland-1", true}, Row{"x11", "", false}, Row{"tty", "", false}}) {
        SCOPED_TRACE((row.type + " " + row.waylandDisplay).toStdString());
        EXPECT_EQ(DesktopIdleTime::isWayland({row.type, row.waylandDisplay, ":0"}), row.wayland);
        // The dialog's probe counts the X server's idle time only in an X11 session.
        EXPECT_EQ(DesktopIdleTime::answersWithoutAsking({row.type, row.waylandDisplay, ":0"}), !row.wayland);
        EXPECT_FALSE(DesktopIdleTime::answersWithoutAsking({row.type, row.waylandDisplay, ""}));
    }
}

// sway started from a console: XDG_SESSION_TYPE says tty, WAYLAND_DISPLAY is
// set, and XWayland's idle time would count typing in Wayland windows as idle.
TEST(IdleTimeTest, AWaylandSessionFromAConsoleNeverUsesTheXServersIdleTime)
{
    KALOTRIX_REQUIRE(!qEnvironmentVariableIsEmpty("DISPLAY"), "an X server");
    qputenv("XDG_SESSION_TYPE", "tty");
    qputenv("WAYLAND_DISPLAY", "kalotrix-no-compositor");
    std::unique_ptr<PresenceSource> source = PresenceSource::create();
    source->start();
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(source->idleMilliseconds(), -1);
    EXPECT_TRUE(source->idleSourceName().isEmpty());
    EXPECT_FALSE(libXssLoaded());
    qunsetenv("WAYLAND_DISPLAY");
    qunsetenv("XDG_SESSION_TYPE");
}

// The source goes, and libXss with it: a probe or the option switched off keeps nothing.
TEST(IdleTimeTest, TheXServersSourceUnloadsLibXssWhenItGoes)
{
    KALOTRIX_REQUIRE(!qEnvironmentVariableIsEmpty("DISPLAY"), "an X server");
    std::unique_ptr<PresenceSource> source = PresenceSource::create();
    ASSERT_TRUE(source->start());
    ASSERT_TRUE(libXssLoaded());
    source.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(libXssLoaded());
}
