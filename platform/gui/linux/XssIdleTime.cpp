/*
 * Reads the idle time by a direct query on an X connection of its own, through functions resolved
 * at run time. start() opens the connection and allocates one info buffer, which each
 * idleMilliseconds() call refills. answered() is emitted inside start(), so a listener must be
 * connected before that call.
 */
#include "platform/gui/linux/XssIdleTime.h"

#include <QTimer>
#include <X11/extensions/scrnsaver.h>

XssIdleTime::~XssIdleTime()
{
    close();
}

void XssIdleTime::close()
{
    // The buffer and the connection go before the libraries, whose functions release them. Nulling
    // both pointers lets the destructor call this again after a failed start().
    if (m_info && m_free)
        m_free(m_info);
    if (m_display && m_closeDisplay)
        m_closeDisplay(m_display);
    m_info = m_display = nullptr;
    // Qt holds libX11 itself; libXss goes when the source goes.
    if (m_xss.isLoaded())
        m_xss.unload();
    if (m_x11.isLoaded())
        m_x11.unload();
}

bool XssIdleTime::start()
{
    using OpenDisplay = Display* (*)(const char*);
    using QueryExtension = Bool (*)(Display*, int*, int*);
    using AllocInfo = XScreenSaverInfo* (*)();
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    m_x11.setFileNameAndVersion(QStringLiteral("X11"), 6);
    m_xss.setFileNameAndVersion(QStringLiteral("Xss"), 1);
    if (!m_x11.load() || !m_xss.load()) {
        close();
        return false;
    }
    const auto openDisplay = reinterpret_cast<OpenDisplay>(m_x11.resolve("XOpenDisplay"));
    m_closeDisplay = reinterpret_cast<int (*)(void*)>(m_x11.resolve("XCloseDisplay"));
    m_rootWindow = reinterpret_cast<unsigned long (*)(void*)>(m_x11.resolve("XDefaultRootWindow"));
    m_free = reinterpret_cast<int (*)(void*)>(m_x11.resolve("XFree"));
    const auto queryExtension = reinterpret_cast<QueryExtension>(m_xss.resolve("XScreenSaverQueryExtension"));
    const auto allocInfo = reinterpret_cast<AllocInfo>(m_xss.resolve("XScreenSaverAllocInfo"));
    m_queryInfo =
        reinterpret_cast<int (*)(void*, unsigned long, void*)>(m_xss.resolve("XScreenSaverQueryInfo"));
    int event = 0;
    int error = 0;
    // A connection of our own: asked once a minute, it never waits on the windows' queue.
    if (openDisplay && m_closeDisplay && m_rootWindow && m_free && queryExtension && allocInfo && m_queryInfo)
        m_display = openDisplay(nullptr);
    if (m_display && queryExtension(static_cast<Display*>(m_display), &event, &error))
        m_info = allocInfo();
    // One test covers each failure above: a missing symbol, a refused connection, a server without
    // the extension or a failed allocation all leave m_info null.
    if (!m_info) {
        close();
        return false;
    }
    // The server answers at once; the choice hears of it like any other answer.
    emit answered();
    return true;
}

qint64 XssIdleTime::idleMilliseconds()
{
    // A set m_info implies that start() resolved the functions and opened the display, so it is
    // tested before they are used.
    if (!m_info || !m_queryInfo(m_display, m_rootWindow(m_display), m_info))
        return -1;
    return qint64(static_cast<XScreenSaverInfo*>(m_info)->idle);
}
