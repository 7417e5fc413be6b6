/*
 * Reports screen locks, suspends and idle time from D-Bus services and the desktop's idle source.
 * start() subscribes to logind and the screensavers and opens the idle source; answers and later
 * changes arrive through the event loop and leave as signals. For logind, the session's path is
 * looked up first, then its lock signals are connected and its present state read. Alongside, a
 * delay inhibitor is held while awake and given up once a coming suspend has been signalled.
 * probe() is independent of all this and leaves the members untouched.
 */
#include "platform/PresenceSource.h"

#include "platform/gui/linux/DesktopIdleTime.h"
#include "platform/IdleTimeChoice.h"

#include <functional>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusUnixFileDescriptor>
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
// A service that owns its name but never answers must not hold anything up for long.
constexpr int CallTimeoutMs = 5000;

// One lock service on the session bus.
struct ScreenSaver
{
    // Serves as the interface name of ActiveChanged too, so an entry fits only where both names
    // are the same.
    QString service;
    QString path;
    QString name; // for the user
};

// Read by connectScreenSavers() and by probe(): a new entry is both listened to and asked for.
const ScreenSaver ScreenSavers[] = {
    {QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
     QStringLiteral("Bildschirmschoner (freedesktop)")},
    {QStringLiteral("org.gnome.ScreenSaver"), QStringLiteral("/org/gnome/ScreenSaver"),
     QStringLiteral("GNOME-Bildschirmschoner")},
    {QStringLiteral("org.xfce.ScreenSaver"), QStringLiteral("/org/xfce/ScreenSaver"),
     QStringLiteral("Xfce-Bildschirmschoner")},
};

// Every call is asynchronous: the clock ticks on while a service thinks.
void callAsync(QDBusConnection bus, const QDBusMessage& call, QObject* context,
               std::function<void(const QDBusMessage&)> done)
{
    // The context owns the watcher, so when it is destroyed the pending answers go with it and no
    // callback runs on a dead object.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, CallTimeoutMs), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [watcher, done = std::move(done)] {
        // Deleted later, not here: this runs inside the watcher's own signal, and its reply is
        // still read on the next line.
        watcher->deleteLater();
        done(watcher->reply());
    });
}

QDBusMessage login1Call(const QString& path, const QString& interface, const QString& method,
                        const QVariantList& arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(Login1, path, interface, method);
    call.setArguments(arguments);
    return call;
}

// False for an error, a timeout and a reply without arguments. Callers check it before
// constFirst(), which needs a list that is not empty.
bool answered(const QDBusMessage& reply)
{
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty();
}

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
    bool sleepAnnounced() const override { return m_inhibitor.isValid(); }
    void probe() override;

private slots:
    void onLock() { emit lockRequested(); }
    void onUnlock() { emit lockedChanged(false); }
    // Passed on without comparing it to an earlier state: logind's LockedHint and a screensaver
    // may both report the same lock, so receivers can get the same value twice.
    void onActiveChanged(bool active) { emit lockedChanged(active); }
    void onPrepareForSleep(bool sleeping);
    void onPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList&);

private:
    bool connectLogind();
    bool connectScreenSavers();
    // Our own session's path, then its signals and LockedHint; again after logind restarted.
    void findSession(bool restarted);
    void findAutoSession(bool restarted);
    void connectSession(const QString& path, bool restarted);
    void takeInhibitor();
    void releaseInhibitor();
    bool openIdle();

    QDBusServiceWatcher* m_logindWatcher = nullptr;
    // The path the lock signals are connected to; empty until logind has first named the session.
    QString m_sessionPath;
    // Holding this descriptor open is what holds the inhibitor; closing the last copy lets logind
    // go on.
    QDBusUnixFileDescriptor m_inhibitor;
    // True from the announcement of a suspend until logind reports the wake-up; no inhibitor is
    // accepted in between.
    bool m_sleeping = false;
    std::unique_ptr<IdleTimeChoice> m_idle;
};

std::unique_ptr<PresenceSource> PresenceSource::create(QObject* parent)
{
    return std::make_unique<LinuxPresenceSource>(parent);
}

LinuxPresenceSource::~LinuxPresenceSource() = default;

bool LinuxPresenceSource::start()
{
    // Each result is stored before they are combined: a direct chain of || would stop at the first
    // success and leave the other sources unconnected.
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
    bus.connect(Login1, Login1Path, ManagerInterface, QStringLiteral("PrepareForSleep"), this,
                SLOT(onPrepareForSleep(bool)));
    // A restarted logind knows the session again, but tells a lock in place only at its next change.
    m_logindWatcher = new QDBusServiceWatcher(Login1, bus, QDBusServiceWatcher::WatchForRegistration, this);
    connect(m_logindWatcher, &QDBusServiceWatcher::serviceRegistered, this, [this] {
        findSession(true);
        // The inhibitor held the old logind back; the new one knows none.
        releaseInhibitor();
        // During a suspend none is taken here; onPrepareForSleep(false) does it after waking.
        if (!m_sleeping)
            takeInhibitor();
    });
    findSession(false);
    takeInhibitor();
    return true;
}

// Asks by XDG_SESSION_ID when that is set, else by this process's id. An error reply leads on to
// findAutoSession(), but a timeout (NoReply) does not: that would only ask the same silent service
// again.
void LinuxPresenceSource::findSession(bool restarted)
{
    // Our own session only: the lock of another login must not count.
    const QByteArray id = qgetenv("XDG_SESSION_ID");
    const QDBusMessage call = id.isEmpty()
                                  ? login1Call(Login1Path, ManagerInterface,
                                               QStringLiteral("GetSessionByPID"), {quint32(::getpid())})
                                  : login1Call(Login1Path, ManagerInterface, QStringLiteral("GetSession"),
                                               {QString::fromLocal8Bit(id)});
    callAsync(QDBusConnection::systemBus(), call, this, [this, restarted](const QDBusMessage& reply) {
        if (answered(reply))
            connectSession(qdbus_cast<QDBusObjectPath>(reply.arguments().constFirst()).path(), restarted);
        else if (reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.NoReply"))
            findAutoSession(restarted);
    });
}

// Takes two calls: the "auto" object gives the session's Id, and GetSession turns the Id into the
// session's own path, which connectSession() needs because signals are matched by path. The
// restarted flag is just handed through.
void LinuxPresenceSource::findAutoSession(bool restarted)
{
    // Started outside a session (a user service): the user's display session.
    callAsync(QDBusConnection::systemBus(),
              login1Call(QStringLiteral("/org/freedesktop/login1/session/auto"), PropertiesInterface,
                         QStringLiteral("Get"), {SessionInterface, QStringLiteral("Id")}),
              this, [this, restarted](const QDBusMessage& reply) {
                  if (!answered(reply))
                      return; // suspend is still seen
                  // Properties.Get wraps its value in a D-Bus variant, so it is unwrapped before
                  // it becomes a string.
                  const QString id =
                      qdbus_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toString();
                  callAsync(QDBusConnection::systemBus(),
                            login1Call(Login1Path, ManagerInterface, QStringLiteral("GetSession"), {id}),
                            this, [this, restarted](const QDBusMessage& session) {
                                if (answered(session))
                                    connectSession(
                                        qdbus_cast<QDBusObjectPath>(session.arguments().constFirst()).path(),
                                        restarted);
                            });
              });
}

void LinuxPresenceSource::connectSession(const QString& path, bool restarted)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    // After a logind restart the path is often the same; the subscriptions then stay as they are
    // and only LockedHint is read again. For a new path the old ones are removed first, or another
    // session's lock would still be reported.
    if (path != m_sessionPath) {
        if (!m_sessionPath.isEmpty()) {
            bus.disconnect(Login1, m_sessionPath, SessionInterface, QStringLiteral("Lock"), this,
                           SLOT(onLock()));
            bus.disconnect(Login1, m_sessionPath, SessionInterface, QStringLiteral("Unlock"), this,
                           SLOT(onUnlock()));
            bus.disconnect(Login1, m_sessionPath, PropertiesInterface, QStringLiteral("PropertiesChanged"),
                           this, SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
        }
        m_sessionPath = path;
        bus.connect(Login1, path, SessionInterface, QStringLiteral("Lock"), this, SLOT(onLock()));
        bus.connect(Login1, path, SessionInterface, QStringLiteral("Unlock"), this, SLOT(onUnlock()));
        bus.connect(Login1, path, PropertiesInterface, QStringLiteral("PropertiesChanged"), this,
                    SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
    }
    // Read after the signals are connected, so a change between the two steps is not lost. At the
    // first start an unlocked session emits nothing; after a restart lockedChanged(false) is sent
    // as well.
    callAsync(bus,
              login1Call(path, PropertiesInterface, QStringLiteral("Get"),
                         {SessionInterface, QStringLiteral("LockedHint")}),
              this, [this, restarted](const QDBusMessage& reply) {
                  if (!answered(reply))
                      return;
                  const bool locked =
                      qdbus_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toBool();
                  // Locked already when the rule is switched on; after a restart also an unlock missed.
                  if (locked || restarted)
                      emit lockedChanged(locked);
              });
}

void LinuxPresenceSource::takeInhibitor()
{
    if (m_inhibitor.isValid())
        return;
    // logind waits for us (up to its InhibitDelayMaxSec) before it suspends: the sleep is recorded in time.
    callAsync(QDBusConnection::systemBus(),
              login1Call(Login1Path, ManagerInterface, QStringLiteral("Inhibit"),
                         {QStringLiteral("sleep"), QStringLiteral("Kalotrix"),
                          QStringLiteral("Ruhezustand als Pause erfassen"), QStringLiteral("delay")}),
              this, [this](const QDBusMessage& reply) {
                  // The answer may come after a suspend has begun or another request has already
                  // been granted. It is then dropped together with its descriptor, so that no
                  // unneeded inhibitor delays logind.
                  if (!answered(reply) || m_sleeping || m_inhibitor.isValid())
                      return;
                  const auto fd = qdbus_cast<QDBusUnixFileDescriptor>(reply.arguments().constFirst());
                  if (!fd.isValid())
                      return;
                  // The copy shares the reply's descriptor and keeps it open after the reply is
                  // gone.
                  m_inhibitor = fd;
                  emit sleepAnnouncedChanged(true);
              });
}

void LinuxPresenceSource::releaseInhibitor()
{
    if (!m_inhibitor.isValid())
        return;
    // Assigning an empty descriptor closes the held one, which ends the delay for logind.
    m_inhibitor = QDBusUnixFileDescriptor();
    emit sleepAnnouncedChanged(false);
}

void LinuxPresenceSource::onPrepareForSleep(bool sleeping)
{
    // Set before anything else, so that an Inhibit reply still on its way is refused in
    // takeInhibitor(). The signal then goes out while the inhibitor is still held: directly
    // connected receivers have finished by the time it is released.
    m_sleeping = sleeping;
    emit sleepingChanged(sleeping);
    // Recorded: logind may suspend now. Awake again: hold the next suspend back as well.
    if (sleeping)
        releaseInhibitor();
    else
        takeInhibitor();
}

void LinuxPresenceSource::onPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                              const QStringList&)
{
    // The map holds just the properties that changed, so a missing LockedHint means no news about
    // the lock, not an unlock.
    const auto hint = changed.constFind(QStringLiteral("LockedHint"));
    if (interface == SessionInterface && hint != changed.cend())
        emit lockedChanged(hint->toBool());
}

bool LinuxPresenceSource::connectScreenSavers()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    // Connecting needs no running service, so a screensaver started later is heard too. The true
    // below therefore means that the session bus is there, not that a screensaver answered.
    for (const ScreenSaver& saver : ScreenSavers) {
        // Some lockers set no LockedHint; their own signal is the lock then.
        bus.connect(saver.service, saver.path, saver.service, QStringLiteral("ActiveChanged"), this,
                    SLOT(onActiveChanged(bool)));
    }
    return true;
}

void LinuxPresenceSource::probe()
{
    // Only the buses' own name lists are asked: no service is called, no library loaded.
    struct Probe
    {
        // Questions still open. Replies are handled from the event loop, after probe() has
        // returned, so the count cannot reach 0 before all questions are sent. With both buses
        // connected it starts at 5: logind, three screensavers and Mutter. With the session bus
        // alone it starts at 4.
        int waiting = 0;
        QStringList names;
        bool idle = false;
    };
    // Shared by the callbacks, which outlive this function; the last one to finish frees it.
    auto state = std::make_shared<Probe>();
    // The X server's idle time, judged without opening the library.
    state->idle = DesktopIdleTime::answersWithoutAsking(DesktopIdleTime::fromEnvironment());
    const auto ask = [this, state](QDBusConnection bus, const QString& service, const QString& name) {
        if (!bus.isConnected())
            return;
        ++state->waiting;
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
        call << service;
        callAsync(bus, call, this, [this, state, name](const QDBusMessage& reply) {
            // An error or timeout counts as an absent service but still lowers the count below, so
            // probed() is not held up by it. Names are joined in the order of the replies.
            if (answered(reply) && reply.arguments().constFirst().toBool())
                state->names.append(name);
            if (--state->waiting == 0)
                emit probed(!state->names.isEmpty() || state->idle, state->names.join(QStringLiteral(", ")));
        });
    };
    ask(QDBusConnection::systemBus(), Login1, QStringLiteral("logind"));
    for (const ScreenSaver& saver : ScreenSavers)
        ask(QDBusConnection::sessionBus(), saver.service, saver.name);
    ask(QDBusConnection::sessionBus(), QStringLiteral("org.gnome.Mutter.IdleMonitor"),
        QStringLiteral("GNOME (Mutter)"));
    // With neither bus connected no reply will come, so the result is queued here and still
    // arrives after probe() has returned. On X11 with DISPLAY set it is true with an empty list of
    // names.
    if (state->waiting == 0)
        QMetaObject::invokeMethod(
            this, [this, state] { emit probed(state->idle, QString()); }, Qt::QueuedConnection);
}

bool LinuxPresenceSource::openIdle()
{
    // No parent is given: the unique_ptr is the sole owner.
    m_idle = DesktopIdleTime::create(DesktopIdleTime::fromEnvironment());
    return m_idle->start();
}

qint64 LinuxPresenceSource::idleMilliseconds()
{
    // Before start() there is no idle source, which reads the same as a desktop that does not
    // tell.
    return m_idle ? m_idle->idleMilliseconds() : -1;
}

QString LinuxPresenceSource::idleSourceName() const
{
    return m_idle ? m_idle->name() : QString();
}

#include "PresenceSource.moc"
