/*
 * Paints small pictures into pixmaps at run time. stepPicture and hintSymbol take a transparent
 * square from canvas, scale the painter from a fixed grid to the wanted size and draw in grid
 * units, so one set of coordinates serves different sizes. The helpers set pens and brushes as
 * they go and restore nothing, and later shapes cover earlier ones, so the order of their
 * statements is part of the picture.
 */
#include "dialogs/WizardPictures.h"

#include <cmath>
#include <QPainter>
#include <QPainterPath>

namespace WizardPictures {

namespace {

const QColor Outline(40, 52, 84);
const QColor Blue(62, 110, 190);
const QColor LightBlue(214, 228, 248);
const QColor Paper(252, 250, 242);
const QColor Amber(232, 168, 48);
const QColor Green(58, 150, 80);

// size counts logical pixels: 48 at a ratio of 2 stores 96 x 96 pixels, which the painter still
// addresses as 48 x 48.
QPixmap canvas(int size, qreal dpr)
{
    QPixmap pm(QSize(size, size) * dpr);
    pm.setDevicePixelRatio(dpr);
    // A new pixmap's content is undefined until it is filled.
    pm.fill(Qt::transparent);
    return pm;
}

// All pictures are drawn on a 48 x 48 grid.
void clock(QPainter& p)
{
    p.setPen(QPen(Outline, 2));
    p.setBrush(Paper);
    p.drawEllipse(QPointF(24, 25), 19, 19);
    p.setPen(QPen(Outline, 1.5));
    for (int i = 0; i < 12; ++i) {
        // The angle runs clockwise from twelve, since the sine goes to x and the cosine is taken
        // off y. For i = 3 it is a quarter turn: the mark runs from (37.5, 25) to (41, 25), longer
        // than its neighbours because i divides by 3.
        const double a = i * M_PI / 6;
        const double inner = i % 3 == 0 ? 13.5 : 15.5;
        p.drawLine(QPointF(24 + inner * std::sin(a), 25 - inner * std::cos(a)),
                   QPointF(24 + 17 * std::sin(a), 25 - 17 * std::cos(a)));
    }
    p.setPen(QPen(Outline, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(24, 25), QPointF(24, 14)); // twelve
    p.setPen(QPen(Blue, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(24, 25), QPointF(33, 30)); // four, the end of work
    p.setBrush(Outline);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(24, 25), 2, 2);
}

void cup(QPainter& p)
{
    p.setPen(QPen(QColor(150, 150, 150), 1.5, Qt::SolidLine, Qt::RoundCap));
    for (const double x : {17.0, 24.0, 31.0}) {
        QPainterPath steam(QPointF(x, 16));
        steam.cubicTo(QPointF(x - 4, 12), QPointF(x + 4, 9), QPointF(x, 4));
        p.drawPath(steam);
    }
    // Saucer and handle come before the body, which then hides the saucer's upper middle and the
    // handle's inner side.
    p.setPen(QPen(Outline, 2));
    p.setBrush(Paper);
    p.drawEllipse(QRectF(4, 38, 40, 7)); // saucer
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(33, 23, 10, 10)); // handle
    QPainterPath body(QPointF(9, 19));
    body.lineTo(39, 19);
    body.cubicTo(QPointF(39, 33), QPointF(34, 40), QPointF(24, 40));
    body.cubicTo(QPointF(14, 40), QPointF(9, 33), QPointF(9, 19));
    p.setBrush(Blue);
    p.drawPath(body);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 72, 40));
    p.drawEllipse(QRectF(11, 17, 26, 5)); // coffee
}

void power(QPainter& p)
{
    p.setPen(QPen(Outline, 2));
    p.setBrush(LightBlue);
    p.drawRoundedRect(QRectF(4, 4, 40, 40), 8, 8);
    p.setPen(QPen(Green, 4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts arcs in sixteenths of a degree, counterclockwise from three o'clock: 300 degrees
    // from 120 end at 60, leaving a gap of 60 at the top for the bar drawn next.
    p.drawArc(QRectF(12, 13, 24, 24), 120 * 16, 300 * 16);
    p.drawLine(QPointF(24, 10), QPointF(24, 24));
}

void logBook(QPainter& p)
{
    p.setPen(QPen(Outline, 2));
    p.setBrush(Blue);
    p.drawRoundedRect(QRectF(8, 4, 32, 40), 3, 3);
    p.setBrush(Paper);
    p.drawRect(QRectF(13, 8, 24, 32));
    p.setPen(QPen(QColor(120, 130, 150), 1.5));
    // Lines at 15, 20, 25 and 30; 35 is past the limit.
    for (int y = 15; y <= 34; y += 5)
        p.drawLine(QPointF(16, y), QPointF(34, y));
    p.setPen(QPen(Outline, 2));
    for (int y = 10; y <= 38; y += 7)
        p.drawLine(QPointF(6, y), QPointF(11, y)); // rings
    // A pencil across the page.
    p.setPen(QPen(Outline, 1.2));
    p.setBrush(Amber);
    const QPointF pencil[] = {{27, 40}, {43, 24}, {47, 28}, {31, 44}};
    p.drawPolygon(pencil, 4);
    p.setBrush(Paper);
    // The first two points are the lower end of the pencil's body, so the tip joins it without a
    // gap.
    const QPointF tip[] = {{27, 40}, {31, 44}, {24, 47}};
    p.drawPolygon(tip, 3);
}

void checkList(QPainter& p)
{
    p.setPen(QPen(Outline, 2));
    p.setBrush(Paper);
    p.drawRoundedRect(QRectF(8, 4, 32, 41), 3, 3);
    p.setBrush(QColor(170, 170, 180));
    p.drawRoundedRect(QRectF(17, 1, 14, 7), 2, 2);
    for (int i = 0; i < 4; ++i) {
        // Rows at 14, 22, 30 and 38, inside the sheet that ends at 45.
        const double y = 14 + i * 8;
        p.setPen(QPen(Green, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF tick[] = {{12, y}, {14.5, y + 2.5}, {19, y - 2.5}};
        p.drawPolyline(tick, 3);
        p.setPen(QPen(QColor(120, 130, 150), 1.5));
        p.drawLine(QPointF(23, y), QPointF(36, y));
    }
}

} // namespace

QPixmap stepPicture(int step, int size, qreal devicePixelRatio)
{
    QPixmap pm = canvas(size, devicePixelRatio);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 48.0, size / 48.0);
    switch (step) {
    case 1:
        clock(p);
        break;
    case 2:
        cup(p);
        break;
    case 3:
        power(p);
        break;
    case 4:
        logBook(p);
        break;
    // Step 5 lands here, and so does a number outside 1 to 5.
    default:
        checkList(p);
        break;
    }
    return pm;
}

QPixmap hintSymbol(int size, qreal devicePixelRatio)
{
    QPixmap pm = canvas(size, devicePixelRatio);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // This symbol has a grid of 16, not 48: a size of 32 doubles each unit.
    p.scale(size / 16.0, size / 16.0);
    p.setPen(QPen(Outline, 0.8));
    p.setBrush(Blue);
    // The half unit left free at the edge takes the outer 0.4 of the 0.8 wide outline, which would
    // otherwise be cut off.
    p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(8, 4.6), 1.3, 1.3);
    p.drawRoundedRect(QRectF(6.9, 6.8, 2.2, 6.4), 0.8, 0.8);
    return pm;
}

} // namespace WizardPictures
