#pragma once

#include "platform/IdleInputClock.h"
#include "platform/IdleTimeSource.h"

#include <memory>
#include <QLibrary>

class QSocketNotifier;

// The compositor's own idle time through the Wayland protocol ext-idle-notify-v1
// (KDE 6, wlroots 0.17 and later: sway, Hyprland, niri), on a connection of its
// own that asks only for that. libwayland-client is loaded at start() and
// unloaded with the source; the compositor tells after a minute without input
// and at the next input, so nothing is polled.
class WaylandIdleTime : public IdleTimeSource
{
    Q_OBJECT
public:
    explicit WaylandIdleTime(std::function<qint64()> monotonic = {}, QObject* parent = nullptr);
    ~WaylandIdleTime() override;

    QString name() const override { return QStringLiteral("Wayland (ext-idle-notify-v1)"); }
    bool start() override;
    qint64 idleMilliseconds() override { return m_wl ? m_clock.idleMilliseconds() : -1; }

    static constexpr qint64 WatchMilliseconds = 60 * 1000;

    struct Wayland;

private:
    void close();
    void dispatch();
    void globalsDone();
    void lost();

    friend struct WaylandCallbacks;

    QLibrary m_library;
    std::unique_ptr<Wayland> m_wl;
    QSocketNotifier* m_notifier = nullptr;
    IdleInputClock m_clock;
    bool m_answered = false;
};
