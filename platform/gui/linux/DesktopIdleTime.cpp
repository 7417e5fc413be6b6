/*
 * Reads the session's environment and builds from it an ordered choice of idle sources. Mutter and
 * the screensaver service are added in both cases; Wayland's source goes before them, the X
 * server's after them.
 */
#include "platform/gui/linux/DesktopIdleTime.h"

#include "platform/gui/linux/MutterIdleTime.h"
#include "platform/gui/linux/ScreenSaverIdleTime.h"
#include "platform/gui/linux/WaylandIdleTime.h"
#include "platform/gui/linux/XssIdleTime.h"
#include "platform/IdleTimeChoice.h"

#include <QDBusConnection>

DesktopIdleTime::Session DesktopIdleTime::fromEnvironment()
{
    return {qgetenv("XDG_SESSION_TYPE"), qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY")};
}

bool DesktopIdleTime::isWayland(const Session& session)
{
    return session.type == "wayland" || !session.waylandDisplay.isEmpty();
}

bool DesktopIdleTime::answersWithoutAsking(const Session& session)
{
    return !isWayland(session) && !session.x11Display.isEmpty();
}

// With type "tty", WAYLAND_DISPLAY "wayland-1" and DISPLAY ":0", isWayland() is true: the Wayland
// source is added first and the X one left out, though DISPLAY is set.
std::unique_ptr<IdleTimeChoice> DesktopIdleTime::create(const Session& session, QObject* parent)
{
    auto choice = std::make_unique<IdleTimeChoice>(parent);
    const bool wayland = isWayland(session);
    if (wayland)
        choice->add(std::make_unique<WaylandIdleTime>());
    const QDBusConnection bus = QDBusConnection::sessionBus();
    choice->add(std::make_unique<MutterIdleTime>(bus));
    choice->add(std::make_unique<ScreenSaverIdleTime>(bus));
    if (!wayland && !session.x11Display.isEmpty())
        choice->add(std::make_unique<XssIdleTime>());
    return choice;
}
