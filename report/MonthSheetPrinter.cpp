/*
 * Paints a month sheet from top to bottom with one QPainter: title, creation line, table, totals
 * and two signature lines. A running y in millimetres moves on after each block, and the text and
 * line helpers turn millimetres into device units. writePdf sets up an A4 PDF writer and passes it
 * to print, which reports a painter that cannot begin or end as a failed Outcome.
 */
#include "report/MonthSheetPrinter.h"

#include "analysis/AnalysisTexts.h"
#include "core/GermanCalendar.h"

#include <array>
#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace {

// Column starts in millimetres: Tag, Datum, Beginn, Ende, Pause, Ist, Soll, Saldo, Bemerkung.
constexpr std::array<double, 9> kColumns = {0, 8, 28, 41, 54, 67, 80, 93, 108};

} // namespace

Outcome MonthSheetPrinter::print(QPagedPaintDevice& device, const MonthSheet& sheet, const QString& name,
                                 const QDateTime& now)
{
    const Outcome failed = Outcome::failed(
        AnalysisTexts::commandError(QStringLiteral("Die Monatsübersicht konnte nicht gedruckt werden")));
    QPainter painter;
    if (!painter.begin(&device))
        return failed;
    // An inch has 25.4 mm, so 600 dpi gives about 23.6 device units per millimetre. Each axis has
    // its own factor as the resolutions may differ.
    const double perMmX = device.logicalDpiX() / 25.4;
    const double perMmY = device.logicalDpiY() / 25.4;
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(8);
    const QFontMetricsF metrics(font, &device);
    const double ascent = metrics.ascent();
    // Row pitch in millimetres: 0.6 mm more than the text height, of which 0.3 mm lie above the
    // text in the table rows.
    const double th = metrics.height() / perMmY + 0.6;
    QPen pen(Qt::black);
    pen.setWidthF(0.1 * perMmX);
    painter.setPen(pen);
    const double width = device.width() / perMmX;

    // y is the top of the text; drawText wants the baseline, hence the added ascent. The font is
    // copied so that bold does not carry over to the next call.
    const auto text = [&](double x, double y, const QString& s, bool bold = false) {
        QFont f = font;
        f.setBold(bold);
        painter.setFont(f);
        painter.drawText(QPointF(x * perMmX, y * perMmY + ascent), s);
    };
    const auto line = [&](double x1, double y1, double x2, double y2) {
        painter.drawLine(QPointF(x1 * perMmX, y1 * perMmY), QPointF(x2 * perMmX, y2 * perMmY));
    };

    double y = 0;
    QFont title = font;
    title.setPointSizeF(12);
    title.setBold(true);
    painter.setFont(title);
    painter.drawText(QPointF(0, QFontMetricsF(title, &device).ascent()),
                     QStringLiteral("Monatsübersicht ") + sheet.title());
    y += QFontMetricsF(title, &device).height() / perMmY + 1;
    text(0, y,
         (name.isEmpty() ? QString() : name + QStringLiteral(" - ")) + QStringLiteral("erstellt am ") +
             GermanCalendar::formatDate(now.date()) + u' ' +
             GermanCalendar::formatHourMinute(now.time().hour(), now.time().minute()));
    y += th * 1.5;

    static const std::array<const char*, 9> headers = {"Tag", "Datum", "Beginn", "Ende",     "Pause",
                                                       "Ist", "Soll",  "Saldo",  "Bemerkung"};
    for (std::size_t i = 0; i < headers.size(); ++i)
        text(kColumns[i] + 1, y, QString::fromUtf8(headers[i]), true);
    y += th;
    line(0, y, width, y);
    for (const MonthSheet::Row& row : sheet.rows) {
        // kColumns is indexed unchecked, so a row may have at most nine cells.
        const QStringList cells = row.cells(QStringLiteral(", "));
        for (int i = 0; i < cells.size(); ++i)
            text(kColumns[i] + 1, y + 0.3, cells.at(i));
        y += th;
        line(0, y, width, y);
    }
    y += th;
    for (const auto& total : sheet.totals()) {
        text(0, y, total.first + u':', true);
        text(60, y, total.second);
        y += th;
    }
    y += th * 4;
    const double half = width / 2;
    // Leaves 10 mm between the two lines: a width of 180 mm gives 0 to 85 and 95 to 180.
    for (double x : {0.0, half + 5}) {
        line(x, y, x + half - 5, y);
    }
    text(0, y + 1, QStringLiteral("Datum, Unterschrift Mitarbeiter"));
    text(half + 5, y + 1, QStringLiteral("Datum, Unterschrift Vorgesetzter"));
    if (!painter.end())
        return failed;
    return Outcome::done();
}

Outcome MonthSheetPrinter::writePdf(QIODevice& device, const MonthSheet& sheet, const QDateTime& now)
{
    QPdfWriter writer(&device);
    writer.setCreator(QStringLiteral("Kalotrix"));
    writer.setTitle(QStringLiteral("Kalotrix Monatsübersicht ") + sheet.title());
    // Has to be set before print, which takes the table width from the device: 210 mm less two
    // margins of 15 mm leave 180 mm.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
    return print(writer, sheet, {}, now);
}
