#pragma once

#include <memory>
#include <QByteArray>
#include <QObject>

class IdleTimeChoice;

// Which idle sources this desktop's session has, in the order that gives the
// user's own session's input: the Wayland compositor, GNOME's Mutter, KDE's
// screensaver service, and the X server only where X is the session's display
// server (under Wayland, XWayland sees only the input of X programs).
class DesktopIdleTime
{
public:
    struct Session
    {
        QByteArray type;           // XDG_SESSION_TYPE
        QByteArray waylandDisplay; // WAYLAND_DISPLAY
        QByteArray x11Display;     // DISPLAY
    };
    static Session fromEnvironment();
    // sway or Hyprland started from a console say "tty" but set WAYLAND_DISPLAY.
    static bool isWayland(const Session& session);
    // Whether the X server's idle time is here, judged from the session alone
    // (no library, no connection): the probe's guess. The Wayland protocol is
    // known only by connecting, Mutter by its bus name.
    static bool answersWithoutAsking(const Session& session);
    static std::unique_ptr<IdleTimeChoice> create(const Session& session, QObject* parent = nullptr);
};
