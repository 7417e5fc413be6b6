#pragma once

#include "analysis/AnalysisProgress.h"
#include "analysis/ChartData.h"
#include "analysis/Outcome.h"
#include "chart/ChartView.h"
#include "report/ReportPrinter.h"

#include <QString>
#include <QStringList>

// The installed printers and printing the report or a chart on one of them.
class ReportPrinters
{
public:
    virtual ~ReportPrinters() = default;

    // The printers' names in the system's order.
    virtual QStringList names() const = 0;
    // Empty when there is no default printer.
    virtual QString defaultName() const = 0;
    virtual Outcome print(const QString& printer, const ReportPrinter::Data& data,
                          AnalysisProgress& progress) = 0;
    virtual Outcome printChart(const QString& printer, const ChartData& data, ChartView view) = 0;
};
