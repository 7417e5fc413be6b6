// The same chart drawn with QPainter alone: a QGuiApplication, no widgets.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QImage image(800, 500, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const double values[] = {40, 35, 45};
    for (int i = 0; i < 3; ++i) {
        // Eight pixels per unit above the base line at y = 450: 40 gives 320 pixels, so its top at
        // 130 just meets the line drawn after the loop.
        const double h = values[i] * 8;
        painter.fillRect(QRectF(100 + i * 200, 450 - h, 120, h), values[i] < 40 ? Qt::red : Qt::blue);
        painter.drawText(QPointF(100 + i * 200, 470), QStringLiteral("KW %1").arg(i + 1));
    }
    painter.drawLine(QPointF(80, 450 - 320), QPointF(740, 450 - 320));
    // The painter must let go of the image before it is saved.
    painter.end();
    return image.save(argc > 1 ? argv[1] : "/dev/null", "PNG") ? 0 : 1;
}
