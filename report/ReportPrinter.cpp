/*
 * Prints the selected days as a table over as many pages as needed, with a ten-line statistics
 * block to its right on the first page and an optional chart page at the end. print walks the days
 * once, drawing through Page, which converts millimetres to device units; PreparePrint draws the
 * empty frame of a page before its rows are filled in. An abort by the progress object or a failed
 * page change ends the painter and leaves early with the matching Outcome.
 */
#include "report/ReportPrinter.h"

#include "analysis/AnalysisTexts.h"
#include "chart/ChartExport.h"
#include "core/GermanCalendar.h"

#include <array>
#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

namespace {

const std::array<const char*, 12> kShortMonths = {"Jan", "Feb", "Mrz", "Apr", "Mai", "Jun",
                                                  "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};

// Vertical lines of the table; the last is its right edge, and the statistics start 5 mm beyond
// it.
constexpr std::array<double, 5> kGrid = {0, 30, 60, 90, 120};
constexpr double kStatsX = 125;

// Draws in millimetres on the device; y is the top of a text line.
class Page
{
public:
    // The painter must already be active on the device, since font and pen are set on it here. The
    // metrics are taken for the device so that ascent and line height fit its resolution.
    Page(QPainter& painter, const QPagedPaintDevice& device) : m_painter(painter)
    {
        m_perMmX = device.logicalDpiX() / 25.4;
        m_perMmY = device.logicalDpiY() / 25.4;
        m_font = QFont(QStringLiteral("Courier New"));
        m_font.setStyleHint(QFont::TypeWriter);
        m_font.setPointSizeF(8);
        m_painter.setFont(m_font);
        const QFontMetricsF metrics(m_font, &device);
        m_ascent = metrics.ascent();
        m_lineHeight = metrics.height() / m_perMmY; // one text line, ascent and descent
        QPen pen(Qt::black);
        pen.setWidthF(0.1 * m_perMmX);
        m_painter.setPen(pen);
    }

    double lineHeight() const { return m_lineHeight; }

    void line(double x1, double y1, double x2, double y2)
    {
        m_painter.drawLine(QPointF(x1 * m_perMmX, y1 * m_perMmY), QPointF(x2 * m_perMmX, y2 * m_perMmY));
    }
    void text(double x, double y, const QString& s, bool bold = false, bool underline = false)
    {
        // Starts from the plain font on each call, so bold and underline do not leak into the next
        // text.
        QFont f = m_font;
        f.setBold(bold);
        f.setUnderline(underline);
        m_painter.setFont(f);
        m_painter.drawText(QPointF(x * m_perMmX, y * m_perMmY + m_ascent), s);
    }

private:
    QPainter& m_painter;
    QFont m_font;
    double m_perMmX = 1;
    double m_perMmY = 1;
    double m_ascent = 0;
    double m_lineHeight = 3.5;
};

// The frame of page `page`: grid, column titles and page number.
void PreparePrint(Page& page, int pageNumber, int days)
{
    const double th = page.lineHeight();
    const int rows = ReportPrinter::RowsPerPage;
    // The frame is two text lines higher than the rows on the page need. With 200 days, pages 1
    // and 2 are full and get 82 lines, and page 3 gets 200 - 160 + 2 = 42.
    double height = 0;
    if (pageNumber * rows <= days)
        height = 82 * th;
    else if (days <= 8)
        height = 12 * th; // room for the statistics block
    else
        height = (days - (pageNumber - 1) * rows + 2) * th;
    for (double x : kGrid)
        page.line(x, 0, x, height);
    for (double y : {0.0, th + 2, height})
        page.line(0, y, kGrid.back(), y);
    page.text(5, 1, QStringLiteral("Datum"), true);
    page.text(35, 1, QStringLiteral("Arbeitsbeginn"), true);
    page.text(65, 1, QStringLiteral("Arbeitsende"), true);
    page.text(95, 1, QStringLiteral("Arbeitszeit"), true);
    // The total counts the table pages; the chart page is not included and gets no number.
    page.text(
        kStatsX, 1,
        QStringLiteral("Kalotrix Logdatei - Seite %1/%2").arg(pageNumber).arg(ReportPrinter::pageCount(days)),
        true);
}

} // namespace

QStringList ReportPrinter::statisticsLines(const Data& data)
{
    const QDate date = data.now.date();
    const QString day = QStringLiteral("%1. ").arg(date.day(), 2, 10, QLatin1Char('0'));
    // From three days on the month is shortened, as in "05. Dez. 2026", because the line then
    // stands beside the table.
    const QString dateText =
        data.SelectedDays.size() < 3
            ? day + GermanCalendar::monthName(date.month()) + u' ' + QString::number(date.year())
            : day + QLatin1String(kShortMonths[date.month() - 1]) + QStringLiteral(". ") +
                  QString::number(date.year());
    const QString time = GermanCalendar::formatHourMinute(data.now.time().hour(), data.now.time().minute());
    // A value missing from the list becomes empty text, so the block keeps its ten lines. print
    // indexes them from 0 to 9 without a check.
    auto value = [&data](int i) { return i < data.statistics.size() ? data.statistics.at(i) : QString(); };
    return {
        data.alternativeMethod ? QStringLiteral("Auswertung (Alternative Berechnung)")
                               : QStringLiteral("Auswertung (Reguläre Berechnung)"),
        QStringLiteral("Username:").leftJustified(21) + data.computerName,
        QStringLiteral("Datum:").leftJustified(21) + dateText + QStringLiteral(" (") + time + u')',
        QString(44, u'-'),
        QStringLiteral("Zeitraum:").leftJustified(20) + value(0),
        QStringLiteral("Arbeitszeit:").leftJustified(20) + value(1),
        QStringLiteral("Pause/Tag:").leftJustified(21) + value(2),
        QStringLiteral("*Tage ohne Pause:").leftJustified(21) + value(3),
        QStringLiteral("Durchschnitt/Tag:").leftJustified(21) + value(4),
        QStringLiteral("Durchschnitt/Woche:").leftJustified(21) + value(5),
    };
}

Outcome ReportPrinter::print(QPagedPaintDevice& device, const Data& data, AnalysisProgress& progress)
{
    const QString failed = QStringLiteral("Der Bericht konnte nicht gedruckt werden");
    QPainter painter;
    if (!painter.begin(&device))
        return Outcome::failed(AnalysisTexts::commandError(failed));
    Page page(painter, device);
    const QStringList stats = statisticsLines(data);
    const int days = int(data.SelectedDays.size());
    const double th = page.lineHeight();
    const double firstRow = th + 3;

    int pageNumber = 1;
    PreparePrint(page, pageNumber, days);
    int row = 0;
    double y = firstRow;
    progress.begin({}, days);
    for (int i = 0; i < days; ++i) {
        // Asked before each day is drawn, so an abort takes effect at the next row and leaves out
        // the chart too.
        if (progress.aborted()) {
            painter.end();
            return Outcome::aborted();
        }
        const DayEntry& day = data.SelectedDays.at(i);
        ++row;
        page.text(5, y, day.DateText);
        page.text(35, y, day.Begin + QStringLiteral(" Uhr"));
        page.text(65, y, day.End + QStringLiteral(" Uhr"));
        page.text(95, y, day.WorkText);
        // The statistics share the row's y, one line per day; the first is their heading and is
        // underlined.
        if (pageNumber == 1 && i <= 9)
            page.text(kStatsX, y, stats.at(i), false, i == 0);
        y += th;
        // A new page starts only if days are left for it: 80 days stay on one page without an
        // empty second one, while with 81 the change comes after row 80.
        if (days > pageNumber * RowsPerPage && row == RowsPerPage) {
            if (!device.newPage()) {
                painter.end();
                return Outcome::failed(AnalysisTexts::commandError(failed));
            }
            ++pageNumber;
            PreparePrint(page, pageNumber, days);
            row = 0;
            y = firstRow;
        }
        progress.setValue(i + 1);
    }
    if (pageNumber == 1) {
        for (int k = days; k < 10; ++k) {
            page.text(kStatsX, y, stats.at(k), false, k == 0);
            y += th;
        }
    }
    if (data.chart) {
        if (!device.newPage()) {
            painter.end();
            return Outcome::failed(AnalysisTexts::commandError(failed));
        }
        ChartExport::drawOnPage(painter, device, *data.chart, ChartView::WeekHours);
    }
    progress.setValue(0);
    // Output may still fail when the painter finishes, so success is reported only after end() has
    // returned true.
    if (!painter.end())
        return Outcome::failed(AnalysisTexts::commandError(failed));
    return Outcome::done();
}
