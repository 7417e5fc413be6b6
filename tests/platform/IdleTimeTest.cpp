#include "platform/PresenceSource.h"
#include "support/Requirement.h"
#include "support/TempDir.h"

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

    ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", "10", "10"}), 0);
    QThread::msleep(1200);
    const qint64 idle = source->idleMilliseconds();
    EXPECT_GE(idle, 1000);
    EXPECT_LT(idle, 60000);
    ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", "20", "20"}), 0);
    EXPECT_LT(source->idleMilliseconds(), idle);
    EXPECT_LT(source->idleMilliseconds(), 1000);
}
