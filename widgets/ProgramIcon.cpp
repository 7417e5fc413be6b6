/*
 * Paints a clock face on a 64 by 64 grid, which the painter scales to the wanted size, and builds
 * an icon from several such paintings. The layers go from back to front, so their order matters.
 */
#include "widgets/ProgramIcon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace ProgramIcon {

QPixmap pixmap(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);
    QLinearGradient face(0, 0, 0, 64);
    face.setColorAt(0, QColor(0x3b, 0x4a, 0x5c));
    face.setColorAt(1, QColor(0x1d, 0x25, 0x30));
    p.setPen(Qt::NoPen);
    p.setBrush(face);
    p.drawEllipse(QRectF(2, 2, 60, 60));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x2e, 0x3a, 0x47), 6));
    p.drawEllipse(QRectF(8, 8, 48, 48));
    // Three quarters of the day done.
    p.setPen(QPen(QColor(0x4c, 0xc3, 0x6a), 6, Qt::SolidLine, Qt::RoundCap));
    // Qt counts in sixteenths of a degree, counter-clockwise from three o'clock: the arc starts at
    // the top and its negative sweep runs 290 degrees clockwise.
    p.drawArc(QRectF(8, 8, 48, 48), 90 * 16, -290 * 16);
    p.setPen(QPen(QColor(0xf2, 0xf2, 0xf2), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(32, 32), QPointF(32, 17));
    p.setPen(QPen(QColor(0xf2, 0xf2, 0xf2), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(32, 32), QPointF(42, 38));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf2, 0xf2, 0xf2));
    p.drawEllipse(QPointF(32, 32), 3, 3);
    return pm;
}

QIcon icon()
{
    QIcon icon;
    // Each size is painted anew, so small icons are not shrunken copies of a large one.
    for (int s : {16, 24, 32, 48, 64})
        icon.addPixmap(pixmap(s));
    return icon;
}

} // namespace ProgramIcon
