#pragma once

#include <optional>
#include <QPoint>

class QMouseEvent;
class QWidget;

// Moves a borderless window with the left button, as if by a title bar.
//
// On X11 the window follows the pointer by our own move(). Under openbox, Qt's
// idea of a new window's position can stay at 0,0: it asks for the position
// when openbox reparents the window into a frame that still stands at 0,0, and
// no event corrects it once the frame is moved to its place. Qt's
// startSystemMove() then hands the window manager the pointer's position in the
// window as the drag's start on the screen, and the window jumps by its own
// position. So the drag trusts only the pointer's positions in the event.
class WindowDrag
{
public:
    explicit WindowDrag(QWidget& window) : m_window(window) {}

    // A left button press on the window or one of its children starts the drag.
    void press(const QMouseEvent& event);
    // True while the window follows this move.
    bool move(const QMouseEvent& event);
    void release() { m_grip.reset(); }

private:
    QWidget& m_window;
    std::optional<QPoint> m_grip; // where the pointer holds the window, in the window
};
