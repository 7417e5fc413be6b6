// Corrections of the log from the analysis window: editing it in the editor,
// and the check of the working times with its repair.
#include "analysis/AnalysisTexts.h"
#include "analysis/WorkTimeCheck.h"
#include "analysiswindow/FrmFehler.h"
#include "analysiswindow/FrmStatistik.h"
#include "analysiswindow/FrmStatistikRunning.h"
#include "core/SettingsStore.h"
#include "core/WorkdayState.h"
#include "platform/AppPaths.h"
#include "platform/gui/Launcher.h"
#include "widgets/XProgBar.h"

#include <QFileInfo>

void FrmStatistik::MnuEditClick()
{
    if (m_busy || m_closing)
        return;
    Running running(*this);
    QString editor = m_s.settings.readText(SettingsKeys::Editor).trimmed();
    if (editor.isEmpty())
        editor = QStringLiteral("xdg-open");
    const QString path = m_s.state.AnalysisLogFile;
    if (!QFileInfo(path).isFile()) {
        warn(QStringLiteral("Die Logdatei '") + path + QStringLiteral("' wurde nicht gefunden."));
        return;
    }
    if (!Launcher::startEditor(editor, path)) {
        warn(QStringLiteral("Der Editor '") + editor + QStringLiteral("' konnte nicht gestartet werden."));
        return;
    }
    if (m_dialogs->askYesNo(
            this,
            QStringLiteral("Nach dem Bearbeiten sollte die Logdatei neu eingelesen und überprüft "
                           "werden. Möchten Sie das jetzt tun?"),
            AnalysisDialogs::Icon::Question) != AnalysisDialogs::Answer::Yes ||
        m_closing)
        return;
    // The check needs the logged times, which the alternative method does not show.
    if (LoadData() && !m_closing && !m_alternative)
        MnuPruefenClick();
}

void FrmStatistik::MnuPruefenClick()
{
    if (m_busy || m_closing || m_alternative || m_table.isEmpty())
        return;
    Running running(*this);
    EnableButtons(false);
    m_busy = true;
    WorkTimeCheck::Result result;
    const Outcome checked = WorkTimeCheck::run(m_table, result, m_progress);
    if (m_closing)
        return;
    m_xProgBar1->setValue(0);
    m_busy = false;
    ListStatistikClick();
    if (m_closing)
        return;
    if (checked.isFailed()) {
        warn(checked.message);
        return;
    }
    if (result.errorCount == 0) {
        m_dialogs->inform(this, AnalysisTexts::workTimesCorrect(), AnalysisDialogs::Icon::Information);
        return;
    }
    // A merged table is no computer's own record: its correction is proposed under
    // a name of its own in the data folder, never over one computer's file.
    const QString logFile =
        m_merged ? AppPaths::join(m_s.dataDir, QStringLiteral("gesamt-kalotrix.") +
                                                   AnalysisTexts::tail(m_s.state.AnalysisLogFile, 4))
                 : m_s.state.AnalysisLogFile;
    auto* fehler = new FrmFehler(*m_dialogs,
                                 {result.errorText, result.CorrectedLog, logFile, m_s.dataDir,
                                  SharedLogFolder::fromSettings(m_s.settings, m_s.dataDir)},
                                 m_s.state.OnTop == 1, this);
    fehler->setAttribute(Qt::WA_DeleteOnClose);
    // Reloaded once the dialog's own click has finished.
    connect(fehler, &FrmFehler::corrected, this, &FrmStatistik::reloadWith, Qt::QueuedConnection);
    fehler->move(frameGeometry().center() - QPoint(fehler->width() / 2, fehler->height() / 2));
    m_frmFehler = fehler;
    fehler->show(); // modal, without a nested event loop
}
