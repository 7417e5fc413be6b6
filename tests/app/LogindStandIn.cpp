// A stand-in logind for the tests, on the bus in DBUS_SYSTEM_BUS_ADDRESS: owns
// org.freedesktop.login1 with the manager (GetSession, GetSessionByPID,
// PrepareForSleep) and one session "c1" (Lock, Unlock, LockedHint). Prints
// "ready" once it owns the name and "called <method>" for each call of the
// manager; lines on stdin send the signals:
//   lock, unlock, sleep, wake, lock-other (a lock of another session),
//   saver-on, saver-off (org.freedesktop.ScreenSaver's ActiveChanged)
#include <cstdio>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QSocketNotifier>
#include <unistd.h>

namespace {

const QString Service = QStringLiteral("org.freedesktop.login1");
const QString ManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString SessionPath = QStringLiteral("/org/freedesktop/login1/session/c1");
const QString OtherPath = QStringLiteral("/org/freedesktop/login1/session/c2");
const QString SessionInterface = QStringLiteral("org.freedesktop.login1.Session");
// A locker without LockedHint, on the same bus when the test makes it the session bus too.
const QString ScreenSaver = QStringLiteral("org.freedesktop.ScreenSaver");

} // namespace

class Session : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Session")
    Q_PROPERTY(bool LockedHint READ lockedHint)
public:
    bool lockedHint() const { return locked; }
    bool locked = false;
};

class Manager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public slots:
    QDBusObjectPath GetSession(const QString&) { return called("GetSession"); }
    QDBusObjectPath GetSessionByPID(uint) { return called("GetSessionByPID"); }

private:
    static QDBusObjectPath called(const char* method)
    {
        std::printf("called %s\n", method);
        std::fflush(stdout);
        return QDBusObjectPath(SessionPath);
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::systemBus();
    Manager manager;
    Session session;
    if (!bus.isConnected() || !bus.registerObject(ManagerPath, &manager, QDBusConnection::ExportAllSlots) ||
        !bus.registerObject(SessionPath, &session, QDBusConnection::ExportAllProperties) ||
        !bus.registerService(Service) || !bus.registerService(ScreenSaver))
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);

    const auto signal = [&](const QString& path, const QString& interface, const QString& name,
                            const QVariantList& args = {}) {
        QDBusMessage m = QDBusMessage::createSignal(path, interface, name);
        m.setArguments(args);
        bus.send(m);
        bus.call(QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
        std::printf("sent %s\n", qPrintable(name));
        std::fflush(stdout);
    };
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char line[64] = {};
        if (!std::fgets(line, sizeof line, stdin)) {
            app.quit();
            return;
        }
        const QByteArray command = QByteArray(line).trimmed();
        const QString manager1 = QStringLiteral("org.freedesktop.login1.Manager");
        if (command == "lock" || command == "unlock") {
            session.locked = command == "lock";
            signal(SessionPath, SessionInterface, command == "lock" ? "Lock" : "Unlock");
        } else if (command == "lock-other") {
            signal(OtherPath, SessionInterface, "Lock");
        } else if (command == "saver-on" || command == "saver-off") {
            signal(QStringLiteral("/org/freedesktop/ScreenSaver"), ScreenSaver, "ActiveChanged",
                   {command == "saver-on"});
        } else if (command == "sleep" || command == "wake") {
            signal(ManagerPath, manager1, "PrepareForSleep", {command == "sleep"});
        }
    });
    return app.exec();
}

#include "LogindStandIn.moc"
