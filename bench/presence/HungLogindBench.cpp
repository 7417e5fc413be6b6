#include "platform/PresenceSource.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>

// The longest gap between two ticks of a 10 ms timer while the presence
// source starts, probes and is destroyed against a logind that owns its name
// but never answers (the stand-in of the tests, stopped with SIGSTOP), on a
// private bus. Usage: bench_presence_hang [logind_standin] [seconds]
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString standIn = args.size() > 1
                                ? args.at(1)
                                : QCoreApplication::applicationDirPath() + QStringLiteral("/logind_standin");
    const int seconds = args.size() > 2 ? args.at(2).toInt() : 10;

    QProcess bus;
    bus.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address"});
    if (!bus.waitForReadyRead(10000)) {
        std::fprintf(stderr, "no dbus-daemon\n");
        return 1;
    }
    const QByteArray address = bus.readLine().trimmed();
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", address);
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    qputenv("XDG_SESSION_ID", "c1");
    qunsetenv("DISPLAY");
    QProcess logind;
    logind.start(standIn, {});
    if (!logind.waitForReadyRead(10000) || !logind.readLine().startsWith("ready")) {
        std::fprintf(stderr, "no stand-in logind at %s\n", qPrintable(standIn));
        return 1;
    }
    ::kill(pid_t(logind.processId()), SIGSTOP);

    qint64 longest = 0;
    QElapsedTimer sinceTick;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] { longest = std::max(longest, sinceTick.restart()); });
    sinceTick.start();
    tick.start();
    QElapsedTimer run;
    run.start();
    int rounds = 0;
    while (run.elapsed() < seconds * 1000) {
        // As a user who switches the rule on and off and opens the dialog.
        {
            std::unique_ptr<PresenceSource> source = PresenceSource::create();
            source->start();
            source->probe();
            QTimer::singleShot(500, &app, &QCoreApplication::quit);
            app.exec();
        }
        longest = std::max(longest, sinceTick.elapsed());
        ++rounds;
    }
    std::printf(
        "longest gap of a 10 ms tick: %lld ms in %d rounds of start, probe and end (goal: under 250 ms)\n",
        static_cast<long long>(longest), rounds);
    ::kill(pid_t(logind.processId()), SIGCONT);
    logind.kill();
    logind.waitForFinished(5000);
    bus.kill();
    bus.waitForFinished(5000);
    return longest < 250 ? 0 : 2;
}
