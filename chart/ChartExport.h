#pragma once

#include "analysis/ChartData.h"
#include "analysis/Outcome.h"
#include "chart/ChartView.h"

#include <QImage>
#include <QSize>

class QIODevice;
class QPagedPaintDevice;

// The chart as a picture file or a printed page, drawn by ChartRenderer.
class ChartExport
{
public:
    static constexpr QSize DefaultSize{900, 540};

    enum class Format
    {
        Png,
        Svg
    };

    static QImage image(const ChartData& data, ChartView view, const QSize& size = DefaultSize);
    static Outcome write(QIODevice& out, Format format, const ChartData& data, ChartView view,
                         const QSize& size = DefaultSize);
    // The chart on the current page of `device`, in its printable area, no
    // higher than 3/4 of its width.
    static Outcome printPage(QPagedPaintDevice& device, const ChartData& data, ChartView view);
    // Draws on the current page of a painter that is already active on a paged device.
    static void drawOnPage(QPainter& painter, const QPagedPaintDevice& device, const ChartData& data,
                           ChartView view);
    // The format from a file name's suffix (.png, .svg, any case); false for another.
    static bool formatOf(const QString& path, Format* format);
};
