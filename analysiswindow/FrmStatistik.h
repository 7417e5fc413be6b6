#pragma once

#include "analysis/DayTable.h"
#include "analysis/Statistics.h"
#include "analysiswindow/AnalysisDialogs.h"
#include "analysiswindow/WindowProgress.h"
#include "report/ReportPrinter.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <QPointer>
#include <QString>
#include <QWidget>

class Clock;
class DaySelection;
class FrmDiagramm;
class FrmFehler;
class FrmProgress;
class QAction;
class QCheckBox;
class QDialog;
class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class ReportPrinters;
class SettingsStore;
class XProgBar;
struct LoadResult;
struct Outcome;
struct WorkdayState;

// The analysis of a log file: the day table with a check box per day, the
// statistics of the checked days, and the commands of its pop-up menu and
// buttons. One window at a time; it deletes itself when closed.
class FrmStatistik : public QWidget
{
    Q_OBJECT
public:
    struct Services
    {
        const Clock& clock;
        SettingsStore& settings;
        WorkdayState& state;
        std::uint8_t& AnalysisOpen;         // the program's record of this window
        QString dataDir;                    // where the file dialogs start
        AnalysisDialogs* dialogs = nullptr; // null: message boxes and file dialogs
        ReportPrinters* printers = nullptr; // null: the installed printers
    };

    static constexpr int MinimumWidth = 357;
    static constexpr int MinimumHeight = 350;

    FrmStatistik(const Services& services, QWidget* owner = nullptr);
    ~FrmStatistik() override;

    // Creates the window and loads `logFile` (or AnalysisLogFile when none is
    // named); an open one is brought forward instead and keeps its file. The
    // analysis window is the one that sets AnalysisLogFile.
    static FrmStatistik* open(const Services& services, QWidget* owner, const QString& logFile = {});

    // Shows the window and reads AnalysisLogFile.
    void Load();
    // Reads AnalysisLogFile into the table; every dead end closes the window
    // (deferred). True when the table was filled.
    bool LoadData();
    // The open dialog; true when a file was chosen and is now AnalysisLogFile.
    bool OpenFile();
    // The file and output commands and the table, on or off (printing stays off without a printer).
    void EnableButtons(bool on);
    // Computes the statistics of the checked days (the table's Click).
    void ListStatistikClick();
    // Closes the window once the running event has finished.
    void DeferredClose();
    // The pop-up menu of the table; false when the table is empty or busy.
    bool ShowPopUp(const QPoint& globalPos);

    // Commands of the buttons and the menu.
    void CmdOpenClick();
    void CmdPrintClick();
    void CmdSaveClick();
    void MnuPdfClick();
    // The absence calendar and the monthly sheet (FrmStatistikMonth.cpp).
    void MnuAbwesenheitenClick();
    void MnuMonatsuebersichtClick();
    void MnuEditClick();
    void MnuRefreshClick();
    void MnuPruefenClick();
    void MnuHilfeClick();
    // Opens the chart window of the checked days, or brings it forward.
    void MnuDiagrammClick();

    // For the tests.
    QListWidget* listStatistik() const { return m_listStatistik; }
    QListWidget* listTimeCount() const { return m_listTimeCount; }
    XProgBar* progressBar() const { return m_xProgBar1; }
    // LblATage, LblAZeit, LblPause, LblNoBreak, LblDTag, LblDWoche.
    QLabel* valueLabel(int index) const { return m_values.at(index); }
    QLabel* captionLabel(int index) const { return m_captions.at(index); }
    // The opt-in lines: 0 "Gleitzeit:", 1 "Tage über 10 Stunden:"; hidden while off.
    QLabel* extraCaptionLabel(int index) const { return m_extraCaptions.at(index); }
    QLabel* extraValueLabel(int index) const { return m_extraValues.at(index); }
    QCheckBox* checkAzFormat() const { return m_checkAzFormat; }
    QComboBox* printerBox() const { return m_combo1; }
    QPushButton* cmdPrint() const { return m_cmdPrint; }
    QPushButton* cmdOpen() const { return m_cmdOpen; }
    QPushButton* cmdSave() const { return m_cmdSave; }
    QMenu* popUpMenu() const { return m_mnuPopUp; }
    QAction* menuAction(const QString& name) const;
    FrmProgress* progressWindow() const;
    FrmFehler* faultyDaysWindow() const;
    FrmDiagramm* chartWindow() const;
    const DayTable& table() const { return m_table; }
    const Statistics& statistics() const { return m_stats; }
    bool busy() const { return m_busy; }
    bool alternativeMethod() const { return m_alternative; }

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Running;

    void buildLayout();
    void buildMenu();
    QAction* addAction(QMenu* menu, const QString& name, const QString& caption,
                       const std::function<void()>& command);
    void fillPrinters();
    void resetToInitialLayout();
    void reloadWith(const QString& path);
    // Asks `question` and shows the open dialog on Yes; true when a file was chosen.
    bool chooseAnotherFile(const QString& question, AnalysisDialogs::Icon icon);
    void showProgressWindow();
    void closeProgressWindow();
    void applyMenuStates(const LoadResult& result);
    void fillList();
    void syncChecks();
    void syncSelection();
    void onItemChanged(QListWidgetItem* item);
    void onItemClicked(QListWidgetItem* item);
    void showStatistics(const Statistics& stats);
    // With no day to evaluate only opening, the method and the table stay usable.
    void keepOnlyOpenUsable();
    void runSelection(const std::function<Outcome(DaySelection&)>& command);
    ReportPrinter::Data reportData() const;
    // The charts' data of the checked days, with the day rules of the settings.
    ChartData chartData() const;
    void updateChart();
    Outcome writePdf(const QString& path);
    void warn(const QString& text);
    // A notice naming the conflict copies not named before.
    void noteConflictCopies(const QStringList& names);

    Services m_s;
    std::unique_ptr<AnalysisDialogs> m_ownDialogs;
    std::unique_ptr<ReportPrinters> m_ownPrinters;
    AnalysisDialogs* m_dialogs;
    ReportPrinters* m_printers;

    QListWidget* m_listStatistik;
    QListWidget* m_listTimeCount;
    XProgBar* m_xProgBar1;
    QWidget* m_picAuswertung;
    QWidget* m_frame2;
    std::array<QLabel*, 6> m_captions{};
    std::array<QLabel*, 6> m_values{};
    // The lines of the opt-in rules below the six ("Gleitzeit:", "Tage über 10 Stunden:").
    std::array<QLabel*, 2> m_extraCaptions{};
    std::array<QLabel*, 2> m_extraValues{};
    int m_extraRows = 0;
    QCheckBox* m_checkAzFormat;
    QComboBox* m_combo1;
    QWidget* m_picButtons;
    QPushButton* m_cmdPrint;
    QPushButton* m_cmdOpen;
    QPushButton* m_cmdSave;
    QMenu* m_mnuPopUp;
    QPointer<FrmProgress> m_frmProgress;
    QPointer<FrmFehler> m_frmFehler;
    QPointer<FrmDiagramm> m_frmDiagramm;
    QPointer<QDialog> m_frmAbwesenheiten;
    QListWidgetItem* m_releasedOn = nullptr; // the line under the last mouse release
    Qt::CheckState m_releasedState = Qt::Unchecked;
    WindowProgress m_progress;

    DayTable m_table;
    Statistics m_stats;
    int m_pauseMinutes = 0;
    Statistics::Rules m_rules;
    bool m_alternative = false;
    bool m_merged = false; // the table holds the records of several computers
    bool m_noPrinter = false;
    bool m_printChart = false; // the chart window's "Diagramm drucken", kept while this window lives
    bool m_busy = false;
    bool m_syncing = false;
    bool m_closing = false;
    bool m_closePending = false;
    int m_running = 0;
};
