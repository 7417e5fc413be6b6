#pragma once

#include "analysis/ChartData.h"
#include "analysis/Outcome.h"
#include "chart/ChartExport.h"
#include "chart/ChartView.h"

#include <functional>
#include <QString>
#include <QWidget>

class AnalysisDialogs;
class ChartWidget;
class QCheckBox;
class QComboBox;
class QPushButton;

// The charts of the analysis window's checked days: hours per week, start and
// end, and the flextime balance when it is kept. It follows the selection
// while it is open, saves PNG and SVG files and prints on the analysis
// window's printer.
class FrmDiagramm : public QWidget
{
    Q_OBJECT
public:
    struct Services
    {
        AnalysisDialogs& dialogs;
        QString dataDir; // where the save dialog starts
        // Prints the chart on the analysis window's printer; null: no printer.
        std::function<Outcome(const ChartData&, ChartView)> print;
    };

    FrmDiagramm(const Services& services, QWidget* owner);

    void setData(const ChartData& data);
    void setView(ChartView view);
    ChartView view() const;
    // The option that puts the hours per week on a page of the printed report.
    void setPrintWithReport(bool on);
    // No printer or nothing to print: printing off.
    void setPrintEnabled(bool on);

    void CmdSaveClick(ChartExport::Format format);
    void CmdPrintClick();

    // For the tests.
    ChartWidget* chart() const { return m_chart; }
    QComboBox* viewBox() const { return m_comboAnsicht; }
    QCheckBox* checkDrucken() const { return m_checkDrucken; }
    QPushButton* cmdPng() const { return m_cmdPng; }
    QPushButton* cmdSvg() const { return m_cmdSvg; }
    QPushButton* cmdPrint() const { return m_cmdPrint; }

signals:
    void printWithReportChanged(bool on);

private:
    void fillViews();
    void enableCommands();

    Services m_s;
    ChartWidget* m_chart;
    QComboBox* m_comboAnsicht;
    QCheckBox* m_checkDrucken;
    QPushButton* m_cmdPng;
    QPushButton* m_cmdSvg;
    QPushButton* m_cmdPrint;
    bool m_printEnabled = true;
};
