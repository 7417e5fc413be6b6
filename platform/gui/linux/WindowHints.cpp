#include "platform/gui/WindowHints.h"

#include <algorithm>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <vector>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#undef Expose // Xlib's event number hides QEvent::Expose

namespace {

Display* x11Display()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

void addSkipStates(QWidget& window)
{
    // The QWindow's id, not the widget's: a changed window flag makes Qt create a
    // new X window, and QWidget::winId() still names the old one.
    Display* display = x11Display();
    const QWindow* handle = window.windowHandle();
    if (!display || !handle || !handle->handle())
        return;
    const ::Window id = handle->winId();
    const Atom netWmState = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom skip[] = {XInternAtom(display, "_NET_WM_STATE_SKIP_TASKBAR", False),
                         XInternAtom(display, "_NET_WM_STATE_SKIP_PAGER", False)};

    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, id, &attributes) && attributes.map_state != IsUnmapped) {
        // A managed window: only the window manager changes its states.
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

    // Not mapped yet: the property is read when the window manager takes the
    // window on, and Qt adds its own states to it.
    std::vector<Atom> states;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, id, netWmState, 0, 1024, False, XA_ATOM, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        if (type == XA_ATOM && format == 32) {
            const auto* atoms = reinterpret_cast<const Atom*>(data);
            states.assign(atoms, atoms + count);
        }
        XFree(data);
    }
    for (const Atom a : skip)
        if (std::find(states.begin(), states.end(), a) == states.end())
            states.push_back(a);
    XChangeProperty(display, id, netWmState, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(states.data()), int(states.size()));
    XFlush(display);
}

// Qt writes _NET_WM_STATE anew on every show, and window managers drop states
// a withdrawn window had; so the states are asked for again once the window
// is mapped (Qt reports the map as the first expose).
class TaskbarKeeper : public QObject
{
public:
    explicit TaskbarKeeper(QWidget& window) : QObject(&window), m_window(window)
    {
        setObjectName(QStringLiteral("TaskbarKeeper"));
        window.installEventFilter(this);
        watchHandle();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_window) {
            switch (event->type()) {
            case QEvent::Show:
                watchHandle();
                m_waitingForMap = true;
                addSkipStates(m_window);
                break;
            case QEvent::Hide:
            case QEvent::WinIdChange:
                m_waitingForMap = true;
                watchHandle();
                break;
            default:
                break;
            }
        } else if (watched == m_handle && event->type() == QEvent::Expose && m_waitingForMap &&
                   m_handle->isExposed()) {
            m_waitingForMap = false;
            addSkipStates(m_window);
        }
        return false;
    }

private:
    void watchHandle()
    {
        QWindow* handle = m_window.windowHandle();
        if (handle == m_handle)
            return;
        if (m_handle)
            m_handle->removeEventFilter(this);
        m_handle = handle;
        if (m_handle)
            m_handle->installEventFilter(this);
    }

    QWidget& m_window;
    QPointer<QWindow> m_handle;
    bool m_waitingForMap = true;
};

} // namespace

namespace WindowHints {

void keepOffTaskbar(QWidget* window)
{
    if (!window || !x11Display())
        return;
    if (!window->findChild<QObject*>(QStringLiteral("TaskbarKeeper"), Qt::FindDirectChildrenOnly))
        new TaskbarKeeper(*window);
    addSkipStates(*window);
}

bool dragsByMoving()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace WindowHints
