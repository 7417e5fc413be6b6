/*
 * Turns logind, the screensaver services and the X server into two signals and an idle time.
 * start() tries all three and succeeds when one of them answers; from then on D-Bus signals arrive
 * in the private slots, which pass them on as lockedChanged() or sleepingChanged(). Idle time is
 * not announced but asked for with idleMilliseconds(). The X functions are looked up at run time
 * and kept in members that openIdle() fills and the query and the destructor use. Several sources
 * may report the same lock, so receivers must accept a repeated state.
 */
#include "platform/PresenceSource.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QLibrary>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <unistd.h>
#include <X11/extensions/scrnsaver.h>

namespace {

const QString Login1 = QStringLiteral("org.freedesktop.login1");
const QString Login1Path = QStringLiteral("/org/freedesktop/login1");
const QString ManagerInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString SessionInterface = QStringLiteral("org.freedesktop.login1.Session");
const QString PropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

} // namespace

// logind on the system bus, the screensaver services on the session bus, and
// libXss, opened at start so that a program with the rule off never loads it.
class LinuxPresenceSource : public PresenceSource
{
    Q_OBJECT
public:
    using PresenceSource::PresenceSource;
    ~LinuxPresenceSource() override;

    bool start() override;
    qint64 idleMilliseconds() override;

private slots:
    void onLock() { emit lockedChanged(true); }
    void onUnlock() { emit lockedChanged(false); }
    // An active screensaver counts as a lock, an inactive one as unlocked.
    void onActiveChanged(bool active) { emit lockedChanged(active); }
    void onPrepareForSleep(bool sleeping) { emit sleepingChanged(sleeping); }
    // The unnamed list holds properties announced without their new value; it is not used.
    void onPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList&);

private:
    bool connectLogind();
    bool connectScreenSavers();
    bool openIdle();

    using OpenDisplay = Display* (*)(const char*);
    using CloseDisplay = int (*)(Display*);
    using RootWindow = Window (*)(Display*);
    using QueryExtension = Bool (*)(Display*, int*, int*);
    using AllocInfo = XScreenSaverInfo* (*)();
    using QueryInfo = Status (*)(Display*, Drawable, XScreenSaverInfo*);
    using Free = int (*)(void*);

    QLibrary m_x11;
    QLibrary m_xss;
    Display* m_display = nullptr;
    // Allocated once by openIdle() and filled anew by each query.
    XScreenSaverInfo* m_info = nullptr;
    // Kept beyond openIdle() because the idle query and the destructor still call them.
    CloseDisplay m_closeDisplay = nullptr;
    RootWindow m_rootWindow = nullptr;
    QueryInfo m_queryInfo = nullptr;
    Free m_free = nullptr;
};

std::unique_ptr<PresenceSource> PresenceSource::create(QObject* parent)
{
    // The caller owns the object. With a parent given, the pointer must be dropped before the
    // parent is destroyed, since a parent deletes its children too.
    return std::make_unique<LinuxPresenceSource>(parent);
}

// openIdle() may have stopped at any step, so each resource is released only when both it and its
// release function are there.
LinuxPresenceSource::~LinuxPresenceSource()
{
    if (m_info && m_free)
        m_free(m_info);
    if (m_display && m_closeDisplay)
        m_closeDisplay(m_display);
}

// Call it once: openIdle() sets m_display and m_info without releasing earlier ones.
bool LinuxPresenceSource::start()
{
    // Each result is stored first: joined directly with ||, the first success would skip the other
    // sources.
    const bool logind = connectLogind();
    const bool screenSaver = connectScreenSavers();
    const bool idle = openIdle();
    return logind || screenSaver || idle;
}

// True as soon as logind answers, even when no session was found; false only without the system
// bus or the login manager.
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
    // The session named in the environment comes first; without that variable logind is asked
    // which session this process belongs to.
    QDBusReply<QDBusObjectPath> session =
        id.isEmpty() ? manager.call(QStringLiteral("GetSessionByPID"), quint32(::getpid()))
                     : manager.call(QStringLiteral("GetSession"), QString::fromLocal8Bit(id));
    if (!session.isValid()) {
        // Started outside a session (a user service): the user's display session.
        QDBusInterface autoSession(Login1, QStringLiteral("/org/freedesktop/login1/session/auto"),
                                   PropertiesInterface, bus);
        const QDBusReply<QDBusVariant> autoId =
            autoSession.call(QStringLiteral("Get"), SessionInterface, QStringLiteral("Id"));
        // The "auto" path is only an alias. Signals are matched by object path and come from the
        // session's real one, so its Id is turned into that path.
        if (autoId.isValid())
            session = manager.call(QStringLiteral("GetSession"), autoId.value().variant().toString());
    }
    // Connected before the session is checked, since suspend concerns the whole machine. The
    // argument is true before sleep and false after waking.
    bus.connect(Login1, Login1Path, ManagerInterface, QStringLiteral("PrepareForSleep"), this,
                SLOT(onPrepareForSleep(bool)));
    if (!session.isValid())
        return true; // suspend is still seen
    const QString path = session.value().path();
    // These two are requests to the session's locker; the LockedHint property connected below
    // tells the state the locker itself reports.
    bus.connect(Login1, path, SessionInterface, QStringLiteral("Lock"), this, SLOT(onLock()));
    bus.connect(Login1, path, SessionInterface, QStringLiteral("Unlock"), this, SLOT(onUnlock()));
    // The signature is matched as text at run time: a renamed slot or a changed parameter still
    // compiles, but the signal no longer arrives.
    bus.connect(Login1, path, PropertiesInterface, QStringLiteral("PropertiesChanged"), this,
                SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
    // Read after connecting, so that a lock set in between is not missed.
    QDBusInterface properties(Login1, path, PropertiesInterface, bus);
    const QDBusReply<QDBusVariant> hint =
        properties.call(QStringLiteral("Get"), SessionInterface, QStringLiteral("LockedHint"));
    // Locked already when the rule is switched on: told once the receivers are connected.
    if (hint.isValid() && hint.value().variant().toBool())
        QTimer::singleShot(0, this, [this] { emit lockedChanged(true); });
    return true;
}

// The signal carries only what changed, for any interface of the object: without LockedHint in the
// map nothing is emitted, so another property's change is not taken for an unlock.
void LinuxPresenceSource::onPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                              const QStringList&)
{
    const auto hint = changed.constFind(QStringLiteral("LockedHint"));
    if (interface == SessionInterface && hint != changed.cend())
        emit lockedChanged(hint->toBool());
}

// Listens to both services whether they run or not, so one that starts later is heard. The result
// only says whether one is running now.
bool LinuxPresenceSource::connectScreenSavers()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    bool any = false;
    // The service name serves as the interface name as well, so a pair is enough for each.
    for (const auto& [service, path] :
         {std::pair{QStringLiteral("org.freedesktop.ScreenSaver"),
                    QStringLiteral("/org/freedesktop/ScreenSaver")},
          std::pair{QStringLiteral("org.gnome.ScreenSaver"), QStringLiteral("/org/gnome/ScreenSaver")}}) {
        // Some lockers set no LockedHint; their own signal is the lock then.
        bus.connect(service, path, service, QStringLiteral("ActiveChanged"), this,
                    SLOT(onActiveChanged(bool)));
        // One registered service is enough: with only the GNOME one running the result is true.
        if (bus.interface() && bus.interface()->isServiceRegistered(service))
            any = true;
    }
    return any;
}

// Prepares the idle query: libraries, functions, connection, extension, then the buffer. m_info is
// set last, so after a failure at any step it stays null and idleMilliseconds() answers -1.
bool LinuxPresenceSource::openIdle()
{
    // On Wayland the X server sees only the input of X programs: no idle time then.
    if (qgetenv("XDG_SESSION_TYPE") == "wayland" || qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    // The version is part of the file name, here libX11.so.6 and libXss.so.1; the names without a
    // number usually come only with development packages.
    m_x11.setFileNameAndVersion(QStringLiteral("X11"), 6);
    m_xss.setFileNameAndVersion(QStringLiteral("Xss"), 1);
    if (!m_x11.load() || !m_xss.load())
        return false;
    const auto openDisplay = reinterpret_cast<OpenDisplay>(m_x11.resolve("XOpenDisplay"));
    m_closeDisplay = reinterpret_cast<CloseDisplay>(m_x11.resolve("XCloseDisplay"));
    m_rootWindow = reinterpret_cast<RootWindow>(m_x11.resolve("XDefaultRootWindow"));
    m_free = reinterpret_cast<Free>(m_x11.resolve("XFree"));
    const auto queryExtension = reinterpret_cast<QueryExtension>(m_xss.resolve("XScreenSaverQueryExtension"));
    const auto allocInfo = reinterpret_cast<AllocInfo>(m_xss.resolve("XScreenSaverAllocInfo"));
    m_queryInfo = reinterpret_cast<QueryInfo>(m_xss.resolve("XScreenSaverQueryInfo"));
    // All functions are checked together before the first is called, so a set m_info also means
    // that the query's functions exist.
    if (!openDisplay || !m_closeDisplay || !m_rootWindow || !m_free || !queryExtension || !allocInfo ||
        !m_queryInfo)
        return false;
    // A connection of our own: asked once a minute, it never waits on the windows' queue.
    m_display = openDisplay(nullptr);
    // The extension check demands these two outputs; only its return value is used.
    int event = 0;
    int error = 0;
    // When the server lacks the extension the connection stays open until the destructor closes
    // it.
    if (!m_display || !queryExtension(m_display, &event, &error))
        return false;
    m_info = allocInfo();
    return m_info != nullptr;
}

// Asks the server anew at each call. Ninety seconds without input give 90000; a missing setup or a
// failed query gives -1, so callers must test for that before comparing with a limit.
qint64 LinuxPresenceSource::idleMilliseconds()
{
    // The order matters: m_info is tested before m_queryInfo is called, which may be null when
    // openIdle() failed.
    if (!m_display || !m_info || !m_queryInfo(m_display, m_rootWindow(m_display), m_info))
        return -1;
    return qint64(m_info->idle);
}

// Xlib's macros would rename the meta-object's types.
#undef Bool
#undef Status
#undef None
#include "PresenceSource.moc"
