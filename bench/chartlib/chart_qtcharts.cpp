// One hours-per-week chart drawn by Qt Charts into an image, as the terminal
// program would have to: a QApplication (Widgets) and a graphics scene.
#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QImage>
#include <QLineSeries>
#include <QPainter>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    auto* chart = new QChart;
    auto* set = new QBarSet(QStringLiteral("Stunden"));
    *set << 40 << 35 << 45;
    auto* bars = new QBarSeries;
    bars->append(set);
    chart->addSeries(bars);
    auto* target = new QLineSeries;
    target->append(0, 40);
    target->append(2, 40);
    chart->addSeries(target);
    chart->createDefaultAxes();
    QChartView view(chart);
    view.resize(800, 500);
    QImage image(800, 500, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    view.render(&painter);
    painter.end();
    return image.save(argc > 1 ? argv[1] : "/dev/null", "PNG") ? 0 : 1;
}
