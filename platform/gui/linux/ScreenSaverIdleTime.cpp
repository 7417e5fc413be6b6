/*
 * Sends the idle-time question over D-Bus without blocking and feeds each reply to a clock that
 * carries the value on between replies. start() sends the first question; the reply handler emits
 * answered() on the first good reply, or failed() on an error before one. After that,
 * idleMilliseconds() itself triggers the next question, so nothing is sent unless someone reads.
 */
#include "platform/gui/linux/ScreenSaverIdleTime.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {

const QString Service = QStringLiteral("org.freedesktop.ScreenSaver");
const QString Path = QStringLiteral("/org/freedesktop/ScreenSaver");
constexpr int CallTimeout = 5000;

} // namespace

ScreenSaverIdleTime::ScreenSaverIdleTime(const QDBusConnection& bus, std::function<qint64()> monotonic,
                                         QObject* parent)
    : IdleTimeSource(parent), m_bus(bus), m_clock(std::move(monotonic))
{
}

bool ScreenSaverIdleTime::start()
{
    if (!m_bus.isConnected())
        return false;
    ask();
    return true;
}

qint64 ScreenSaverIdleTime::idleMilliseconds()
{
    // At 54 s since the last update nothing is sent; at 55 s a question goes out, but this read
    // still returns the carried-on value.
    if (m_answered && !m_asking && m_clock.sinceUpdate() >= AskEveryMilliseconds)
        ask();
    return m_clock.idleMilliseconds();
}

void ScreenSaverIdleTime::ask()
{
    m_asking = true;
    // GNOME's service of this name has no idle time: its error drops the source.
    const QDBusMessage m =
        QDBusMessage::createMethodCall(Service, Path, Service, QStringLiteral("GetSessionIdleTime"));
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(m, CallTimeout), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        m_asking = false;
        const QDBusPendingReply<uint> reply = *w;
        if (reply.isError()) {
            // Once it has answered, one lost answer is not the end of it.
            if (!m_answered)
                emit failed();
            return;
        }
        m_clock.read(qint64(reply.value()));
        if (!m_answered) {
            m_answered = true;
            emit answered();
        }
    });
}
