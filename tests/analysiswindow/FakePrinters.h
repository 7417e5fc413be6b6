/*
 * Lets tests choose which printers exist and how a job ends, and keeps the data of the last report
 * and the last chart.
 */
#pragma once

#include "analysiswindow/ReportPrinters.h"

// Printers by name; a print job is recorded instead of printed.
class FakePrinters : public ReportPrinters
{
public:
    QStringList names() const override { return installed; }
    QString defaultName() const override { return defaultPrinter; }
    // The job is recorded even when result is a failure, and as a copy, so it can be examined
    // after the call.
    Outcome print(const QString& printer, const ReportPrinter::Data& data, AnalysisProgress&) override
    {
        printedOn.append(printer);
        lastJob = data;
        return result;
    }
    Outcome printChart(const QString& printer, const ChartData& data, ChartView view) override
    {
        chartPrintedOn.append(printer);
        lastChart = data;
        lastChartView = view;
        return result;
    }

    QStringList installed;
    QString defaultPrinter;
    Outcome result;
    QStringList printedOn;
    ReportPrinter::Data lastJob;
    QStringList chartPrintedOn;
    ChartData lastChart;
    ChartView lastChartView = ChartView::WeekHours;
};
