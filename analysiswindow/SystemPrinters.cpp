/*
 * Lists the system's printers and prints the report or a chart on the one named. Both print calls
 * look the printer up by name when the job starts, so one removed since the list was read ends in
 * a failed Outcome, not in a job.
 */
#include "analysiswindow/SystemPrinters.h"

#include "analysis/AnalysisTexts.h"
#include "chart/ChartExport.h"

#include <QPrinter>
#include <QPrinterInfo>

QStringList SystemPrinters::names() const
{
    return QPrinterInfo::availablePrinterNames();
}

QString SystemPrinters::defaultName() const
{
    return QPrinterInfo::defaultPrinterName();
}

Outcome SystemPrinters::print(const QString& printer, const ReportPrinter::Data& data,
                              AnalysisProgress& progress)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
    if (info.isNull())
        return Outcome::failed(AnalysisTexts::commandError(QStringLiteral("Der Drucker '") + printer +
                                                           QStringLiteral("' ist nicht verfügbar")));
    QPrinter device(info, QPrinter::HighResolution);
    device.setDocName(QStringLiteral("Kalotrix Logdatei"));
    // Keeps the origin at the margins, not at the paper's edge.
    device.setFullPage(false);
    return ReportPrinter::print(device, data, progress);
}

Outcome SystemPrinters::printChart(const QString& printer, const ChartData& data, ChartView view)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
    if (info.isNull())
        return Outcome::failed(AnalysisTexts::commandError(QStringLiteral("Der Drucker '") + printer +
                                                           QStringLiteral("' ist nicht verfügbar")));
    QPrinter device(info, QPrinter::HighResolution);
    device.setDocName(QStringLiteral("Kalotrix Diagramm"));
    // Set before printPage starts painting, so that the page is laid out in landscape from the
    // beginning.
    device.setPageOrientation(QPageLayout::Landscape);
    return ChartExport::printPage(device, data, view);
}
