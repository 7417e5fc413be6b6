/*
 * Paints one chart of the checked days into a rectangle of the painter's device. paint() clears
 * the area, draws the title and hands over to the view's own function, which fixes a value range,
 * gets its plot from plotArea() or weekLayout() and draws legend, axis, marks and labels through
 * shared helpers. The helpers share nothing but the painter and set the font, pen or brush they
 * need themselves. Lengths are multiples of unitOf() and text is measured by metricsOf(), so
 * spacing and text grow together with the resolution.
 */
#include "chart/ChartRenderer.h"

#include "core/GermanCalendar.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

const QColor ChartRenderer::OverColour(46, 111, 183);
const QColor ChartRenderer::UnderColour(222, 110, 20);
const QColor ChartRenderer::TargetColour(30, 30, 30);
const QColor ChartRenderer::BeginColour(30, 140, 70);
const QColor ChartRenderer::EndColour(150, 50, 160);
const QColor ChartRenderer::BalanceColour(46, 111, 183);

namespace {

const QColor kGrid(215, 215, 215);
const QColor kText(40, 40, 40);

// Device pixels per screen pixel: sizes stay the same on paper and on screen.
double unitOf(const QPainter& painter)
{
    const QPaintDevice* device = painter.device();
    // 96 dpi counts as 1, so a 600 dpi printer gives 6.25 and a margin of 10 units becomes 62.5
    // device pixels. The floor of 0.5 keeps lines and gaps from vanishing at a very low
    // resolution.
    return device ? std::max(0.5, device->logicalDpiY() / 96.0) : 1.0;
}

QFont chartFont(double points, bool bold = false)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QFontMetricsF metricsOf(const QFont& font, const QPainter& painter)
{
    return painter.device() ? QFontMetricsF(font, painter.device()) : QFontMetricsF(font);
}

// A step of 1, 2 or 5 times a power of ten that divides `span` into at most `parts`.
double niceStep(double span, int parts)
{
    // The logarithm below needs a positive number, so an empty span gets a plain step of 1.
    if (span <= 0)
        return 1;
    const double raw = span / parts;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        if (m * power >= raw)
            return m * power;
    }
    return 10 * power;
}

// The plot area inside `area`: room for the title and legend above, the
// value labels left and the date labels below.
QRectF plotArea(const QRectF& area, const QPainter& painter, const QString& widestLabel)
{
    const double u = unitOf(painter);
    const QFontMetricsF small = metricsOf(chartFont(8), painter);
    const QFontMetricsF big = metricsOf(chartFont(11, true), painter);
    // Has to fit drawTitle() and drawLegend(): the legend row ends 8 units plus both font heights
    // below the top, so 14 leaves a gap of 6 units above the plot.
    const double top = big.height() + small.height() + 14 * u;
    // A label more than 6 units wider than the sample would cross the left edge, as
    // drawValueAxis() right-aligns the labels 6 units from the axis.
    const double left = small.horizontalAdvance(widestLabel) + 12 * u;
    const double bottom = small.height() + 10 * u;
    return area.adjusted(left, top, -10 * u, -bottom);
}

void drawTitle(QPainter& painter, const QRectF& area, const QString& title)
{
    const double u = unitOf(painter);
    painter.setFont(chartFont(11, true));
    painter.setPen(kText);
    const QFontMetricsF big = metricsOf(chartFont(11, true), painter);
    painter.drawText(QPointF(area.left() + 10 * u, area.top() + 4 * u + big.ascent()), title);
}

// One mark with its text: a short stroke if line is set, otherwise a filled square.
struct LegendEntry
{
    QColor colour;
    QString text;
    bool line = false;
};

// One row right-aligned under the title.
void drawLegend(QPainter& painter, const QRectF& area, const QList<LegendEntry>& entries)
{
    const double u = unitOf(painter);
    const QFont font = chartFont(8);
    const QFontMetricsF small = metricsOf(font, painter);
    const QFontMetricsF big = metricsOf(chartFont(11, true), painter);
    const double y = area.top() + big.height() + 8 * u;
    const double mark = small.ascent();
    // The total comes first because the row is drawn from left to right but has to end at the
    // right edge. It must add up the same widths as the step of x below.
    double width = 0;
    for (const LegendEntry& e : entries)
        width += mark + 4 * u + small.horizontalAdvance(e.text) + 12 * u;
    double x = area.right() - 10 * u - width;
    painter.setFont(font);
    for (const LegendEntry& e : entries) {
        const QRectF box(x, y + (small.height() - mark) / 2, mark, mark);
        if (e.line) {
            painter.setPen(QPen(e.colour, 2 * u));
            painter.drawLine(QPointF(box.left(), box.center().y()), QPointF(box.right(), box.center().y()));
        } else {
            painter.fillRect(box, e.colour);
        }
        painter.setPen(kText);
        painter.drawText(QPointF(box.right() + 4 * u, y + small.ascent()), e.text);
        x += mark + 4 * u + small.horizontalAdvance(e.text) + 12 * u;
    }
}

// Grid lines and labels for the values lo..hi at every `step`; `toY` maps a value.
void drawValueAxis(QPainter& painter, const QRectF& plot, double lo, double hi, double step,
                   const std::function<double(double)>& toY, const std::function<QString(double)>& label)
{
    const double u = unitOf(painter);
    const QFont font = chartFont(8);
    const QFontMetricsF small = metricsOf(font, painter);
    painter.setFont(font);
    // Starts at the first multiple of step at or above lo, so 7 to 18 by 2 labels 8, 10 and on to
    // 18. The extra thousandth of a step keeps the top line when repeated adding has drifted
    // slightly above hi.
    for (double v = std::ceil(lo / step) * step; v <= hi + step / 1000; v += step) {
        const double y = toY(v);
        painter.setPen(QPen(kGrid, u));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(kText);
        const QString text = label(v);
        painter.drawText(QPointF(plot.left() - 6 * u - small.horizontalAdvance(text),
                                 y + small.ascent() - small.height() / 2),
                         text);
    }
    painter.setPen(QPen(kText, u));
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
}

// Labels under the plot at x positions, leaving out those that would touch their neighbour.
void drawCategoryLabels(QPainter& painter, const QRectF& plot, const QList<double>& xs,
                        const QStringList& texts)
{
    const double u = unitOf(painter);
    const QFont font = chartFont(8);
    const QFontMetricsF small = metricsOf(font, painter);
    painter.setFont(font);
    painter.setPen(kText);
    double widest = 0;
    for (const QString& t : texts)
        widest = std::max(widest, small.horizontalAdvance(t));
    // By the distance to the last label drawn: days lie by date, not evenly, and
    // the weeks' even steps give every n-th label as before.
    const double room = widest + 8 * u;
    double last = 0;
    bool any = false;
    for (int i = 0; i < xs.size(); ++i) {
        // The first label is drawn wherever it lies. With room 50 and positions 0, 20, 40 and 60
        // the next one is at 60; the tiny tolerance keeps a label whose distance equals room but
        // for rounding.
        if (any && xs.at(i) - last < room - 1e-6 * u)
            continue;
        painter.drawText(QPointF(xs.at(i) - small.horizontalAdvance(texts.at(i)) / 2,
                                 plot.bottom() + 5 * u + small.ascent()),
                         texts.at(i));
        last = xs.at(i);
        any = true;
    }
}

void drawMessage(QPainter& painter, const QRectF& area, const QString& text)
{
    painter.setFont(chartFont(10));
    painter.setPen(kText);
    painter.drawText(area, Qt::AlignCenter, text);
}

// "40 h", "2,5 h": German decimal comma.
QString hoursLabel(double hours)
{
    return QString::number(hours, 'g', 6).replace(u'.', u',') + QStringLiteral(" h");
}

// A line through the points, broken where a point is missing (NaN y).
void drawSeries(QPainter& painter, const QList<QPointF>& points, const QColor& colour)
{
    const double u = unitOf(painter);
    QPainterPath path;
    bool open = false;
    for (const QPointF& p : points) {
        // Ending the run makes the next real point a moveTo, which leaves the gap instead of
        // bridging it.
        if (std::isnan(p.y())) {
            open = false;
            continue;
        }
        if (open)
            path.lineTo(p);
        else
            path.moveTo(p);
        open = true;
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colour, 2 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
    // Long series go without dots. In short ones the dots also show a point with gaps on both
    // sides, for which the path holds only a moveTo and draws nothing.
    if (points.size() > 60)
        return;
    painter.setBrush(colour);
    painter.setPen(Qt::NoPen);
    for (const QPointF& p : points) {
        if (!std::isnan(p.y()))
            painter.drawEllipse(p, 2.5 * u, 2.5 * u);
    }
    painter.setBrush(Qt::NoBrush);
}

// The x of each day, spread over the dates from the first to the last.
QList<double> dayPositions(const ChartData& data, const QRectF& plot)
{
    // Needs at least one day, and the days in date order, or positions would leave the plot. A day
    // sits in the middle of its slot: three days in a row give span 3 and lie at 1/6, 3/6 and 5/6
    // of the width, while dates without an entry keep an empty slot.
    QList<double> xs;
    const QDate first = data.days.first().date;
    const double span = double(first.daysTo(data.days.last().date)) + 1;
    for (const ChartData::Day& day : data.days)
        xs.append(plot.left() + (first.daysTo(day.date) + 0.5) / span * plot.width());
    return xs;
}

QStringList dayLabels(const ChartData& data)
{
    QStringList texts;
    for (const ChartData::Day& day : data.days)
        texts.append(GermanCalendar::twoDigits(day.date.day()) + u'.' +
                     GermanCalendar::twoDigits(day.date.month()) + u'.');
    return texts;
}

void paintWeeks(QPainter& painter, const QRectF& area, const ChartData& data)
{
    const double u = unitOf(painter);
    const ChartRenderer::WeekLayout layout = ChartRenderer::weekLayout(data, area, painter);
    drawLegend(painter, area,
               {{ChartRenderer::OverColour, QStringLiteral("Soll erreicht")},
                {ChartRenderer::UnderColour, QStringLiteral("unter dem Soll")},
                {ChartRenderer::TargetColour, QStringLiteral("Soll"), true}});
    drawValueAxis(
        painter, layout.plot, 0, layout.hoursMax, niceStep(layout.hoursMax, 6),
        [&layout](double v) { return layout.yOf(v); }, hoursLabel);
    for (int i = 0; i < layout.bars.size(); ++i)
        painter.fillRect(layout.bars.at(i), layout.colours.at(i));
    // The target as a step line: each week's over its own slot.
    const double slot = layout.plot.width() / std::max<qsizetype>(1, layout.bars.size());
    QPainterPath target;
    for (int i = 0; i < layout.targetY.size(); ++i) {
        const QPointF from(layout.plot.left() + i * slot, layout.targetY.at(i));
        if (i == 0)
            target.moveTo(from);
        else
            target.lineTo(from);
        target.lineTo(from.x() + slot, from.y());
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ChartRenderer::TargetColour, 2 * u, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.drawPath(target);
    QList<double> xs;
    QStringList texts;
    for (int i = 0; i < layout.bars.size(); ++i) {
        xs.append(layout.bars.at(i).center().x());
        texts.append(QStringLiteral("KW ") + QString::number(data.weeks.at(i).isoWeek));
    }
    drawCategoryLabels(painter, layout.plot, xs, texts);
}

void paintStartEnd(QPainter& painter, const QRectF& area, const ChartData& data)
{
    // The start values are the wrong way round: one readable time is enough to end that, so lo >
    // hi after the loop means there was none. Negative minutes stand for a missing time.
    int lo = 24 * 60;
    int hi = 0;
    for (const ChartData::Day& day : data.days) {
        for (int m : {day.beginMinutes, day.endMinutes}) {
            if (m >= 0) {
                lo = std::min(lo, m);
                hi = std::max(hi, m);
            }
        }
    }
    if (lo > hi) {
        drawMessage(painter, area, QStringLiteral("Die ausgewählten Tage haben keine lesbaren Zeiten."));
        return;
    }
    // Whole hours around the times: 07:45 and 17:10 are 465 and 1030 minutes and give 7 to 18. If
    // all times fall on the same full hour, the added hour keeps toY() from dividing by zero.
    const double loHour = std::floor(lo / 60.0);
    const double hiHour = std::max(loHour + 1, std::ceil(hi / 60.0));
    const QRectF plot = plotArea(area, painter, QStringLiteral("00:00"));
    const auto toY = [&](double hours) {
        return plot.bottom() - (hours - loHour) / (hiHour - loHour) * plot.height();
    };
    drawLegend(painter, area,
               {{ChartRenderer::BeginColour, QStringLiteral("Beginn"), true},
                {ChartRenderer::EndColour, QStringLiteral("Ende"), true}});
    // The step is held at one hour or more because the label prints whole hours only; a span of 1
    // would otherwise give 0.2 and repeat the same hour.
    drawValueAxis(painter, plot, loHour, hiHour, std::max(1.0, niceStep(hiHour - loHour, 8)), toY,
                  [](double v) { return GermanCalendar::formatHourMinute(int(v), 0); });
    const QList<double> xs = dayPositions(data, plot);
    QList<QPointF> begins;
    QList<QPointF> ends;
    for (int i = 0; i < data.days.size(); ++i) {
        const ChartData::Day& day = data.days.at(i);
        // A missing time keeps its place as NaN, where drawSeries() breaks the line.
        begins.append({xs.at(i), day.beginMinutes < 0 ? std::nan("") : toY(day.beginMinutes / 60.0)});
        ends.append({xs.at(i), day.endMinutes < 0 ? std::nan("") : toY(day.endMinutes / 60.0)});
    }
    drawSeries(painter, begins, ChartRenderer::BeginColour);
    drawSeries(painter, ends, ChartRenderer::EndColour);
    drawCategoryLabels(painter, plot, xs, dayLabels(data));
}

void paintBalance(QPainter& painter, const QRectF& area, const ChartData& data)
{
    if (!data.flexTime) {
        drawMessage(painter, area, QStringLiteral("Das Gleitzeitkonto ist ausgeschaltet."));
        return;
    }
    // Starting both at 0 keeps zero inside the range, so the zero line below lies within the plot
    // even if the balances all have one sign.
    double lo = 0;
    double hi = 0;
    for (const ChartData::Day& day : data.days) {
        lo = std::min(lo, day.balanceMinutes / 60.0);
        hi = std::max(hi, day.balanceMinutes / 60.0);
    }
    // Both ends move out to whole steps: -3.5 to 8 hours span 11.5, the step becomes 2 and the
    // range -4 to 8. A balance of 0 throughout gives the range 0 to 0.2, so toY() has a height to
    // divide by.
    const double step = niceStep(std::max(1.0, hi - lo), 6);
    lo = std::floor(lo / step) * step;
    hi = std::max(lo + step, std::ceil(hi / step) * step);
    const QRectF plot = plotArea(area, painter, QStringLiteral("-000 h"));
    const auto toY = [&](double hours) { return plot.bottom() - (hours - lo) / (hi - lo) * plot.height(); };
    drawLegend(painter, area, {{ChartRenderer::BalanceColour, QStringLiteral("Saldo"), true}});
    drawValueAxis(painter, plot, lo, hi, step, toY,
                  [](double v) { return (v > 0 ? QStringLiteral("+") : QString()) + hoursLabel(v); });
    const double u = unitOf(painter);
    painter.setPen(QPen(kText, u));
    painter.drawLine(QPointF(plot.left(), toY(0)), QPointF(plot.right(), toY(0)));
    const QList<double> xs = dayPositions(data, plot);
    QList<QPointF> points;
    for (int i = 0; i < data.days.size(); ++i)
        points.append({xs.at(i), toY(data.days.at(i).balanceMinutes / 60.0)});
    drawSeries(painter, points, ChartRenderer::BalanceColour);
    drawCategoryLabels(painter, plot, xs, dayLabels(data));
}

} // namespace

// A view without a case gets an empty title, and paint() would send it to the balance chart, so a
// new view needs its place in both.
QString ChartRenderer::title(ChartView view)
{
    switch (view) {
    case ChartView::WeekHours:
        return QStringLiteral("Stunden je Woche");
    case ChartView::StartEnd:
        return QStringLiteral("Beginn und Ende");
    case ChartView::Balance:
        return QStringLiteral("Gleitzeitkonto");
    }
    return {};
}

ChartRenderer::WeekLayout ChartRenderer::weekLayout(const ChartData& data, const QRectF& area,
                                                    const QPainter& painter)
{
    WeekLayout layout;
    layout.plot = plotArea(area, painter, QStringLiteral("000 h"));
    double most = 0;
    for (const ChartData::Week& week : data.weeks)
        most = std::max({most, week.netMinutes / 60.0, week.targetMinutes / 60.0});
    // Some air above the highest mark, on a whole step; at least ten hours.
    const double top = std::max(10.0, most * 1.1);
    // With 40 hours as the highest mark top is 44, the step 10 and hoursMax 50; without weeks
    // hoursMax is 10. It must be set before the loop, like plot, because yOf() divides by it.
    const double step = niceStep(top, 6);
    layout.hoursMax = std::ceil(top / step) * step;
    const int n = int(data.weeks.size());
    const double slot = layout.plot.width() / std::max(1, n);
    for (int i = 0; i < n; ++i) {
        const ChartData::Week& week = data.weeks.at(i);
        // This top is a y on the device, unlike the hours of the same name above. A week without
        // net hours gets a bar of no height.
        const double top = layout.yOf(week.netMinutes / 60.0);
        layout.bars.append(QRectF(QPointF(layout.plot.left() + (i + 0.2) * slot, top),
                                  QPointF(layout.plot.left() + (i + 0.8) * slot, layout.plot.bottom())));
        layout.colours.append(week.underTarget() ? UnderColour : OverColour);
        layout.targetY.append(layout.yOf(week.targetMinutes / 60.0));
    }
    return layout;
}

void ChartRenderer::paint(QPainter& painter, const QRectF& area, const ChartData& data, ChartView view)
{
    // The helpers change font, pen and brush. restore() gives the caller's painter back as it was,
    // so no path may return before it.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(area, Qt::white);
    drawTitle(painter, area, title(view));
    if (data.isEmpty()) {
        drawMessage(painter, area, QStringLiteral("Keine Tage ausgewählt."));
    } else if (view == ChartView::WeekHours) {
        paintWeeks(painter, area, data);
    } else if (view == ChartView::StartEnd) {
        paintStartEnd(painter, area, data);
    } else {
        paintBalance(painter, area, data);
    }
    painter.restore();
}
