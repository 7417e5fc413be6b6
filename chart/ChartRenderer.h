#pragma once

#include "analysis/ChartData.h"
#include "chart/ChartView.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>

class QPainter;

// Draws the charts of the checked days with QPainter alone, on any device:
// the window, a PNG or SVG file, a printer page and the report's PDF all go
// through paint().
class ChartRenderer
{
public:
    static const QColor OverColour;  // a week at or over its target
    static const QColor UnderColour; // a week under its target
    static const QColor TargetColour;
    static const QColor BeginColour;
    static const QColor EndColour;
    static const QColor BalanceColour;

    // Where the hours-per-week chart puts its marks, in device coordinates.
    struct WeekLayout
    {
        QRectF plot;           // the area inside the axes
        double hoursMax = 0;   // the value at the top of the plot
        QList<QRectF> bars;    // one per week, left to right in date order
        QList<QColor> colours; // the bars' fill
        QList<double> targetY; // the target line's height over each bar
        double yOf(double hours) const { return plot.bottom() - hours / hoursMax * plot.height(); }
    };

    // "Stunden je Woche", "Beginn und Ende", "Gleitzeitkonto".
    static QString title(ChartView view);
    // `area` on the painter's device; the fonts follow the device's resolution.
    static WeekLayout weekLayout(const ChartData& data, const QRectF& area, const QPainter& painter);
    static void paint(QPainter& painter, const QRectF& area, const ChartData& data, ChartView view);
};
