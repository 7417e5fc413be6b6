#pragma once

#include "analysis/MonthSheet.h"
#include "analysis/Outcome.h"

class QIODevice;
class QPagedPaintDevice;

// The monthly sheet on one A4 page: the days' table, the totals and the lines
// for the employee's and the supervisor's signatures. "Courier New" 8 pt, in
// millimetres from the top left corner of the printable area.
class MonthSheetPrinter
{
public:
    static Outcome print(QPagedPaintDevice& device, const MonthSheet& sheet, const QString& name,
                         const QDateTime& now);
    // The sheet as a PDF file of one A4 page.
    static Outcome writePdf(QIODevice& device, const MonthSheet& sheet, const QDateTime& now);
};
