#pragma once

#include <memory>

// The bell of the desktop's sound theme (the freedesktop sound "bell"), through
// libcanberra where it is installed. The library is loaded at the first ring,
// not at start: most days nothing beeps.
class DesktopBell
{
public:
    DesktopBell();
    ~DesktopBell();
    DesktopBell(const DesktopBell&) = delete;
    DesktopBell& operator=(const DesktopBell&) = delete;

    // True when the bell has started; false without libcanberra, a sound
    // server, or a theme that has a bell.
    bool ring();

private:
    struct Library;
    std::unique_ptr<Library> m_lib;
    bool m_loadTried = false;
};
