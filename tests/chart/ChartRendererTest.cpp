#include "chart/ChartRenderer.h"

#include "chart/ChartExport.h"
#include "chart/ChartFixture.h"
#include "support/TempDir.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {

ChartData threeWeeksData(bool flexTime = false)
{
    ChartData::Rules rules;
    rules.plan = WeekPlan(QStringLiteral("0800"));
    rules.flexTime = flexTime;
    return ChartData::compute(analysis_test::table(chart_test::threeWeeks()), QDate(2026, 12, 14), rules);
}

// The top and bottom row of `colour` in column x inside the plot; {-1, -1} when it does not occur.
QPair<int, int> extentOf(const QImage& image, const QRectF& plot, int x, const QColor& colour)
{
    int top = -1;
    int bottom = -1;
    for (int y = int(plot.top()); y <= int(plot.bottom()) + 1 && y < image.height(); ++y) {
        if (image.pixelColor(x, y) == colour) {
            top = top < 0 ? y : top;
            bottom = y;
        }
    }
    return {top, bottom};
}

} // namespace

// The hours per week measured in the rendered picture: bar heights, their
// colours and the target line.
TEST(ChartRendererTest, WeekBarsInOrderToScaleWithTheTargetLine)
{
    const ChartData data = threeWeeksData();
    const QImage image = ChartExport::image(data, ChartView::WeekHours);
    ASSERT_EQ(image.size(), ChartExport::DefaultSize);
    QImage probe(ChartExport::DefaultSize, QImage::Format_RGB32);
    QPainter painter(&probe);
    const ChartRenderer::WeekLayout layout =
        ChartRenderer::weekLayout(data, QRectF(QPointF(0, 0), ChartExport::DefaultSize), painter);
    painter.end();
    ASSERT_EQ(layout.bars.size(), 3);

    // Left to right in date order, the 35-hour week in the colour of the weeks under the target.
    const QList<QColor> colours = {ChartRenderer::OverColour, ChartRenderer::UnderColour,
                                   ChartRenderer::OverColour};
    QList<double> heights;
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            EXPECT_GT(layout.bars[i].left(), layout.bars[i - 1].right());
        }
        const int x = int(layout.bars[i].center().x());
        EXPECT_EQ(image.pixelColor(x, int(layout.bars[i].center().y())), colours[i]) << "week " << i;
        const auto [top, bottom] = extentOf(image, layout.plot, x, colours[i]);
        ASSERT_GE(top, 0) << "week " << i;
        heights.append(bottom - top + 1);
    }
    // 40 : 35 : 45, within a pixel or two of the target line across the top of the first bar.
    EXPECT_NEAR(heights[1] / heights[0], 35.0 / 40.0, 0.01);
    EXPECT_NEAR(heights[2] / heights[0], 45.0 / 40.0, 0.01);

    // The target line, found in the gap between the first two bars, stands at 40 hours.
    const int gapX = int((layout.bars[0].right() + layout.bars[1].left()) / 2);
    const auto [lineTop, lineBottom] = extentOf(image, layout.plot, gapX, ChartRenderer::TargetColour);
    ASSERT_GE(lineTop, 0);
    const double lineY = (lineTop + qMin(lineBottom, lineTop + 2)) / 2.0 + 0.5;
    const double hoursAtLine = (layout.plot.bottom() - lineY) / layout.plot.height() * layout.hoursMax;
    EXPECT_NEAR(hoursAtLine, 40.0, 0.25);
    for (double y : layout.targetY)
        EXPECT_DOUBLE_EQ(y, layout.yOf(40));
}

// Every view draws into the plot; the balance only while it is kept.
TEST(ChartRendererTest, EveryViewDrawsItsSeries)
{
    struct Case
    {
        ChartView view;
        bool flexTime;
        QColor colour;
        bool drawn;
    };
    const QList<Case> cases = {{ChartView::StartEnd, false, ChartRenderer::BeginColour, true},
                               {ChartView::StartEnd, false, ChartRenderer::EndColour, true},
                               {ChartView::Balance, true, ChartRenderer::BalanceColour, true},
                               {ChartView::Balance, false, ChartRenderer::BalanceColour, false}};
    for (const Case& c : cases) {
        const QImage image = ChartExport::image(threeWeeksData(c.flexTime), c.view);
        bool found = false;
        for (int y = 0; y < image.height() && !found; ++y) {
            for (int x = 0; x < image.width() && !found; ++x)
                found = image.pixelColor(x, y) == c.colour;
        }
        EXPECT_EQ(found, c.drawn) << int(c.view) << " " << c.colour.name().toStdString();
    }
}

TEST(ChartExportTest, WritesPngAndSvg)
{
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    ASSERT_TRUE(ChartExport::write(png, ChartExport::Format::Png, threeWeeksData(), ChartView::WeekHours,
                                   QSize(640, 400))
                    .isDone());
    EXPECT_EQ(QImage::fromData(png.data(), "PNG").size(), QSize(640, 400));

    QBuffer svg;
    svg.open(QIODevice::WriteOnly);
    const Outcome written =
        ChartExport::write(svg, ChartExport::Format::Svg, threeWeeksData(), ChartView::StartEnd);
    ASSERT_TRUE(written.isDone()) << written.message.toStdString();
    QXmlStreamReader xml(svg.data());
    while (!xml.atEnd())
        xml.readNext();
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_TRUE(svg.data().contains("<title>Beginn und Ende</title>"));
}

TEST(ChartExportTest, DayLabelsNeverTouchAlsoAcrossAGap)
{
    // Two weeks in January and two in December: days far apart and days side by side.
    QList<analysis_test::Row> rows;
    for (const QDate& monday :
         {QDate(2026, 1, 5), QDate(2026, 1, 12), QDate(2026, 11, 30), QDate(2026, 12, 7)})
        for (int d = 0; d < 5; ++d)
            rows.append({monday.addDays(d), QStringLiteral("08:00")});
    ChartData::Rules rules;
    rules.plan = WeekPlan(QStringLiteral("0800"));
    const ChartData data = ChartData::compute(analysis_test::table(rows), QDate(2026, 12, 14), rules);
    for (const ChartView view : {ChartView::StartEnd}) {
        QBuffer svg;
        svg.open(QIODevice::WriteOnly);
        ASSERT_TRUE(ChartExport::write(svg, ChartExport::Format::Svg, data, view).isDone());
        QList<double> xs;
        double em = 0;
        QXmlStreamReader xml(svg.data());
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("text"))
                continue;
            const double x = xml.attributes().value("x").toDouble();
            const double size = xml.attributes().value("font-size").toDouble();
            if (QRegularExpression("^\\d\\d\\.\\d\\d\\.$").match(xml.readElementText()).hasMatch()) {
                xs.append(x);
                em = size;
            }
        }
        ASSERT_GE(xs.size(), 2);
        ASSERT_GT(em, 0);
        std::sort(xs.begin(), xs.end());
        // "08.12." is more than two ems wide at any font.
        for (int i = 1; i < xs.size(); ++i)
            EXPECT_GE(xs[i] - xs[i - 1], 2 * em) << int(view) << " label " << i;
    }
}
