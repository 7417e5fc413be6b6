#pragma once

#include "platform/IdleInputClock.h"
#include "platform/IdleTimeSource.h"

#include <QDBusConnection>

// KDE Plasma's idle time from org.freedesktop.ScreenSaver's GetSessionIdleTime,
// which offers no watch: each read sends at most one question a minute and
// gives the last answer carried on.
class ScreenSaverIdleTime : public IdleTimeSource
{
    Q_OBJECT
public:
    explicit ScreenSaverIdleTime(const QDBusConnection& bus, std::function<qint64()> monotonic = {},
                                 QObject* parent = nullptr);

    QString name() const override { return QStringLiteral("KDE Plasma (ScreenSaver)"); }
    bool start() override;
    qint64 idleMilliseconds() override;

    // The tracker reads once a minute; a coarse timer may come a little early.
    static constexpr qint64 AskEveryMilliseconds = 55 * 1000;

private:
    void ask();

    QDBusConnection m_bus;
    IdleInputClock m_clock;
    bool m_asking = false;
    bool m_answered = false;
};
