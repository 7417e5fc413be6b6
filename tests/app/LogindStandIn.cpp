// A stand-in logind for the tests, on the bus in DBUS_SYSTEM_BUS_ADDRESS: owns
// org.freedesktop.login1 with the manager (GetSession, GetSessionByPID,
// Inhibit, PrepareForSleep) and one session "c1" (Lock, Unlock, LockedHint).
// Prints "ready" once it owns the name, "called <method>" for each call of
// the manager and "released" when the sleep inhibitor it handed out is closed;
// lines on stdin send the signals:
//   lock, unlock, sleep, wake, lock-other (a lock of another session),
//   hint-on, hint-off (LockedHint changes, told by PropertiesChanged),
//   saver-on, saver-off (org.freedesktop.ScreenSaver's ActiveChanged),
//   xfce-on, xfce-off (org.xfce.ScreenSaver's ActiveChanged),
//   restart (gives the name up and takes it again, LockedHint set meanwhile)
// Option --no-inhibit refuses the inhibitor (no permission). A test that
// stops the process (SIGSTOP) has a logind that owns its name and never answers.
#include <cstdio>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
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
const QString XfceScreenSaver = QStringLiteral("org.xfce.ScreenSaver");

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

class Manager : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    bool inhibit = true;

public slots:
    QDBusObjectPath GetSession(const QString&) { return called("GetSession"); }
    QDBusObjectPath GetSessionByPID(uint) { return called("GetSessionByPID"); }
    QDBusUnixFileDescriptor Inhibit(const QString&, const QString&, const QString&, const QString&)
    {
        called("Inhibit");
        if (!inhibit) {
            sendErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"),
                           QStringLiteral("Permission denied"));
            return {};
        }
        // Ours is the read end: it reads end of file once every copy of the other is closed.
        int fds[2];
        if (::pipe(fds) != 0)
            return {};
        QDBusUnixFileDescriptor handed(fds[1]);
        ::close(fds[1]);
        auto* notifier = new QSocketNotifier(fds[0], QSocketNotifier::Read, this);
        QObject::connect(notifier, &QSocketNotifier::activated, this, [notifier, fd = fds[0]] {
            char c;
            if (::read(fd, &c, 1) > 0)
                return;
            std::printf("released\n");
            std::fflush(stdout);
            notifier->setEnabled(false);
            ::close(fd);
            notifier->deleteLater();
        });
        return handed;
    }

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
    const QStringList options = app.arguments();
    Manager manager;
    manager.inhibit = !options.contains(QStringLiteral("--no-inhibit"));
    Session session;
    if (!bus.isConnected() || !bus.registerObject(ManagerPath, &manager, QDBusConnection::ExportAllSlots) ||
        !bus.registerObject(SessionPath, &session, QDBusConnection::ExportAllProperties) ||
        !bus.registerService(Service) || !bus.registerService(ScreenSaver) ||
        !bus.registerService(XfceScreenSaver))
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
        } else if (command == "hint-on" || command == "hint-off") {
            session.locked = command == "hint-on";
            signal(SessionPath, QStringLiteral("org.freedesktop.DBus.Properties"), "PropertiesChanged",
                   {SessionInterface, QVariantMap{{QStringLiteral("LockedHint"), session.locked}},
                    QStringList()});
        } else if (command == "xfce-on" || command == "xfce-off") {
            signal(QStringLiteral("/org/xfce/ScreenSaver"), XfceScreenSaver, "ActiveChanged",
                   {command == "xfce-on"});
        } else if (command == "restart") {
            // Locked while logind was away: nobody was told.
            bus.unregisterService(Service);
            session.locked = true;
            bus.registerService(Service);
            std::printf("sent restart\n");
            std::fflush(stdout);
        } else if (command == "sleep" || command == "wake") {
            signal(ManagerPath, manager1, "PrepareForSleep", {command == "sleep"});
        }
    });
    return app.exec();
}

#include "LogindStandIn.moc"
