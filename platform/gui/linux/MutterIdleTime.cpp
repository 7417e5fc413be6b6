#include "platform/gui/linux/MutterIdleTime.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>

namespace {

const QString Service = QStringLiteral("org.gnome.Mutter.IdleMonitor");
const QString Path = QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core");
const QString Interface = QStringLiteral("org.gnome.Mutter.IdleMonitor");
// A monitor that owns its name but never answers is given up on.
constexpr int CallTimeout = 5000;

} // namespace

MutterIdleTime::MutterIdleTime(const QDBusConnection& bus, std::function<qint64()> monotonic, QObject* parent)
    : IdleTimeSource(parent), m_bus(bus), m_clock(std::move(monotonic))
{
    m_clock.setWatch(WatchMilliseconds);
}

MutterIdleTime::~MutterIdleTime()
{
    if (!m_bus.isConnected())
        return;
    m_bus.disconnect(Service, Path, Interface, QStringLiteral("WatchFired"), this, SLOT(onWatchFired(uint)));
    // Mutter drops a connection's watches when it closes; on a shared bus they are removed.
    for (uint id : {m_idleWatch, m_activeWatch}) {
        if (id) {
            QDBusMessage m =
                QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("RemoveWatch"));
            m.setArguments({id});
            m_bus.send(m);
        }
    }
}

bool MutterIdleTime::start()
{
    if (!m_bus.isConnected())
        return false;
    m_bus.connect(Service, Path, Interface, QStringLiteral("WatchFired"), this, SLOT(onWatchFired(uint)));
    // A restarted shell has forgotten our watches.
    auto* owner = new QDBusServiceWatcher(Service, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(owner, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& now) {
                m_idleWatch = m_activeWatch = 0;
                if (now.isEmpty())
                    m_clock.forget();
                else if (m_answered)
                    watch();
            });
    watch();
    return true;
}

qint64 MutterIdleTime::idleMilliseconds()
{
    // A lost user-active signal would keep the user away for good: while
    // idle, the monitor is read again, at most once a minute.
    if (m_clock.isIdle() && !m_checking && m_clock.sinceUpdate() >= CheckEveryMilliseconds) {
        m_checking = true;
        call(QStringLiteral("GetIdletime"), {}, [this](QDBusPendingCallWatcher* w) {
            m_checking = false;
            const QDBusPendingReply<quint64> reply = *w;
            if (!reply.isError() && m_clock.isIdle())
                m_clock.read(qint64(reply.value()));
        });
    }
    return m_clock.idleMilliseconds();
}

void MutterIdleTime::watch()
{
    call(QStringLiteral("GetIdletime"), {}, [this](QDBusPendingCallWatcher* w) {
        const QDBusPendingReply<quint64> reply = *w;
        if (reply.isError()) {
            if (!m_answered)
                emit failed();
            return;
        }
        m_clock.read(qint64(reply.value()));
        call(QStringLiteral("AddIdleWatch"), {quint64(WatchMilliseconds)},
             [this](QDBusPendingCallWatcher* w) {
                 const QDBusPendingReply<uint> reply = *w;
                 if (reply.isError()) {
                     if (!m_answered)
                         emit failed();
                     return;
                 }
                 m_idleWatch = reply.value();
                 // Idle already: the idle watch fires only after the next input.
                 if (m_clock.isIdle())
                     addActiveWatch();
                 if (!m_answered) {
                     m_answered = true;
                     emit answered();
                 }
             });
    });
}

void MutterIdleTime::call(const QString& method, const QVariantList& args,
                          const std::function<void(QDBusPendingCallWatcher*)>& done)
{
    QDBusMessage m = QDBusMessage::createMethodCall(Service, Path, Interface, method);
    m.setArguments(args);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(m, CallTimeout), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [done](QDBusPendingCallWatcher* w) {
        done(w);
        w->deleteLater();
    });
}

void MutterIdleTime::addActiveWatch()
{
    if (m_activeWatch)
        return;
    // Its id must be known before it can fire: the signal waits for the reply.
    m_activeWatch = uint(-1);
    call(QStringLiteral("AddUserActiveWatch"), {}, [this](QDBusPendingCallWatcher* w) {
        const QDBusPendingReply<uint> reply = *w;
        m_activeWatch = reply.isError() ? 0 : reply.value();
    });
}

void MutterIdleTime::onWatchFired(uint id)
{
    if (id == 0)
        return;
    if (id == m_idleWatch) {
        m_clock.idled();
        addActiveWatch();
    } else if (id == m_activeWatch) {
        // A user-active watch fires once and is gone.
        m_activeWatch = 0;
        m_clock.resumed();
    }
}
