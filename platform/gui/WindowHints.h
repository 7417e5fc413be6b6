#pragma once

class QWidget;

// What the window manager is told beyond Qt's window flags.
namespace WindowHints {

// Keeps a top-level window out of the taskbar and the pager, for good: the
// states are set again whenever Qt maps the window anew (show, a changed
// "always in front"). Call it again after a change Qt does not announce, such
// as a new shape. Does nothing where there is no such state (Wayland, offscreen).
void keepOffTaskbar(QWidget* window);

// True where a dragged window follows the pointer by our own move(): on X11,
// where the window manager's move (_NET_WM_MOVERESIZE) cannot be trusted.
// Elsewhere only the window system may move a window.
bool dragsByMoving();

} // namespace WindowHints
