#pragma once

#include "platform/IdleInputClock.h"
#include "platform/IdleTimeSource.h"

#include <QDBusConnection>

class QDBusPendingCallWatcher;

// GNOME's idle time (X11 and Wayland) from Mutter's idle monitor: read once,
// then kept by its watches, which fire after a minute without input and at the
// next input. Nothing is polled.
class MutterIdleTime : public IdleTimeSource
{
    Q_OBJECT
public:
    explicit MutterIdleTime(const QDBusConnection& bus, std::function<qint64()> monotonic = {},
                            QObject* parent = nullptr);
    ~MutterIdleTime() override;

    QString name() const override { return QStringLiteral("GNOME (Mutter)"); }
    bool start() override;
    qint64 idleMilliseconds() override { return m_clock.idleMilliseconds(); }

    static constexpr qint64 WatchMilliseconds = 60 * 1000;

private slots:
    void onWatchFired(uint id);

private:
    void call(const QString& method, const QVariantList& args,
              const std::function<void(QDBusPendingCallWatcher*)>& done);
    void addActiveWatch();

    QDBusConnection m_bus;
    IdleInputClock m_clock;
    bool m_answered = false;
    uint m_idleWatch = 0;
    uint m_activeWatch = 0;
};
