/*
 * Prints reports to PDF and reads them back with the poppler tools, as text through pdftotext and
 * as pixels through pdftoppm. data() builds a report for a number of days and writePdf() prints
 * it; printed() and gridHeights() each do this in a scratch folder and return one entry per page.
 * On these rest the tests of page breaks, of the statistics block, of the grid's height and of the
 * chart's page. ReportLinesTest calls the text and page count functions directly and needs no PDF.
 */
#include "report/ReportPrinter.h"

#include "analysis/AnalysisTestSupport.h"
#include "chart/ChartFixture.h"
#include "support/Requirement.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Consecutive days from Thursday, 1 January 2026. The last time follows the index modulo ten: day
// 0 gets 00:30, day 9 gets 09:30 and day 10 gets 00:30 again, so a row can be told by its text.
ReportPrinter::Data data(int days)
{
    ReportPrinter::Data d;
    QDate date(2026, 1, 1);
    for (int i = 0; i < days; ++i, date = date.addDays(1)) {
        const auto day =
            DayRecord::parse(date, u"08:00", u"16:30",
                             QStringLiteral("%1:30").arg(i % 10, 2, 10, QLatin1Char('0')), i % 2 == 1, 500);
        d.SelectedDays.append(DayLine::entry(*day));
    }
    // Fixed texts, not worked out from the days, so "2 Tage" is expected even in a report of
    // twelve days.
    d.statistics = QStringList({"2 Tage", "15 Stunden 43 Minuten", "30 Minuten", "1 Tage",
                                "7 Stunden 51 Minuten", "39 Stunden 17 Minuten"});
    d.computerName = "werkbank";
    // A month whose short and long names differ, Dez. and Dezember, shows which form was printed.
    // The seconds do not appear in the output.
    d.now = QDateTime(QDate(2026, 12, 14), QTime(9, 5, 33));
    return d;
}

// A4 with margins of 5 mm at the sides, as kalotrix-log prints.
void writePdf(const ReportPrinter::Data& d, const QString& path)
{
    // The writer is local, so the file is finished and closed on return and the tools can read it.
    QPdfWriter pdf(path);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(5, 10, 5, 10),
                                  QPageLayout::Millimeter));
    const Outcome o = ReportPrinter::print(pdf, d);
    EXPECT_TRUE(o.isDone()) << o.message.toStdString();
}

// The report as pdftotext reads it, one string per page.
QStringList printed(const ReportPrinter::Data& d)
{
    TempDir dir;
    const QString pdfPath = dir.file("report.pdf");
    writePdf(d, pdfPath);
    QProcess p;
    // With -layout, text printed side by side stays on one line, which the tests need to find the
    // statistics beside a day's row. The dash sends the text to standard output.
    p.start("pdftotext", {"-layout", pdfPath, "-"});
    EXPECT_TRUE(p.waitForFinished(10000));
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    // pdftotext ends each page with a form feed, so two pages split into three parts, the last one
    // empty.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The height of the grid on each page in pixels, from the left grid line.
QList<int> gridHeights(const ReportPrinter::Data& d)
{
    TempDir dir;
    const QString pdfPath = dir.file("report.pdf");
    writePdf(d, pdfPath);
    QProcess p;
    // 10 pixels a millimetre, only the strip of the left grid line at 5 mm.
    p.start("pdftoppm", {"-png", "-r", "254", "-gray", "-x", "0", "-y", "0", "-W", "100", "-H", "2970",
                         pdfPath, dir.file("page")});
    EXPECT_TRUE(p.waitForFinished(20000));
    QList<int> heights;
    for (int page = 1;; ++page) {
        // pdftoppm pads page numbers to the width of the highest one: page-1.png in a short
        // report, page-01.png from ten pages on. Both names are tried, and the first number
        // without a file ends the loop.
        QImage image(dir.file(QStringLiteral("page-%1.png").arg(page)));
        if (image.isNull())
            image = QImage(dir.file(QStringLiteral("page-%1.png").arg(page, 2, 10, QLatin1Char('0'))));
        if (image.isNull())
            break;
        int top = -1;
        int bottom = -1;
        for (int y = 0; y < image.height(); ++y) {
            // 4.5 to 5.5 mm at this resolution, which leaves room for rounding and the line's
            // thickness.
            for (int x = 45; x <= 55; ++x) { // the line at 5 mm
                // The threshold accepts a line softened to grey. `top` keeps the first dark row
                // and `bottom` moves on to the last, so gaps between them do not matter; a page
                // with no dark pixel gives a height of 0.
                if (qGray(image.pixel(x, y)) < 160) {
                    top = top < 0 ? y : top;
                    bottom = y;
                }
            }
        }
        heights.append(bottom - top);
    }
    return heights;
}

// The page's lines that hold `text`.
QStringList linesWith(const QString& page, const QString& text)
{
    // A case-sensitive search for part of a line. Blanks in `text` count: "Datum " finds the
    // column titles but not the label "Datum:".
    return page.split(u'\n').filter(text);
}

class ReportPrinterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Runs before each test of the fixture, the parameterized ones included.
        KALOTRIX_REQUIRE(!QStandardPaths::findExecutable("pdftotext").isEmpty(), "pdftotext (poppler-utils)");
    }
};

struct PagesCase
{
    int days;
    QStringList pageNumbers;
    // Parallel to pageNumbers, one entry per page: 81 days give "1/2" and "2/2" with 80 rows and 1
    // row.
    QList<int> rowsPerPage;
};

class ReportPagesTest : public ReportPrinterTest, public ::testing::WithParamInterface<PagesCase>
{
};

} // namespace

TEST_P(ReportPagesTest, BreaksPagesAfterEightyRows)
{
    const PagesCase& c = GetParam();
    const QStringList pages = printed(data(c.days));
    // Stops here on a wrong page count, as the loop indexes the expected lists by page.
    ASSERT_EQ(pages.size(), c.pageNumbers.size());
    for (int p = 0; p < pages.size(); ++p) {
        EXPECT_EQ(linesWith(pages[p], "Kalotrix Logdatei - Seite").size(), 1);
        EXPECT_TRUE(pages[p].contains("Kalotrix Logdatei - Seite " + c.pageNumbers[p]));
        // Each day's row holds " Uhr " once or more but is a single line, so counting lines counts
        // days.
        EXPECT_EQ(linesWith(pages[p], " Uhr ").size(), c.rowsPerPage[p]) << "page " << p + 1;
        EXPECT_EQ(linesWith(pages[p], "Datum ").size(), 1) << "column titles on every page";
    }
}

// The edges of the break: 80 and 160 rows fill their pages exactly and must not add an empty one,
// while 81 is the first to need a second page.
INSTANTIATE_TEST_SUITE_P(Days, ReportPagesTest,
                         ::testing::Values(PagesCase{80, {"1/1"}, {80}},
                                           PagesCase{81, {"1/2", "2/2"}, {80, 1}},
                                           PagesCase{160, {"1/2", "2/2"}, {80, 80}}));

// Twelve rows are two more than the block has lines, so the last two must stand alone.
TEST_F(ReportPrinterTest, StatisticsStandBesideTheFirstTenRows)
{
    const QStringList pages = printed(data(12));
    ASSERT_EQ(pages.size(), 1);
    const QStringList rows = linesWith(pages[0], " Uhr ");
    ASSERT_EQ(rows.size(), 12);
    const QStringList block = {"Auswertung (Reguläre Berechnung)",
                               "Username:            werkbank",
                               "Datum:               14. Dez. 2026 (09:05)",
                               QString(44, u'-'),
                               "Zeitraum:           2 Tage",
                               "Arbeitszeit:        15 Stunden 43 Minuten",
                               "Pause/Tag:           30 Minuten",
                               "*Tage ohne Pause:    1 Tage",
                               "Durchschnitt/Tag:    7 Stunden 51 Minuten",
                               "Durchschnitt/Woche:  39 Stunden 17 Minuten"};
    // pdftotext keeps the order of the words, not the number of blanks between them.
    for (int k = 0; k < 10; ++k)
        EXPECT_TRUE(rows[k].simplified().contains(block[k].simplified())) << rows[k].toStdString();
    EXPECT_TRUE(rows[0].trimmed().startsWith("Do, 01.01.26"));
    // Index 10 is the day whose last time wraps round to 00:30. Any statistics text beside it
    // would come after "Std." and break the match.
    EXPECT_TRUE(rows[10].trimmed().endsWith("00:30 Std.")) << "nothing beside the eleventh row";
}

TEST_F(ReportPrinterTest, FewDaysPutTheBlockBelowWithTheLongMonth)
{
    // With two rows, the first two of the ten lines stand beside them and the other eight follow
    // below. Two days also bring the full month name, where three or more give "Dez.".
    ReportPrinter::Data d = data(2);
    d.alternativeMethod = true;
    const QStringList pages = printed(d);
    ASSERT_EQ(pages.size(), 1);
    const QStringList rows = linesWith(pages[0], " Uhr ");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[0].contains("Auswertung (Alternative Berechnung)"));
    EXPECT_TRUE(rows[1].simplified().contains("Username: werkbank"));
    const QStringList below = linesWith(pages[0], "Datum:");
    ASSERT_EQ(below.size(), 1);
    EXPECT_EQ(below[0].simplified(), "Datum: 14. Dezember 2026 (09:05)");
    // The last statistics line is also the last text on the page, so nothing is printed after the
    // block.
    EXPECT_TRUE(pages[0].simplified().endsWith("Durchschnitt/Woche: 39 Stunden 17 Minuten"));
}

TEST_F(ReportPrinterTest, GridHeightInTextLines)
{
    // 12 lines for up to 8 days, the rows plus two, 82 for a full page.
    const double one = gridHeights(data(1)).value(0);
    // This height is the divisor below; 0 would mean that no grid line was found.
    ASSERT_GT(one, 0);
    // Takes the one-day grid as 12 lines and scales by it: if that were 600 pixels, 550 pixels
    // would be 11 lines.
    auto lines = [one](int pixels) { return 12 * pixels / one; };
    EXPECT_NEAR(lines(gridHeights(data(8)).value(0)), 12, 0.1);
    // Nine days need 9 + 2 = 11 lines, one less than the fixed 12 of a shorter report, so the grid
    // shrinks here.
    EXPECT_NEAR(lines(gridHeights(data(9)).value(0)), 11, 0.1);
    const QList<int> two = gridHeights(data(81));
    ASSERT_EQ(two.size(), 2);
    // The tolerance is wider because a pixel's error in the unit grows about sevenfold over 82
    // lines.
    EXPECT_NEAR(lines(two[0]), 82, 0.2);
    // One row plus two: the fixed height of 12 lines does not apply to a following page.
    EXPECT_NEAR(lines(two[1]), 3, 0.1);
}

TEST(ReportLinesTest, MonthFormsAndLabelWidths)
{
    ReportPrinter::Data d = data(3);
    const QStringList lines = ReportPrinter::statisticsLines(d);
    // Heading, user, date and rule, then the six statistics, so index 4 is the first of data()'s
    // texts.
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines[2], "Datum:               14. Dez. 2026 (09:05)");
    EXPECT_EQ(lines[4], "Zeitraum:           2 Tage");
    EXPECT_EQ(lines[6], "Pause/Tag:           30 Minuten");
    // Going from three days to two switches to the full month name; the new date also shows that
    // the day is padded to two digits.
    d.SelectedDays.removeLast();
    d.now = QDateTime(QDate(2026, 3, 2), QTime(17, 4));
    EXPECT_EQ(ReportPrinter::statisticsLines(d)[2], "Datum:               02. März 2026 (17:04)");
    EXPECT_EQ(ReportPrinter::pageCount(80), 1);
    EXPECT_EQ(ReportPrinter::pageCount(81), 2);
    EXPECT_EQ(ReportPrinter::pageCount(160), 2);
}

// The chart's page comes after the table, whose pages stay exactly as without it.
TEST_F(ReportPrinterTest, ChartPageFollowsTheUnchangedTable)
{
    KALOTRIX_REQUIRE(!QStandardPaths::findExecutable("pdftoppm").isEmpty(), "pdftoppm (poppler-utils)");
    ChartData::Rules rules;
    rules.plan = WeekPlan(QStringLiteral("0800"));
    // 81 days make the table two pages long, so the chart must come third. Its weeks come from a
    // separate table, not from the days printed.
    ReportPrinter::Data withChart = data(81);
    withChart.chart =
        ChartData::compute(analysis_test::table(chart_test::threeWeeks()), QDate(2026, 12, 14), rules);
    const QStringList pages = printed(withChart);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(pages[2].contains("Stunden je Woche"));
    EXPECT_TRUE(pages[2].contains("KW 46"));

    TempDir dir;
    // The name is also the prefix of the images, so both reports can share the folder without
    // mixing. Sorting by name gives page order.
    auto render = [&dir](const ReportPrinter::Data& d, const QString& name) {
        writePdf(d, dir.file(name + ".pdf"));
        QProcess p;
        p.start("pdftoppm", {"-png", "-r", "40", dir.file(name + ".pdf"), dir.file(name)});
        EXPECT_TRUE(p.waitForFinished(20000));
        QList<QImage> images;
        for (const QString& file : QDir(dir.path()).entryList({name + "-*.png"}, QDir::Files, QDir::Name))
            images.append(QImage(dir.file(file)));
        return images;
    };
    const QList<QImage> plain = render(data(81), "plain");
    const QList<QImage> charted = render(withChart, "chart");
    ASSERT_EQ(plain.size(), 2);
    ASSERT_EQ(charted.size(), 3);
    // Compares every pixel, the page header included, so the chart's page must not change the
    // total in "1/2" either.
    EXPECT_EQ(charted[0], plain[0]);
    EXPECT_EQ(charted[1], plain[1]);
}
