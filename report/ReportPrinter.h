#pragma once

#include "analysis/AnalysisProgress.h"
#include "analysis/ChartData.h"
#include "analysis/DayEntry.h"
#include "analysis/Outcome.h"

#include <optional>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;

// The printed report: the selected days as a table of at most 80 rows a page,
// with the statistics beside the first ten rows of the first page. Measures in
// millimetres from the top left corner of the printable area, "Courier New" 8 pt.
// On request a last page holds the hours-per-week chart.
class ReportPrinter
{
public:
    static constexpr int RowsPerPage = 80;

    struct Data
    {
        QList<DayEntry> SelectedDays;
        bool alternativeMethod = false;
        QStringList statistics; // the six value labels' texts, in panel order
        QString computerName;
        QDateTime now;
        // The hours per week on a page of its own after the table; none by default.
        std::optional<ChartData> chart;
    };

    static int pageCount(int days) { return (days + RowsPerPage - 1) / RowsPerPage; }
    // The ten lines of the statistics block; the date in the long month form
    // when it stands below the table (fewer than three days).
    static QStringList statisticsLines(const Data& data);

    static Outcome print(QPagedPaintDevice& device, const Data& data,
                         AnalysisProgress& progress = AnalysisProgress::none());
};
