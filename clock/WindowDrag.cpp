#include "clock/WindowDrag.h"

#include "platform/WindowHints.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

void WindowDrag::press(const QMouseEvent& event)
{
    m_offset.reset();
    if (event.button() != Qt::LeftButton)
        return;
    const QPoint global = event.globalPosition().toPoint();
    if (WindowHints::dragsByMoving() || !m_window.windowHandle() ||
        !m_window.windowHandle()->startSystemMove())
        m_offset = global - m_window.pos();
}

bool WindowDrag::move(const QMouseEvent& event)
{
    if (!m_offset || !(event.buttons() & Qt::LeftButton))
        return false;
    m_window.move(event.globalPosition().toPoint() - *m_offset);
    return true;
}
