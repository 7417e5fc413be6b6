// The analysis window's output: the printed report, the PDF and the CSV export
// of the checked days.
#include "analysis/AnalysisTexts.h"
#include "analysis/CsvExport.h"
#include "analysiswindow/FrmStatistik.h"
#include "analysiswindow/FrmStatistikRunning.h"
#include "analysiswindow/ReportPrinters.h"
#include "core/Clock.h"
#include "core/WorkdayState.h"
#include "platform/AppPaths.h"
#include "timelog/AtomicFile.h"
#include "widgets/XProgBar.h"

#include <QComboBox>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSysInfo>

// Gathers what the printer and the PDF both output, so the two show the same days and figures. The
// clock is read on each call, so the report carries the time of output, not the time the
// statistics were computed.
ReportPrinter::Data FrmStatistik::reportData() const
{
    ReportPrinter::Data data{m_stats.SelectedDays,        m_alternative,   m_stats.values(),
                             QSysInfo::machineHostName(), m_s.clock.now(), std::nullopt};
    // Without the chart option the last member stays nullopt and chartData() is not run.
    if (m_printChart)
        data.chart = chartData();
    return data;
}

// Asks first, then locks the window and prints the checked days to the printer chosen in the box.
// After the question and after printing m_closing is tested again, because the window may have
// begun to close in the meantime.
void FrmStatistik::CmdPrintClick()
{
    if (m_busy || m_closing || m_noPrinter || m_stats.SelectedDays.isEmpty())
        return;
    Running running(*this);
    if (m_dialogs->askYesNo(this, AnalysisTexts::printQuestion(m_s.state.AnalysisLogFile),
                            AnalysisDialogs::Icon::Question) != AnalysisDialogs::Answer::Yes ||
        m_closing)
        return;
    EnableButtons(false);
    m_busy = true;
    const Outcome printed = m_printers->print(m_combo1->currentText(), reportData(), m_progress);
    // A closing window stays locked: busy flag, progress bar and buttons are left as they are.
    if (m_closing)
        return;
    m_busy = false;
    m_xProgBar1->setValue(0);
    // The buttons come back only after the message has been answered, so no new command starts
    // from them behind it.
    if (printed.isFailed()) {
        warn(printed.message);
        if (m_closing)
            return;
    }
    EnableButtons(true);
}

// Renders the report into a file through AtomicFile. Two results are kept apart: `printed` tells
// how the report went, `written` whether the file as a whole succeeded.
Outcome FrmStatistik::writePdf(const QString& path)
{
    const Outcome cannot = Outcome::failed(QStringLiteral("Die Datei '") + path +
                                           QStringLiteral("' konnte nicht geschrieben werden."));
    Outcome printed;
    const bool written = AtomicFile::writeWith(path, [&](QIODevice& file) {
        QPdfWriter pdf(&file);
        pdf.setCreator(QStringLiteral("Kalotrix"));
        pdf.setTitle(QStringLiteral("Kalotrix Logdatei ") + QFileInfo(m_s.state.AnalysisLogFile).fileName());
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(5, 10, 5, 10), QPageLayout::Millimeter));
        printed = ReportPrinter::print(pdf, reportData(), m_progress);
        // Anything but a finished report returns false, which tells writeWith not to count the
        // file as written.
        return printed.isDone();
    });
    // The report's own outcome takes precedence, so its message is not replaced by the general one
    // about the file.
    if (!printed.isDone())
        return printed;
    return written ? printed : cannot;
}

void FrmStatistik::MnuPdfClick()
{
    // Unlike printing, this does not test m_noPrinter, since a PDF needs no printer.
    if (m_busy || m_closing || m_stats.SelectedDays.isEmpty())
        return;
    Running running(*this);
    // completeBaseName() drops only the last suffix: a proposed "a.b.csv" would become "a.b.pdf".
    const QString proposal = AppPaths::join(
        m_s.dataDir, QFileInfo(CsvExport::proposedFileName(m_s.state.AnalysisLogFile)).completeBaseName() +
                         QStringLiteral(".pdf"));
    const AnalysisDialogs::SaveChoice choice =
        m_dialogs->saveFileAskingOverwrite(this, QStringLiteral("Als PDF speichern"), proposal,
                                           {QStringLiteral("PDF-Dateien (*.pdf)")}, QStringLiteral("pdf"));
    if (choice.path.isEmpty() || m_closing)
        return;
    EnableButtons(false);
    m_busy = true;
    const Outcome written = writePdf(choice.path);
    if (m_closing)
        return;
    m_busy = false;
    m_xProgBar1->setValue(0);
    if (written.isFailed()) {
        warn(written.message);
        if (m_closing)
            return;
    }
    EnableButtons(true);
}

// Exports without setting m_busy or locking the buttons, as the CSV writer takes no progress
// object.
void FrmStatistik::CmdSaveClick()
{
    if (m_busy || m_closing || m_stats.SelectedDays.isEmpty())
        return;
    Running running(*this);
    const QString proposal =
        AppPaths::join(m_s.dataDir, CsvExport::proposedFileName(m_s.state.AnalysisLogFile));
    const AnalysisDialogs::SaveChoice choice =
        m_dialogs->saveFileAskingOverwrite(this, QStringLiteral("Logdatei speichern"), proposal,
                                           {QStringLiteral("CSV (Durch Komma getrennt) (*.csv)"),
                                            QStringLiteral("CSV (Durch Semikolon getrennt) (*.csv)")});
    if (choice.path.isEmpty() || m_closing)
        return;
    // filterIndex counts from 0 in the order of the list above: 1 is the semicolon entry, and any
    // other value gives a comma.
    const QChar separator = choice.filterIndex == 1 ? u';' : u',';
    const Outcome cannot = Outcome::failed(QStringLiteral("Die Datei '") + choice.path +
                                           QStringLiteral("' konnte nicht geschrieben werden."));
    // Written in one piece: a failure leaves no file behind.
    Outcome written = cannot;
    const bool replaced = AtomicFile::writeWith(choice.path, [&](QIODevice& file) {
        written = CsvExport::write(file, m_stats.SelectedDays, m_alternative, m_s.clock.now(), separator);
        return written.isDone();
    });
    // `written` starts as `cannot`, so a callback that never ran is reported too. Rows written
    // without the file being put in place also become `cannot`, while a failure of the export
    // keeps its own message.
    if (written.isDone() && !replaced)
        written = cannot;
    if (written.isFailed())
        warn(written.message);
}
