/*
 * Shows an integer's place in a range as a filled rectangle and reports left clicks. The range
 * setters clamp what they are given instead of refusing it. barRect() turns the value into pixels,
 * and paintEvent() fills border, background and bar one over another. barRect() relies on the
 * setters' range rules, so m_min, m_max and m_value should change only through them.
 */
#include "widgets/XProgBar.h"

#include "widgets/ColorValue.h"
#include "widgets/LayoutProperties.h"

#include <cmath>
#include <QMouseEvent>
#include <QPainter>

XProgBar::XProgBar(QWidget* parent)
    : QWidget(parent), m_backColor(ColorValue::ButtonFace), m_barColor(ColorValue::Highlight)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setContentsMargins(1, 1, 1, 1);
}

void XProgBar::setBackColor(std::uint32_t colour)
{
    m_backColor = colour;
    update();
}

void XProgBar::setBarColor(std::uint32_t colour)
{
    m_barColor = colour;
    update();
}

void XProgBar::setVertical(bool vertical)
{
    m_vertical = vertical;
    update();
}

void XProgBar::setMax(std::int32_t max)
{
    if (max < 1)
        max = 1;
    // A maximum at or below Min is raised past it: with Min 40, setMax(30) stores 41. m_max is
    // stored before setValue() runs, because setValue() clamps against it.
    if (max <= m_min)
        max = m_min + 1;
    m_max = max;
    if (m_value > m_max)
        setValue(m_max);
    update();
}

void XProgBar::setMin(std::int32_t min)
{
    // Max is at least 1, so Max - 1 is never negative, and lifting a negative minimum to 0 keeps
    // it below Max.
    if (min >= m_max)
        min = m_max - 1;
    if (min < 0)
        min = 0;
    m_min = min;
    if (m_value < m_min)
        setValue(m_min);
    update();
}

void XProgBar::setValue(std::int32_t value)
{
    if (value > m_max)
        value = m_max;
    if (value < m_min)
        value = m_min;
    if (value == m_value)
        return;
    m_value = value;
    update();
}

void XProgBar::setFlat(bool flat)
{
    m_flat = flat;
    setContentsMargins(flat ? QMargins() : QMargins(1, 1, 1, 1));
    update();
}

void XProgBar::loadLayout(const QVariantMap& properties)
{
    const LayoutProperties p(properties);
    if (const auto v = p.colour(QStringLiteral("BackColor")))
        setBackColor(*v);
    if (const auto v = p.colour(QStringLiteral("BarColor")))
        setBarColor(*v);
    if (const auto v = p.boolean(QStringLiteral("Vertical")))
        setVertical(*v);
    // On a new bar, Max 500, Min 200 and Value 300 arrive intact in this order; Min first would be
    // cut to 99 by the old maximum of 100.
    if (const auto v = p.integer(QStringLiteral("Max")))
        setMax(*v);
    if (const auto v = p.integer(QStringLiteral("Min")))
        setMin(*v);
    if (const auto v = p.integer(QStringLiteral("Value")))
        setValue(*v);
    if (const auto v = p.boolean(QStringLiteral("Flat")))
        setFlat(*v);
}

QVariantMap XProgBar::saveLayout() const
{
    QVariantMap out;
    if (m_backColor != ColorValue::ButtonFace)
        out.insert(QStringLiteral("BackColor"), m_backColor);
    if (m_barColor != ColorValue::Highlight)
        out.insert(QStringLiteral("BarColor"), m_barColor);
    if (m_vertical)
        out.insert(QStringLiteral("Vertical"), true);
    // The defaults tested here must match the members' initial values, which a new bar keeps for
    // an entry left out.
    if (m_max != 100)
        out.insert(QStringLiteral("Max"), m_max);
    if (m_min != 0)
        out.insert(QStringLiteral("Min"), m_min);
    if (m_value != 50)
        out.insert(QStringLiteral("Value"), m_value);
    if (m_flat)
        out.insert(QStringLiteral("Flat"), true);
    return out;
}

QRect XProgBar::barRect() const
{
    // Both axes span Max - Min units, whatever the orientation.
    const QRect inner = contentsRect();
    // The divisor is at least 1, as Min < Max, and with Min at least 0 the subtraction cannot
    // overflow.
    const double share = double(m_value - m_min) / double(m_max - m_min);
    if (m_vertical) {
        const int h = int(std::lround(share * inner.height()));
        // bottom() is the last row inside, hence the + 1. An inner area of 50 rows from y = 1 with
        // a share of one half gives h = 25 and a bar in rows 26 to 50.
        return QRect(inner.left(), inner.bottom() + 1 - h, inner.width(), h);
    }
    const int w = int(std::lround(share * inner.width()));
    return QRect(inner.left(), inner.top(), w, inner.height());
}

QSize XProgBar::sizeHint() const
{
    return m_vertical ? QSize(13, 52) : QSize(120, 16);
}

void XProgBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& pal = palette();
    // The border as a fill under the inner area: the same pixels as a
    // one-pixel outline, at a fraction of the cost, once every second.
    if (!m_flat)
        painter.fillRect(rect(), ColorValue::toColor(ColorValue::ButtonShadow, pal));
    const QRect inner = contentsRect();
    painter.fillRect(inner, ColorValue::toColor(m_backColor, pal));
    const QRect bar = barRect();
    if (!bar.isEmpty())
        painter.fillRect(bar, ColorValue::toColor(m_barColor, pal));
}

// Only the left button is ours: the others reach the window below, which
// may open its menu.
void XProgBar::mousePressEvent(QMouseEvent* event)
{
    // Accepting the press makes Qt send the matching release here, which Click depends on.
    if (event->button() == Qt::LeftButton)
        event->accept();
    else
        event->ignore();
}

void XProgBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Letting go outside the widget cancels the click.
    if (rect().contains(event->position().toPoint()))
        emit Click();
}
