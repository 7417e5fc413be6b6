/*
 * Opens the chart window from the analysis window's menu and checks what it draws, saves and
 * prints. The chart takes its days from the analysis: the log is read there, the checked lines
 * decide which weeks appear, and printing uses the printer chosen there. Both windows come from
 * the fixture's services, so dialogs and print jobs end up in the fakes.
 */
#include "analysiswindow/FrmDiagramm.h"

#include "analysiswindow/ChartWidget.h"
#include "AnalysisWindowFixture.h"
#include "chart/ChartFixture.h"
#include "support/FakeClock.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QXmlStreamReader>

namespace {

// Reads the weeks from the widget's data, not from the picture, in the order in which they are
// drawn.
QList<int> isoWeeks(const FrmDiagramm& w)
{
    QList<int> out;
    for (const ChartData::Week& week : w.chart()->data().weeks)
        out.append(week.isoWeek);
    return out;
}

QStringList views(const FrmDiagramm& w)
{
    QStringList out;
    for (int i = 0; i < w.viewBox()->count(); ++i)
        out.append(w.viewBox()->itemText(i));
    return out;
}

} // namespace

class FrmDiagrammTest : public AnalysisWindowFixture
{
protected:
    // Settings, log and path must be in place before a window is opened. With a break of 0, net
    // time equals logged time.
    FrmDiagrammTest()
    {
        settings.Save("WorkingTime", "0800");
        settings.Save("Pause", "0");
        TempDir::write(dir.file("kalotrix.2026"), chart_test::threeWeeksLog());
        state.AnalysisLogFile = dir.file("kalotrix.2026");
    }
    // Runs before the base class destroys the services the windows refer to. Deleting a QPointer
    // that is already null does nothing.
    ~FrmDiagrammTest() override
    {
        delete analysis.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Overwrites the pointer to an earlier analysis, so a test has to close that one first.
    FrmDiagramm* openChart()
    {
        analysis = FrmStatistik::open(services(), nullptr);
        analysis->menuAction("MnuDiagramm")->trigger();
        return analysis->chartWindow();
    }

    QPointer<FrmStatistik> analysis;
};

TEST_F(FrmDiagrammTest, OpensOnTheCheckedDaysAndFollowsTheSelection)
{
    QPointer<FrmDiagramm> chart = openChart();
    ASSERT_TRUE(chart);
    EXPECT_TRUE(chart->isVisible());
    EXPECT_EQ(chart->windowTitle(), "Kalotrix Diagramm");
    EXPECT_EQ(views(*chart), QStringList({"Stunden je Woche", "Beginn und Ende"}))
        << "no balance while it is off";
    EXPECT_EQ(isoWeeks(*chart), QList<int>({45, 46, 47}));
    EXPECT_EQ(chart->chart()->data().weeks[1].netMinutes, 35 * 60);

    // Unchecking the middle week's days takes it out of the chart at once.
    for (int row = 5; row < 10; ++row)
        analysis->listStatistik()->item(row)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(isoWeeks(*chart), QList<int>({45, 47}));

    // A second "Diagramm..." brings the same window forward.
    analysis->menuAction("MnuDiagramm")->trigger();
    EXPECT_EQ(analysis->chartWindow(), chart.data());
    analysis->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(chart) << "the chart closes with the analysis";

    // With the balance kept it is offered as a third view.
    settings.Save("FlexTime", "1");
    chart = openChart();
    ASSERT_TRUE(chart);
    EXPECT_EQ(views(*chart).value(2), "Gleitzeitkonto");
    chart->setView(ChartView::Balance);
    EXPECT_EQ(chart->chart()->view(), ChartView::Balance);
    // Writes a picture only on request; an ordinary run skips it.
    if (qEnvironmentVariableIsSet("KALOTRIX_SCREENSHOTS")) {
        chart->setView(ChartView::WeekHours);
        chart->resize(760, 500);
        chart->grab().save(qEnvironmentVariable("KALOTRIX_SCREENSHOTS") + "/chart.png");
    }
}

TEST_F(FrmDiagrammTest, SavesPicturesAndPrints)
{
    FrmDiagramm* chart = openChart();
    ASSERT_TRUE(chart);
    // Taken in order, so the PNG button has to be clicked before the SVG button.
    dialogs.saveAnswers = {{dir.file("wochen.png"), 0}, {dir.file("wochen.svg"), 0}};
    chart->cmdPng()->click();
    chart->cmdSvg()->click();
    ASSERT_EQ(dialogs.saved.size(), 2);
    EXPECT_EQ(dialogs.saved[0].filters, QStringList({"PNG-Bilder (*.png)"}));
    EXPECT_EQ(QImage(dir.file("wochen.png")).size(), chart->chart()->size());
    QXmlStreamReader xml(TempDir::read(dir.file("wochen.svg")));
    // The reader also reports its end after an error, so a broken file ends the loop and shows in
    // hasError.
    while (!xml.atEnd())
        xml.readNext();
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_TRUE(dialogs.boxes.isEmpty()) << dialogs.texts().join('|').toStdString();

    // On the analysis window's printer, in the view shown.
    chart->setView(ChartView::StartEnd);
    chart->cmdPrint()->click();
    EXPECT_EQ(printers.chartPrintedOn, QStringList({"Labor"}));
    EXPECT_EQ(printers.lastChartView, ChartView::StartEnd);
    // Three weeks of five checked days.
    EXPECT_EQ(printers.lastChart.days.size(), 15);
}

TEST_F(FrmDiagrammTest, DiagrammDruckenPutsTheWeeksIntoTheReport)
{
    FrmDiagramm* chart = openChart();
    ASSERT_TRUE(chart);
    // The question before printing is answered Yes, as the script is empty.
    analysis->CmdPrintClick();
    ASSERT_EQ(printers.printedOn.size(), 1);
    EXPECT_FALSE(printers.lastJob.chart.has_value()) << "the report as it always was";

    // Set in the chart window, which is then destroyed, so the value has to be kept elsewhere for
    // the next print and for a reopened chart.
    chart->checkDrucken()->setChecked(true);
    chart->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    analysis->CmdPrintClick();
    ASSERT_TRUE(printers.lastJob.chart.has_value()) << "the option outlives the chart window";
    EXPECT_EQ(printers.lastJob.chart->weeks.size(), 3);
    analysis->menuAction("MnuDiagramm")->trigger();
    ASSERT_TRUE(analysis->chartWindow());
    EXPECT_TRUE(analysis->chartWindow()->checkDrucken()->isChecked());
}
