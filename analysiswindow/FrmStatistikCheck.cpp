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
    const SharedLogFolder shared = SharedLogFolder::fromSettings(m_s.settings, m_s.dataDir);
    // A merged day is right as the union of the spans; each computer's file is
    // checked against its own Beginn and Ende, and only this computer's own file
    // is offered for repair: another computer's is that computer's to write.
    const QList<WorkTimeCheck::FileCheck> each =
        m_merged ? WorkTimeCheck::runEach(shared.expand(m_s.state.AnalysisLogFile), m_s.clock)
                 : QList<WorkTimeCheck::FileCheck>{};
    if (result.errorCount == 0 && each.isEmpty()) {
        m_dialogs->inform(this, AnalysisTexts::workTimesCorrect(), AnalysisDialogs::Icon::Information);
        return;
    }
    QString errorText = result.errorText;
    QByteArray corrected = result.CorrectedLog;
    QString logFile = m_s.state.AnalysisLogFile;
    if (m_merged) {
        const QString ownFile = shared.ownFile(shared.yearOf(m_s.state.AnalysisLogFile));
        const WorkTimeCheck::FileCheck* own = nullptr;
        QStringList others;
        QStringList copies; // this computer's local log and conflict copies
        for (const WorkTimeCheck::FileCheck& c : each) {
            if (QFileInfo(c.source.path) == QFileInfo(ownFile))
                own = &c;
            else
                (c.source.computer == shared.computer() ? copies : others)
                    .append(QFileInfo(c.source.path).fileName());
        }
        errorText = WorkTimeCheck::eachErrorText(result, each);
        if (!others.isEmpty())
            errorText += QStringLiteral("\r\n\r\n") + AnalysisTexts::othersToRepair(others);
        if (!copies.isEmpty())
            errorText += QStringLiteral("\r\n\r\n") + AnalysisTexts::ownCopiesLeft(copies);
        if (!own) {
            m_dialogs->inform(this, errorText, AnalysisDialogs::Icon::Warning);
            return;
        }
        corrected = own->result.CorrectedLog;
        logFile = ownFile;
    }
    auto* fehler = new FrmFehler(*m_dialogs, {errorText, corrected, logFile, m_s.dataDir, shared},
                                 m_s.state.OnTop == 1, this);
    fehler->setAttribute(Qt::WA_DeleteOnClose);
    // Reloaded once the dialog's own click has finished.
    connect(fehler, &FrmFehler::corrected, this, &FrmStatistik::reloadWith, Qt::QueuedConnection);
    fehler->move(frameGeometry().center() - QPoint(fehler->width() / 2, fehler->height() / 2));
    m_frmFehler = fehler;
    fehler->show(); // modal, without a nested event loop
}
