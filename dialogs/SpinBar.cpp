/*
 * Draws two stacked arrow buttons and turns clicks and keys into QAbstractSlider actions; the base
 * class holds the value, keeps it within its range and runs the repeat timer. Painting and hit
 * testing both split the widget through arrowRect, so what is drawn is what is hit. m_pressed
 * carries the held arrow from press to release for paintEvent.
 */
#include "dialogs/SpinBar.h"

#include <qdrawutil.h>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

SpinBar::SpinBar(QWidget* parent) : QAbstractSlider(parent)
{
    setOrientation(Qt::Vertical);
    setFocusPolicy(Qt::TabFocus);
}

QSize SpinBar::sizeHint() const
{
    return QSize(14, 22);
}

QSize SpinBar::minimumSizeHint() const
{
    return QSize(9, 12);
}

QRect SpinBar::arrowRect(Arrow arrow) const
{
    // At an odd height the spare pixel goes to the lower half: 23 gives 11 above and 12 below,
    // with no gap between.
    const int half = height() / 2;
    if (arrow == Arrow::Up)
        return QRect(0, 0, width(), half);
    return QRect(0, half, width(), height() - half);
}

void SpinBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    for (const Arrow arrow : {Arrow::Up, Arrow::Down}) {
        const QRect r = arrowRect(arrow);
        const bool sunken = m_pressed == arrow;
        qDrawShadePanel(&p, r, palette(), sunken, 1, &palette().brush(QPalette::Button));
        QStyleOption opt;
        opt.initFrom(this);
        opt.rect = r.adjusted(2, 1, -2, -1).translated(sunken ? 1 : 0, sunken ? 1 : 0);
        // setColor without a group fills all colour groups, so the arrow has the same colour
        // whichever group the style picks.
        opt.palette.setColor(QPalette::ButtonText, palette().color(QPalette::ButtonText));
        style()->drawPrimitive(
            arrow == Arrow::Up ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, &opt, &p, this);
    }
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
}

void SpinBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressed = arrowRect(Arrow::Up).contains(event->position().toPoint()) ? Arrow::Up : Arrow::Down;
    const SliderAction action = m_pressed == Arrow::Up ? SliderSingleStepAdd : SliderSingleStepSub;
    triggerAction(action);
    // triggerAction has made the first step at once; repeats start after 400 ms and follow at 60
    // ms intervals until the release.
    setRepeatAction(action, 400, 60);
    update();
}

void SpinBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    setRepeatAction(SliderNoAction);
    m_pressed = Arrow::None;
    update();
}

void SpinBar::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        triggerAction(SliderSingleStepAdd);
        break;
    case Qt::Key_Down:
        triggerAction(SliderSingleStepSub);
        break;
    case Qt::Key_PageUp:
        triggerAction(SliderPageStepAdd);
        break;
    case Qt::Key_PageDown:
        triggerAction(SliderPageStepSub);
        break;
    case Qt::Key_Home:
        triggerAction(SliderToMinimum);
        break;
    case Qt::Key_End:
        triggerAction(SliderToMaximum);
        break;
    default:
        // Passes other keys, such as Escape, on to the parent widget.
        event->ignore();
    }
}
