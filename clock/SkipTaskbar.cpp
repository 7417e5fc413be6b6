/*
 * Asks an X11 window manager to leave a window out of its lists, by one of two routes. A visible
 * window sends a request to the root window and is done; for a hidden one the state property is
 * read, extended and written back. Both routes flush, so the requests leave at once.
 */
#include "clock/SkipTaskbar.h"

#include <algorithm>
#include <QGuiApplication>
#include <QWidget>
#include <vector>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

void SkipTaskbar(QWidget& window)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return;
    // winId() creates the native window when there is none yet, so this also works before the
    // first show.
    const ::Window id = window.winId();
    const Atom netWmState = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom skip[] = {XInternAtom(display, "_NET_WM_STATE_SKIP_TASKBAR", False),
                         XInternAtom(display, "_NET_WM_STATE_SKIP_PAGER", False)};

    if (window.isVisible()) {
        // A mapped window asks the window manager.
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = id;
        event.xclient.message_type = netWmState;
        event.xclient.format = 32;
        event.xclient.data.l[0] = 1; // add
        event.xclient.data.l[1] = long(skip[0]);
        event.xclient.data.l[2] = long(skip[1]);
        event.xclient.data.l[3] = 1; // from an application
        XSendEvent(display, DefaultRootWindow(display), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XFlush(display);
        return;
    }

    // An unmapped window sets the property itself; Qt keeps it on mapping.
    std::vector<Atom> states;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, id, netWmState, 0, 1024, False, XA_ATOM, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        if (type == XA_ATOM && format == 32) {
            // Format 32 items arrive as C longs, even where those have 64 bits, so they can be
            // read as Atoms.
            const auto* atoms = reinterpret_cast<const Atom*>(data);
            states.assign(atoms, atoms + count);
        }
        XFree(data);
    }
    for (const Atom a : skip)
        if (std::find(states.begin(), states.end(), a) == states.end())
            states.push_back(a);
    // PropModeReplace overwrites the whole list, so the states read above must be part of it or
    // they would be lost.
    XChangeProperty(display, id, netWmState, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(states.data()), int(states.size()));
    XFlush(display);
}
