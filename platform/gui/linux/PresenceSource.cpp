#include "platform/PresenceSource.h"

#include "platform/gui/linux/DesktopIdleTime.h"
#include "platform/IdleTimeChoice.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <unistd.h>

namespace {

const QString Login1 = QStringLiteral("org.freedesktop.login1");
const QString Login1Path = QStringLiteral("/org/freedesktop/login1");
const QString ManagerInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString SessionInterface = QStringLiteral("org.freedesktop.login1.Session");
const QString PropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

} // namespace

// logind on the system bus, the screensaver services on the session bus, and
// the desktop's idle source, chosen at start so that a program with the rule
// off never loads a library for it.
class LinuxPresenceSource : public PresenceSource
{
    Q_OBJECT
public:
    using PresenceSource::PresenceSource;
    ~LinuxPresenceSource() override;

    bool start() override;
    qint64 idleMilliseconds() override;
    QString idleSourceName() const override;

private slots:
    void onLock() { emit lockedChanged(true); }
    void onUnlock() { emit lockedChanged(false); }
    void onActiveChanged(bool active) { emit lockedChanged(active); }
    void onPrepareForSleep(bool sleeping) { emit sleepingChanged(sleeping); }
    void onPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList&);

private:
    bool connectLogind();
    bool connectScreenSavers();
    bool openIdle();

    std::unique_ptr<IdleTimeChoice> m_idle;
};

std::unique_ptr<PresenceSource> PresenceSource::create(QObject* parent)
{
    return std::make_unique<LinuxPresenceSource>(parent);
}

LinuxPresenceSource::~LinuxPresenceSource() = default;

bool LinuxPresenceSource::start()
{
    const bool logind = connectLogind();
    const bool screenSaver = connectScreenSavers();
    const bool idle = openIdle();
    return logind || screenSaver || idle;
}

bool LinuxPresenceSource::connectLogind()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return false;
    QDBusInterface manager(Login1, Login1Path, ManagerInterface, bus);
    if (!manager.isValid())
        return false;
    // Our own session only: the lock of another login must not count.
    const QByteArray id = qgetenv("XDG_SESSION_ID");
    QDBusReply<QDBusObjectPath> session =
        id.isEmpty() ? manager.call(QStringLiteral("GetSessionByPID"), quint32(::getpid()))
                     : manager.call(QStringLiteral("GetSession"), QString::fromLocal8Bit(id));
    if (!session.isValid()) {
        // Started outside a session (a user service): the user's display session.
        QDBusInterface autoSession(Login1, QStringLiteral("/org/freedesktop/login1/session/auto"),
                                   PropertiesInterface, bus);
        const QDBusReply<QDBusVariant> autoId =
            autoSession.call(QStringLiteral("Get"), SessionInterface, QStringLiteral("Id"));
        if (autoId.isValid())
            session = manager.call(QStringLiteral("GetSession"), autoId.value().variant().toString());
    }
    bus.connect(Login1, Login1Path, ManagerInterface, QStringLiteral("PrepareForSleep"), this,
                SLOT(onPrepareForSleep(bool)));
    if (!session.isValid())
        return true; // suspend is still seen
    const QString path = session.value().path();
    bus.connect(Login1, path, SessionInterface, QStringLiteral("Lock"), this, SLOT(onLock()));
    bus.connect(Login1, path, SessionInterface, QStringLiteral("Unlock"), this, SLOT(onUnlock()));
    bus.connect(Login1, path, PropertiesInterface, QStringLiteral("PropertiesChanged"), this,
                SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
    QDBusInterface properties(Login1, path, PropertiesInterface, bus);
    const QDBusReply<QDBusVariant> hint =
        properties.call(QStringLiteral("Get"), SessionInterface, QStringLiteral("LockedHint"));
    // Locked already when the rule is switched on: told once the receivers are connected.
    if (hint.isValid() && hint.value().variant().toBool())
        QTimer::singleShot(0, this, [this] { emit lockedChanged(true); });
    return true;
}

void LinuxPresenceSource::onPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                              const QStringList&)
{
    const auto hint = changed.constFind(QStringLiteral("LockedHint"));
    if (interface == SessionInterface && hint != changed.cend())
        emit lockedChanged(hint->toBool());
}

bool LinuxPresenceSource::connectScreenSavers()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    bool any = false;
    for (const auto& [service, path] :
         {std::pair{QStringLiteral("org.freedesktop.ScreenSaver"),
                    QStringLiteral("/org/freedesktop/ScreenSaver")},
          std::pair{QStringLiteral("org.gnome.ScreenSaver"), QStringLiteral("/org/gnome/ScreenSaver")}}) {
        // Some lockers set no LockedHint; their own signal is the lock then.
        bus.connect(service, path, service, QStringLiteral("ActiveChanged"), this,
                    SLOT(onActiveChanged(bool)));
        if (bus.interface() && bus.interface()->isServiceRegistered(service))
            any = true;
    }
    return any;
}

bool LinuxPresenceSource::openIdle()
{
    m_idle = DesktopIdleTime::create(DesktopIdleTime::fromEnvironment());
    return m_idle->start();
}

qint64 LinuxPresenceSource::idleMilliseconds()
{
    return m_idle ? m_idle->idleMilliseconds() : -1;
}

QString LinuxPresenceSource::idleSourceName() const
{
    return m_idle ? m_idle->name() : QString();
}

#include "PresenceSource.moc"
