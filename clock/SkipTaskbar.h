#pragma once

class QWidget;

// Keeps a top-level window out of the taskbar and the pager. On X11 a tool
// window is only a hint that many panels ignore, so the window manager is told
// outright (_NET_WM_STATE_SKIP_TASKBAR). Does nothing on other platforms.
void SkipTaskbar(QWidget& window);
