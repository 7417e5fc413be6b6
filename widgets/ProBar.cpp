/*
 * Keeps a bar's value and style and renders them lazily. A setter stores its property and calls
 * redraw(), which works out the bar's width, marks the bitmap stale and asks for a repaint.
 * drawSurface() then paints the bitmap once, through drawBar() and drawLabel(), when paintEvent()
 * or a getter for the bitmap or the label needs it. The label's text and position are by-products
 * of that painting, so their getters have to run drawSurface() before they return the mutable
 * members.
 */
#include "widgets/ProBar.h"

#include "widgets/ColorValue.h"
#include "widgets/LayoutProperties.h"

#include <algorithm>
#include <cmath>
#include <QEvent>
#include <QLocale>
#include <QPainter>

namespace {

// Rounds to the nearest whole number, halves to the even neighbour.
int roundEven(double x)
{
    // Infinity and NaN give 0, and the clamp keeps the result within int, since converting a
    // larger double is undefined. nearbyint() follows the current rounding mode, by default half
    // to even: 2.5 gives 2 and 3.5 gives 4.
    if (!std::isfinite(x))
        return 0;
    return int(std::nearbyint(std::clamp(x, -1e9, 1e9)));
}

} // namespace

ProBar::ProBar(QWidget* parent) : QWidget(parent), m_backColor(ColorValue::ButtonFace)
{
    // The bar's own small font, not the window's: "Feierabend!" has to fit the
    // clock's 68 pixels. Liberation Sans keeps Arial's narrow widths.
    QFont f;
    f.setFamilies(
        {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(8.25);
    setFont(f);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Qt leaves the background unerased with this attribute, so paintEvent() has to cover the
    // whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ProBar::setLabelStyle(int style)
{
    m_labelStyle = style;
    redraw(m_value);
}

void ProBar::setLabelPos(int pos)
{
    m_labelPos = pos;
    redraw(m_value);
}

void ProBar::setBarStyle(int style)
{
    m_barStyle = style;
    redraw(m_value);
}

void ProBar::setTextStyle(int style)
{
    m_textStyle = style;
    redraw(m_value);
}

void ProBar::setBackColor(std::uint32_t colour)
{
    m_backColor = colour;
    redraw(m_value);
}

void ProBar::setBorderStyle(std::int32_t style)
{
    const auto s = static_cast<std::int16_t>(style);
    if (s != 0 && s != 1)
        return;
    m_borderStyle = s;
    // The margins keep the border's pixel out of contentsRect(), which redraw() measures, so they
    // must be set before it runs.
    setContentsMargins(s == 1 ? QMargins(1, 1, 1, 1) : QMargins());
    redraw(m_value);
}

void ProBar::setCaption(const QString& caption)
{
    m_caption = caption;
    redraw(m_value);
}

void ProBar::setValue(float value)
{
    // NaN needs its own test, because it would pass the comparisons that follow. Both limits are
    // themselves valid values.
    if (!std::isfinite(value) || value == m_value || value < m_minValue || value > m_maxValue)
        return;
    redraw(value);
}

void ProBar::setMinValue(float min)
{
    if (!std::isfinite(min) || min == m_minValue || min > m_maxValue)
        return;
    // The value moves with the limit to stay in range: with Value 20, a new minimum of 30 makes it
    // 30. A minimum equal to the maximum is accepted; redraw() copes with the empty range.
    if (m_value < min)
        m_value = min;
    m_minValue = min;
    redraw(m_value);
}

void ProBar::setMaxValue(float max)
{
    if (!std::isfinite(max) || max == m_maxValue || max < m_minValue)
        return;
    if (m_value > max)
        m_value = max;
    m_maxValue = max;
    redraw(m_value);
}

void ProBar::loadLayout(const QVariantMap& properties)
{
    const LayoutProperties p(properties);
    if (const auto v = p.colour(QStringLiteral("BackColor")))
        setBackColor(*v);
    if (const auto v = p.integer(QStringLiteral("BorderStyle")))
        setBorderStyle(*v);
    if (const auto v = p.integer(QStringLiteral("LabelStyle")))
        setLabelStyle(*v);
    if (const auto v = p.integer(QStringLiteral("LabelPos")))
        setLabelPos(*v);
    if (const auto v = p.integer(QStringLiteral("BarStyle")))
        setBarStyle(*v);
    if (const auto v = p.integer(QStringLiteral("TextStyle")))
        setTextStyle(*v);
    if (const auto v = p.text(QStringLiteral("Caption")))
        m_caption = *v;
    if (const auto v = p.single(QStringLiteral("Value")))
        setValue(*v);
    // The limits come after Value and can still move it: Value 80 followed by MaxValue 50 ends as
    // 50.
    if (const auto v = p.single(QStringLiteral("MinValue")))
        setMinValue(*v);
    if (const auto v = p.single(QStringLiteral("MaxValue")))
        setMaxValue(*v);
    redraw(m_value);
}

QVariantMap ProBar::saveLayout() const
{
    QVariantMap out;
    if (m_backColor != ColorValue::ButtonFace)
        out.insert(QStringLiteral("BackColor"), m_backColor);
    if (m_borderStyle != 0)
        out.insert(QStringLiteral("BorderStyle"), m_borderStyle);
    if (m_labelStyle != CaptionLabel)
        out.insert(QStringLiteral("LabelStyle"), m_labelStyle);
    if (m_labelPos != Centred)
        out.insert(QStringLiteral("LabelPos"), m_labelPos);
    if (m_barStyle != InvertedBar)
        out.insert(QStringLiteral("BarStyle"), m_barStyle);
    if (m_textStyle != PlainText)
        out.insert(QStringLiteral("TextStyle"), m_textStyle);
    if (!m_caption.isEmpty())
        out.insert(QStringLiteral("Caption"), m_caption);
    if (m_value != 0.0f)
        out.insert(QStringLiteral("Value"), m_value);
    if (m_minValue != 0.0f)
        out.insert(QStringLiteral("MinValue"), m_minValue);
    if (m_maxValue != 100.0f)
        out.insert(QStringLiteral("MaxValue"), m_maxValue);
    return out;
}

QSize ProBar::sizeHint() const
{
    return QSize(120, fontMetrics().height() + 4);
}

void ProBar::resizeEvent(QResizeEvent*)
{
    redraw(m_value);
}

void ProBar::changeEvent(QEvent* event)
{
    // The label's height and colours come from the font and palette.
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::LocaleChange:
        redraw(m_value);
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}

void ProBar::redraw(float value)
{
    const float range = m_maxValue - m_minValue;
    const int innerWidth = std::max(0, contentsRect().width());
    // An empty range would divide by zero, so it gives a bar of width 0. Otherwise an inner width
    // of 200 over 0..100 makes 2 pixels per unit, and a value of 30 a bar of 60 pixels.
    m_pixelsPerUnit = range == 0.0f ? 0.0f : float(innerWidth) / range;
    m_barWidth = roundEven(double((value - m_minValue) * m_pixelsPerUnit));
    m_value = value;
    m_stale = true;
    update();
}

void ProBar::drawSurface() const
{
    if (!m_stale)
        return;
    // Cleared before the early return below, so an empty surface is not tried again until the next
    // redraw().
    m_stale = false;
    const QSize inner = contentsRect().size().expandedTo(QSize(0, 0));
    if (m_bitmap.size() != inner)
        m_bitmap = inner.isEmpty() ? QImage() : QImage(inner, QImage::Format_RGB32);
    // Worked out before the return, so LabelY() is current even without a bitmap.
    m_labelY = (inner.height() - fontMetrics().height()) / 2;
    if (m_bitmap.isNull())
        return;

    m_bitmap.fill(ColorValue::toColor(m_backColor, palette()));
    QPainter painter(&m_bitmap);
    painter.setFont(font());
    // With a plain label the inverted bar comes last and inverts the text it covers.
    const bool barLast = m_barStyle == InvertedBar && m_textStyle == PlainText;
    if (!barLast)
        drawBar(painter);
    drawLabel(painter);
    if (barLast)
        drawBar(painter);
}

QString ProBar::LabelText() const
{
    drawSurface();
    return m_labelText;
}

int ProBar::LabelX() const
{
    drawSurface();
    return m_labelX;
}

int ProBar::LabelY() const
{
    drawSurface();
    return m_labelY;
}

const QImage& ProBar::bitmap() const
{
    drawSurface();
    return m_bitmap;
}

void ProBar::drawBar(QPainter& painter) const
{
    if (m_barWidth <= 0)
        return;
    const int h = m_bitmap.height();
    if (m_barStyle == InvertedBar) {
        // This mode flips the bits of the pixels already there, whatever the brush colour:
        // 0xF0F0F0 turns into 0x0F0F0F. The normal mode must come back afterwards, because a label
        // may be drawn next with the same painter.
        painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        painter.fillRect(QRect(0, 0, m_barWidth < 2 ? 1 : m_barWidth, h), Qt::black);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    } else if (m_barStyle == RaisedBar) {
        const QColor shadow = ColorValue::toColor(ColorValue::ButtonShadow, palette());
        const QColor light = ColorValue::toColor(ColorValue::ButtonHighlight, palette());
        if (m_barWidth < 2) {
            painter.fillRect(QRect(0, 0, 1, h - 1), shadow);
            return;
        }
        // Lines end one pixel short of their end point.
        const int w = m_barWidth - 1;
        // Only the outline is drawn; the inside keeps the background. A bar of 10 pixels has w =
        // 9: the light line covers x 0 to 8 and the shadow stands at 9.
        painter.fillRect(QRect(0, 0, w, 1), light);
        painter.fillRect(QRect(0, 0, 1, h - 1), light);
        painter.fillRect(QRect(w, 0, 1, h), shadow);
        painter.fillRect(QRect(0, h - 1, w, 1), shadow);
    }
}

void ProBar::drawLabel(QPainter& painter) const
{
    if (m_labelStyle < CaptionLabel)
        return;
    if (m_labelStyle == CaptionLabel) {
        m_labelText = m_caption;
    } else if (m_labelStyle == ValueLabel || m_labelStyle == PercentLabel) {
        QLocale number = locale();
        number.setNumberOptions(QLocale::OmitGroupSeparator);
        // Seven significant digits hide the noise of widening a float: 0.1f prints as 0.1.
        // PercentLabel puts its sign after Value itself, not after a share of the range.
        m_labelText = number.toString(double(m_value), 'g', 7);
        if (m_labelStyle == PercentLabel)
            m_labelText += QStringLiteral(" %");
    }

    const QFontMetrics fm = painter.fontMetrics();
    const int t = fm.horizontalAdvance(m_labelText);
    const int s = m_bitmap.width();
    // Take a surface of 100 pixels, a text of 40 and a bar of 60: InsideBarEnd gives 60 - 40 - 2 =
    // 18, CentredInBar 10, and BehindBarEnd 58, since its limit of 100 - 40 - 2 keeps the text's
    // end on the surface.
    switch (m_labelPos) {
    case Left:
        m_labelX = 0;
        break;
    case Right:
        m_labelX = std::max(0, s - t);
        break;
    case Centred:
        m_labelX = std::max(0, (s - t) / 2);
        break;
    case InsideBarEnd:
        m_labelX = std::max(0, m_barWidth - t - 2);
        break;
    case BehindBarEnd:
        m_labelX = std::min(m_barWidth, s - t - 2);
        break;
    case CentredInBar:
        m_labelX = std::max(0, (m_barWidth - t) / 2);
        break;
    case CentredBehindBar:
        m_labelX = std::min(m_barWidth + (s - m_barWidth - t) / 2, s - t - 2);
        break;
    default:
        break;
    }

    const QColor fore = ColorValue::toColor(ColorValue::ButtonText, palette());
    const QColor white = ColorValue::toColor(ColorValue::White, palette());
    const auto draw = [&](int dx, const QColor& colour) {
        painter.setPen(colour);
        // drawText() takes the baseline, hence the ascent added to the label's top. dx shifts the
        // copy equally right and down.
        painter.drawText(QPoint(m_labelX + dx, m_labelY + dx + fm.ascent()), m_labelText);
    };
    switch (m_textStyle) {
    case PlainText:
        draw(0, fore);
        break;
    case EngravedText:
        // The shifted copy goes first so that the main text lies over it.
        draw(1, white);
        draw(0, fore);
        break;
    case ShadowedText:
        draw(1, fore);
        draw(0, white);
        break;
    default:
        break;
    }
}

void ProBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_borderStyle == 1) {
        painter.setPen(ColorValue::toColor(ColorValue::ButtonShadow, palette()));
        // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so it is
        // shrunk to stay inside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    const QRect inner = contentsRect();
    drawSurface();
    if (m_bitmap.isNull())
        painter.fillRect(inner, ColorValue::toColor(m_backColor, palette()));
    else
        painter.drawImage(inner.topLeft(), m_bitmap);
}
