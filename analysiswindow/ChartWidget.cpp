/*
 * Keeps a copy of the chart data and the view; each setter schedules a repaint, and paintEvent
 * hands both to ChartRenderer with the widget's full rectangle.
 */
#include "analysiswindow/ChartWidget.h"

#include "chart/ChartRenderer.h"

#include <QPainter>

ChartWidget::ChartWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PicDiagramm"));
    setMinimumSize(240, 160);
}

void ChartWidget::setData(const ChartData& data)
{
    m_data = data;
    update();
}

void ChartWidget::setView(ChartView view)
{
    m_view = view;
    update();
}

void ChartWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    ChartRenderer::paint(painter, rect(), m_data, m_view);
}
