#pragma once

#include "platform/IdleTimeSource.h"

#include <QLibrary>

// The X server's idle time through libXss, loaded at start() and unloaded with
// the source. It sees only the input of X programs: not for a Wayland session.
class XssIdleTime : public IdleTimeSource
{
    Q_OBJECT
public:
    using IdleTimeSource::IdleTimeSource;
    ~XssIdleTime() override;

    QString name() const override { return QStringLiteral("X11 (XScreenSaver)"); }
    bool start() override;
    qint64 idleMilliseconds() override;

private:
    void close();

    QLibrary m_x11;
    QLibrary m_xss;
    // Xlib's types stay in the .cpp: its macros would rename the meta-object's.
    void* m_display = nullptr;
    void* m_info = nullptr;
    int (*m_closeDisplay)(void*) = nullptr;
    unsigned long (*m_rootWindow)(void*) = nullptr;
    int (*m_queryInfo)(void*, unsigned long, void*) = nullptr;
    int (*m_free)(void*) = nullptr;
};
