#include "clock/PopUpPictures.h"

#include <algorithm>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// Painted once per ratio; QImage shares the pixels.
QImage paintedOnce(QHash<qreal, QImage>& pictures, qreal devicePixelRatio, QImage (*paint)(qreal))
{
    auto it = pictures.find(devicePixelRatio);
    if (it == pictures.end())
        it = pictures.insert(devicePixelRatio, paint(devicePixelRatio));
    return *it;
}

} // namespace

QImage PopUpPictures::balloon(qreal devicePixelRatio)
{
    static QHash<qreal, QImage> pictures;
    return paintedOnce(pictures, devicePixelRatio, &PopUpPictures::paintBalloon);
}

QImage PopUpPictures::hoverCross(qreal devicePixelRatio)
{
    static QHash<qreal, QImage> pictures;
    return paintedOnce(pictures, devicePixelRatio, &PopUpPictures::paintHoverCross);
}

namespace {

// Two strokes from corner to corner, `inset` pixels inside `box`.
void drawCross(QPainter& p, const QRectF& box, qreal inset, const QPen& pen)
{
    p.setPen(pen);
    const QRectF r = box.adjusted(inset, inset, -inset, -inset);
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomLeft());
}

} // namespace

QImage PopUpPictures::paintBalloon(qreal dpr)
{
    constexpr int width = 431;
    constexpr int height = 99;
    constexpr qreal bodyBottom = 80.5;
    constexpr qreal radius = 9;
    const QColor outlineColour(40, 40, 40);

    QImage image(QSize(width, height) * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // Body and tail as one outline, so the stroke runs on without a seam.
    QPainterPath body;
    body.addRoundedRect(QRectF(0.5, 0.5, width - 1, bodyBottom - 0.5), radius, radius);
    QPainterPath tail;
    tail.moveTo(366, bodyBottom - 2);
    tail.lineTo(402, height - 1.5);
    tail.lineTo(392, bodyBottom - 2);
    tail.closeSubpath();
    const QPainterPath outline = body.united(tail).simplified();

    QLinearGradient face(0, 0, 0, height);
    face.setColorAt(0.0, QColor(255, 255, 240));
    face.setColorAt(1.0, QColor(255, 248, 196));
    p.setPen(QPen(outlineColour, 1.0));
    p.setBrush(face);
    p.drawPath(outline);

    // Information symbol.
    const QRectF info(10.5, 8.5, 17, 17);
    QLinearGradient blue(info.topLeft(), info.bottomLeft());
    blue.setColorAt(0.0, QColor(86, 150, 232));
    blue.setColorAt(1.0, QColor(22, 86, 178));
    p.setPen(QPen(QColor(18, 66, 140), 1.0));
    p.setBrush(blue);
    p.drawEllipse(info);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // On whole pixels, so that the letter stays sharp.
    p.drawEllipse(QRectF(17.5, 10.5, 3, 3));
    p.drawRect(QRect(18, 15, 2, 8));

    // The close cross of the background; the hover picture covers it.
    drawCross(p, QRectF(closeButton()), 5, QPen(QColor(128, 128, 128), 1.6, Qt::SolidLine, Qt::RoundCap));
    p.end();

    // The window shape knows only inside and outside: edge pixels that are
    // mostly clear become key colour, the others opaque.
    const QRgb key = keyColour().rgb();
    if (dpr == 1) {
        QImage out(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y) {
            const auto* src = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0; x < width; ++x) {
                const QRgb s = src[x];
                dst[x] = qAlpha(s) < 128 ? key : (qUnpremultiply(s) | 0xFF000000u);
            }
        }
        return out;
    }
    // The shape comes from the picture at one pixel per point. Finer pixels
    // inside it that the outline only touches lie on the outline's side.
    const QImage shape = balloon(1);
    QImage out(image.size(), QImage::Format_RGB32);
    out.setDevicePixelRatio(dpr);
    const QRgb under = outlineColour.rgb();
    for (int y = 0; y < out.height(); ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const auto* inShape =
            reinterpret_cast<const QRgb*>(shape.constScanLine(std::min(int(y / dpr), height - 1)));
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            if (inShape[std::min(int(x / dpr), width - 1)] == key) {
                dst[x] = key;
                continue;
            }
            const QRgb s = src[x];
            const int a = qAlpha(s);
            const auto blend = [&](int c, int u) { return c + (u * (255 - a) + 127) / 255; };
            dst[x] = qRgb(blend(qRed(s), qRed(under)), blend(qGreen(s), qGreen(under)),
                          blend(qBlue(s), qBlue(under)));
        }
    }
    return out;
}

QImage PopUpPictures::paintHoverCross(qreal dpr)
{
    const QRect box = QRect(QPoint(0, 0), closeButton().size());
    QImage image(box.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient orange(0, 0, 0, box.height());
    orange.setColorAt(0.0, QColor(255, 170, 80));
    orange.setColorAt(1.0, QColor(232, 110, 20));
    p.setPen(QPen(QColor(180, 80, 10), 1.0));
    p.setBrush(orange);
    p.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 2.5, 2.5);
    drawCross(p, QRectF(box), 5, QPen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap));
    return image;
}
