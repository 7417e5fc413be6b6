#include "clock/WindowDrag.h"

#include "platform/gui/WindowHints.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

void WindowDrag::press(const QMouseEvent& event)
{
    m_grip.reset();
    if (event.button() != Qt::LeftButton)
        return;
    if (!WindowHints::dragsByMoving() && m_window.windowHandle() &&
        m_window.windowHandle()->startSystemMove())
        return;
    // In the window, whichever child got the press; never pos(), which may be stale.
    m_grip = event.scenePosition().toPoint();
}

bool WindowDrag::move(const QMouseEvent& event)
{
    if (!m_grip || !(event.buttons() & Qt::LeftButton))
        return false;
    m_window.move(event.globalPosition().toPoint() - *m_grip);
    return true;
}
