/*
 * Runs the real program on X displays and checks it from outside: XDisplayTools finds its windows
 * by process id and size and drags the clock, while a watcher process prints what the tray icon
 * shows and passes clicks to it. Each test starts with REQUIRE_DESKTOP around missing(), which
 * stores the display for the test and puts it into the program's environment, so it has to come
 * before XDisplayTools is built or the program starts. Settings and the log's day are also written
 * before the start.
 */
#include "support/ProgramFolders.h"
#include "support/XDisplayTools.h"

#include <csignal>
#include <gtest/gtest.h>
#include <QDir>
#include <QProcess>
#include <QSettings>

namespace {

// Tells the clock apart from the program's other windows, such as its menu; FrmMainTest expects
// the same size of the window.
const QSize ClockSize(115, 107);

} // namespace

// The real program on the test command's X displays, with private folders and
// the day's log already open.
class DesktopTest : public ::testing::Test, protected ProgramFolders
{
protected:
    // Without the session bus address the program does not inherit the bus of whoever runs the
    // tests; the tray test gets a bus of its own from dbus-run-session.
    DesktopTest() : ProgramFolders("xcb")
    {
        env.remove("DBUS_SESSION_BUS_ADDRESS");
        openDay(QDate::currentDate());
        setting("LogMode", "1");
        setting("FirstStart", "0");
    }
    // The display named by the test command's variable, or why there is none.
    QString missing(const char* variable, bool windowManager)
    {
        display = qEnvironmentVariable(variable);
        if (display.isEmpty())
            return QString(variable) + " is not set";
        if (!XDisplayTools::haveTools())
            return "xprop or xdotool is missing";
        // Only the cases that name a window manager wait for one, up to 10 s, as it may still be
        // starting.
        if (windowManager && !XDisplayTools(display).waitForWindowManager(10000))
            return QString("no window manager on ") + variable;
        env.insert("DISPLAY", display);
        // A null string means nothing is missing, which REQUIRE_DESKTOP reads as leave to go on.
        return {};
    }
    // SIGTERM lets the program end in order; kill() follows only if it has not ended after 10 s.
    void stop(QProcess& p)
    {
        ::kill(pid_t(p.processId()), SIGTERM);
        if (!p.waitForFinished(10000))
            p.kill();
    }

    // Empty until missing() has run.
    QString display;
};

// A macro because FAIL and GTEST_SKIP return from the function they stand in, which must be the
// test body. With CI set in the environment a missing requirement fails the test, elsewhere the
// test is skipped.
#define REQUIRE_DESKTOP(why)                                                                                 \
    if (const QString reason = (why); !reason.isEmpty()) {                                                   \
        if (qEnvironmentVariableIsSet("CI"))                                                                 \
            FAIL() << reason.toStdString();                                                                  \
        GTEST_SKIP() << reason.toStdString();                                                                \
    }

struct DragCase
{
    // Ends up in the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    const char* displayVariable;
    bool windowManager;
};

// DesktopTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class DragTest : public DesktopTest, public ::testing::WithParamInterface<DragCase>
{
};

// A drag with the XTEST pointer moves the clock by exactly the pointer's way.
TEST_P(DragTest, ClockFollowsThePointer)
{
    REQUIRE_DESKTOP(missing(GetParam().displayVariable, GetParam().windowManager));
    const XDisplayTools x(display);
    // Away from the other tests' windows on the same display.
    setting("MainLeft", QString::number(900 * 15));
    // Positions are stored at 15 units to the pixel: 900 * 15 = 13500 and 700 * 15 = 10500 must
    // come back as the pixel position (900, 700).
    setting("MainTop", QString::number(700 * 15));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(KALOTRIX_BIN, {});
    ASSERT_TRUE(p.waitForStarted(10000));
    QList<qulonglong> clock;
    // The condition also fills clock, so once the assertion holds the list has a first window.
    ASSERT_TRUE(XDisplayTools::waitFor(
        15000, [&] { return !(clock = x.visibleWindows(p.processId(), ClockSize)).isEmpty(); }));
    const QPoint start = x.geometry(clock.first()).first;
    EXPECT_EQ(start, QPoint(900, 700));

    const QPoint by(-200, -140);
    // The pointer takes hold at (57, 80) inside the clock, clear of both bars, and the window
    // should go from (900, 700) to (700, 560).
    x.drag(start + QPoint(57, 80), by);
    QPoint end;
    // The result is not needed: end keeps the last position read, and the check below reports it
    // if the time runs out.
    XDisplayTools::waitFor(3000, [&] { return (end = x.geometry(clock.first()).first) == start + by; });
    EXPECT_EQ(end, start + by) << "from " << start.x() << "," << start.y();
    stop(p);
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, DragTest,
                         ::testing::Values(DragCase{"none", "KALOTRIX_TEST_DISPLAY", false},
                                           DragCase{"openbox", "KALOTRIX_TEST_WM_DISPLAY", true},
                                           DragCase{"fluxbox", "KALOTRIX_TEST_FLUXBOX_DISPLAY", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The tray icon as a StatusNotifier item, seen by the test's own watcher on a
// private session bus; libfaketime puts the end of work a few seconds ahead.
TEST_F(DesktopTest, StatusNotifierItemShowsTheDayAndAnswersClicks)
{
    REQUIRE_DESKTOP(missing("KALOTRIX_TEST_DISPLAY", false));
    REQUIRE_DESKTOP(XDisplayTools::have("dbus-run-session") ? QString() : "dbus-run-session is missing");
    REQUIRE_DESKTOP(QFile::exists(FakeTimeLibrary) ? QString() : "libfaketime is missing");
    const XDisplayTools x(display);
    const QDate monday(2026, 12, 14);
    // The constructor opened the real current date, but the program will run on this Monday.
    openDay(monday);
    setting("AbStunden", "8");
    setting("AbMinuten", "0");
    setting("AeStunden", "16");
    setting("AeMinuten", "30");
    setting("FormVisible", "false"); // the tooltip shows only while the clock is hidden
    // Three seconds before the end of work, so the black icon and the remaining time can be seen
    // before the change to green.
    setTime(QDateTime(monday, QTime(16, 29, 57)));

    QProcess watcher;
    watcher.setProcessEnvironment(env);
    watcher.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    watcher.start("dbus-run-session",
                  QStringList{"--", SNI_WATCHER, "env"} + fakeTimeVariables() + QStringList{KALOTRIX_BIN});
    ASSERT_TRUE(watcher.waitForStarted(10000));
    QStringList lines;
    // Searches every line printed so far, so a line that came before the call counts too. Returns
    // the first match, or an empty string when the time runs out.
    const auto waitForLine = [&](const QString& prefix, int ms) -> QString {
        QString found;
        XDisplayTools::waitFor(ms, [&] {
            watcher.waitForReadyRead(50);
            while (watcher.canReadLine())
                lines << QString::fromUtf8(watcher.readLine()).trimmed();
            for (const QString& l : lines)
                if (l.startsWith(prefix))
                    return !(found = l).isEmpty();
            return false;
        });
        return found;
    };
    // The watcher's own process id would be that of dbus-run-session, so the program's is read
    // from the output: "pid 1234" gives 1234, and a timeout gives 0.
    const qint64 pid = waitForLine("pid ", 10000).mid(4).toLongLong();
    ASSERT_GT(pid, 0) << lines.join('\n').toStdString();

    const auto all = [&] { return lines.join('\n').toStdString(); };
    EXPECT_FALSE(waitForLine("registered ", 10000).isEmpty()) << all();
    EXPECT_FALSE(waitForLine("icon black", 5000).isEmpty()) << all();
    // The remaining time in the middle is left open, as it depends on the moment of the tick.
    EXPECT_TRUE(waitForLine("tooltip Noch ", 5000).endsWith(" bis zum Feierabend um 16:30 Uhr")) << all();
    EXPECT_FALSE(waitForLine("icon green", 10000).isEmpty()) << all();
    EXPECT_FALSE(waitForLine("tooltip Sie haben Feierabend!", 5000).isEmpty()) << all();

    // A left click shows the hidden clock and hides it again; a right click opens the menu.
    watcher.write("activate\n");
    EXPECT_TRUE(XDisplayTools::waitFor(5000, [&] { return !x.visibleWindows(pid, ClockSize).isEmpty(); }));
    // Counts all visible windows of the program, so the menu shows up as one more and its closing
    // brings the number back.
    const qsizetype shown = x.visibleWindows(pid).size();
    watcher.write("menu\n");
    EXPECT_TRUE(XDisplayTools::waitFor(5000, [&] { return x.visibleWindows(pid).size() > shown; }));
    x.run("xdotool", {"key", "Escape"});
    EXPECT_TRUE(XDisplayTools::waitFor(5000, [&] { return x.visibleWindows(pid).size() == shown; }));
    watcher.write("activate\n");
    EXPECT_TRUE(XDisplayTools::waitFor(5000, [&] { return x.visibleWindows(pid, ClockSize).isEmpty(); }));

    watcher.write("quit\n");
    EXPECT_FALSE(waitForLine("exited ", 10000).isEmpty());
    watcher.closeWriteChannel();
    if (!watcher.waitForFinished(10000))
        watcher.kill();
}
