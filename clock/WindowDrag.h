#pragma once

#include <optional>
#include <QPoint>

class QMouseEvent;
class QWidget;

// Moves a borderless window with the left button, as if by a title bar. On X11
// the window follows the pointer by move(): openbox takes the start point of
// the window manager's own move from Qt's cached window position and can jump.
class WindowDrag
{
public:
    explicit WindowDrag(QWidget& window) : m_window(window) {}

    // A left button press on the window starts the drag.
    void press(const QMouseEvent& event);
    // True while the window follows this move.
    bool move(const QMouseEvent& event);
    void release() { m_offset.reset(); }

private:
    QWidget& m_window;
    std::optional<QPoint> m_offset; // pointer minus window position, while dragging ourselves
};
