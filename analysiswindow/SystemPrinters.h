/*
 * Puts Qt's printer classes behind the ReportPrinters interface: queries for the printers' names
 * and print commands that report a failure as an Outcome.
 */
#pragma once

#include "analysiswindow/ReportPrinters.h"

// The printers of the print system (CUPS).
class SystemPrinters : public ReportPrinters
{
public:
    QStringList names() const override;
    QString defaultName() const override;
    Outcome print(const QString& printer, const ReportPrinter::Data& data,
                  AnalysisProgress& progress) override;
    Outcome printChart(const QString& printer, const ChartData& data, ChartView view) override;
};
