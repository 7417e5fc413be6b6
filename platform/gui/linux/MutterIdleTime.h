#pragma once

#include "platform/IdleInputClock.h"
#include "platform/IdleTimeSource.h"

#include <QDBusConnection>

class QDBusPendingCallWatcher;

// GNOME's idle time (X11 and Wayland) from Mutter's idle monitor: read once,
// then kept by its watches, which fire after a minute without input and at the
// next input. Only while the user is away is it read again, at most once a
// minute, in case the signal of the return was lost.
class MutterIdleTime : public IdleTimeSource
{
    Q_OBJECT
public:
    explicit MutterIdleTime(const QDBusConnection& bus, std::function<qint64()> monotonic = {},
                            QObject* parent = nullptr);
    ~MutterIdleTime() override;

    QString name() const override { return QStringLiteral("GNOME (Mutter)"); }
    bool start() override;
    qint64 idleMilliseconds() override;

    static constexpr qint64 WatchMilliseconds = 60 * 1000;
    // The tracker reads once a minute; a coarse timer may come a little early.
    static constexpr qint64 CheckEveryMilliseconds = 55 * 1000;

private slots:
    void onWatchFired(uint id);

private:
    void call(const QString& method, const QVariantList& args,
              const std::function<void(QDBusPendingCallWatcher*)>& done);
    void watch();
    void addActiveWatch();

    QDBusConnection m_bus;
    IdleInputClock m_clock;
    bool m_answered = false;
    bool m_checking = false;
    uint m_idleWatch = 0;
    uint m_activeWatch = 0;
};
