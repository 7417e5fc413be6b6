#pragma once

#include "analysis/ChartData.h"
#include "chart/ChartView.h"

#include <QWidget>

// Shows one chart of the checked days at the widget's size.
class ChartWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ChartWidget(QWidget* parent = nullptr);

    void setData(const ChartData& data);
    void setView(ChartView view);
    const ChartData& data() const { return m_data; }
    ChartView view() const { return m_view; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ChartData m_data;
    ChartView m_view = ChartView::WeekHours;
};
