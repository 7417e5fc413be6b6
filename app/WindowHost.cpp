/*
 * Opens the program's dialogs for the clock window, finds them again and closes them at the end.
 * Each non-modal dialog made here is a heap object with WA_DeleteOnClose, held in a QPointer that
 * turns null when the object is deleted. For the wizard, config, alarm and update dialogs the
 * OpenWindows entry must agree as well, since a closed window can linger until the event loop
 * deletes it. setMainWindow() has to run before the config, alarm and skin dialogs are opened,
 * because that code dereferences m_main.
 */
#include "app/WindowHost.h"

#include "analysiswindow/FrmStatistik.h"
#include "clock/FrmMain.h"
#include "core/Clock.h"
#include "core/WorkdayModel.h"
#include "core/WorkdayRules.h"
#include "core/WorkdayState.h"
#include "dialogs/FrmAbwesenheiten.h"
#include "dialogs/FrmConfig.h"
#include "dialogs/FrmErweitert.h"
#include "dialogs/FrmInput.h"
#include "dialogs/FrmUpdate.h"
#include "dialogs/FrmWecker.h"
#include "gallery/FrmSelect.h"
#include "platform/PresenceSource.h"
#include "widgets/OpenWindows.h"

#include <QApplication>
#include <QCheckBox>

namespace {

// A window that is open already comes to the front instead of opening twice.
bool raiseOpen(QWidget* open)
{
    if (!open)
        return false;
    open->raise();
    open->activateWindow();
    return true;
}

} // namespace

WindowHost::WindowHost(Services services, QObject* parent) : QObject(parent), m_services(std::move(services))
{
    // The probe may answer after the advanced dialog has gone; the null check then drops the
    // result.
    connect(&m_services.rules, &WorkdayRules::presenceProbed, this, [this](bool available) {
        if (m_erweitert)
            m_erweitert->setPresenceAvailable(available);
    });
}

WindowHost::~WindowHost() = default;

FrmInput* WindowHost::wizard() const
{
    // The startup wizard is given the same WizardOpen entry but is not stored in m_wizard, so this
    // yields null while only that one runs.
    return m_services.windows.WizardOpen != 0 ? m_wizard.data() : nullptr;
}

FrmConfig* WindowHost::configDialog() const
{
    return m_services.windows.ConfigFormState != 0 ? m_config.data() : nullptr;
}

FrmWecker* WindowHost::alarmDialog() const
{
    return m_services.windows.AlarmFormState != 0 ? m_wecker.data() : nullptr;
}

FrmErweitert* WindowHost::advancedDialog() const
{
    // No OpenWindows entry backs this dialog, nor the absence and skin ones: the QPointer alone
    // decides.
    return m_erweitert;
}

FrmAbwesenheiten* WindowHost::absenceDialog() const
{
    return m_abwesenheiten;
}

FrmSelect* WindowHost::skinGallery() const
{
    return m_select;
}

FrmUpdate* WindowHost::updateDialog() const
{
    return m_services.windows.UpdateDialogOpen != 0 ? m_update.data() : nullptr;
}

QList<SatelliteWindow*> WindowHost::loadedSatellites() const
{
    QList<SatelliteWindow*> loaded;
    for (SatelliteWindow* w :
         {static_cast<SatelliteWindow*>(configDialog()), static_cast<SatelliteWindow*>(alarmDialog())})
        if (w)
            loaded << w;
    return loaded;
}

void WindowHost::applyShape()
{
    for (SatelliteWindow* w : loadedSatellites())
        w->ApplyShape();
}

void WindowHost::changeFontColor()
{
    for (SatelliteWindow* w : loadedSatellites())
        w->ChangeFontColor();
}

void WindowHost::runStartupWizard()
{
    const Services& s = m_services;
    // Lives on the stack, so it is gone when this method returns; exec() blocks until the wizard
    // is closed.
    FrmInput wizard({s.settings, s.state, s.model, s.log, s.autostart, s.windows.WizardOpen},
                    FrmInput::Opening::StartUp, m_main);
    wizard.exec();
}

void WindowHost::showWizard()
{
    if (raiseOpen(wizard()))
        return;
    const Services& s = m_services;
    m_wizard = new FrmInput({s.settings, s.state, s.model, s.log, s.autostart, s.windows.WizardOpen},
                            FrmInput::Opening::Menu, m_main);
    m_wizard->setAttribute(Qt::WA_DeleteOnClose);
    // A working time applied to a day without one shows on the running clock at once.
    connect(m_wizard, &FrmInput::workingTimeApplied, &s.model, &WorkdayModel::LoadDayFromStore);
    m_wizard->show();
}

void WindowHost::toggleConfigDialog()
{
    if (FrmConfig* open = configDialog()) {
        // A second call closes the loaded dialog and must not fall through, or a new one would
        // open right away.
        open->close();
        return;
    }
    m_config = new FrmConfig(*m_main, m_services.state, m_services.model, m_services.windows.ConfigFormState);
    m_config->setAttribute(Qt::WA_DeleteOnClose);
}

void WindowHost::toggleAlarmDialog()
{
    if (FrmWecker* open = alarmDialog()) {
        open->close();
        return;
    }
    openAlarmDialog();
}

void WindowHost::openAlarmDialogUnlessLoaded()
{
    if (!alarmDialog())
        openAlarmDialog();
}

void WindowHost::openAlarmDialog()
{
    m_wecker =
        new FrmWecker(*m_main, m_services.state, m_services.settings, m_services.windows.AlarmFormState);
    m_wecker->setAttribute(Qt::WA_DeleteOnClose);
}

void WindowHost::showAdvancedSettings()
{
    if (raiseOpen(m_erweitert))
        return;
    WorkdayRules& rules = m_services.rules;
    m_erweitert = new FrmErweitert(m_services.settings, m_services.clock.today(), m_main);
    m_erweitert->setDataDir(m_services.dataDir);
    // advancedDialog() looks at the pointer only, so without this attribute a closed dialog would
    // stay alive and hidden, and raiseOpen() would raise it without showing it.
    m_erweitert->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_erweitert, &FrmErweitert::saved, &rules, &WorkdayRules::applyAdvancedSettings);
    // With the rule off nothing is asked before the user ticks it.
    if (rules.presence()) {
        m_erweitert->setPresenceAvailable(true);
        m_erweitert->setIdleSource(rules.presence()->idleSourceName());
    } else if (m_erweitert->absenceBox()->isChecked())
        rules.probePresence();
    // The signal reports changes only, so a box ticked from the beginning got its probe above.
    // Later ticks probe as long as the rules have no presence source; the outcome reaches the
    // dialog through the constructor's connection.
    connect(m_erweitert->absenceBox(), &QCheckBox::toggled, this, [&rules](bool on) {
        if (on && !rules.presence())
            rules.probePresence();
    });
    m_erweitert->show();
}

void WindowHost::showAbsences()
{
    if (raiseOpen(m_abwesenheiten))
        return;
    m_abwesenheiten = new FrmAbwesenheiten(m_services.settings, m_services.clock, m_services.dataDir, m_main);
    m_abwesenheiten->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_abwesenheiten, &FrmAbwesenheiten::changed, &m_services.rules, &WorkdayRules::refreshFlexTime);
    m_abwesenheiten->show();
}

void WindowHost::showSkinGallery()
{
    if (raiseOpen(m_select))
        return;
    const Services& s = m_services;
    m_select = new FrmSelect(FrmSelect::Services{s.settings, s.state, s.messages, s.dataDir, *m_main,
                                                 s.openPicture, s.convertPicture, s.loadWallpaper});
    m_select->setAttribute(Qt::WA_DeleteOnClose);
    m_select->show();
}

void WindowHost::showAnalysis(const QString& logFile)
{
    const Services& s = m_services;
    // No pointer is kept here, so closeAll() reaches an analysis window only through its sweep
    // over the top-level widgets.
    FrmStatistik::open({s.clock, s.settings, s.state, s.windows.AnalysisOpen, s.dataDir, s.analysisDialogs},
                       m_main, logFile);
}

void WindowHost::showUpdateDialog()
{
    // An open dialog is left as it is, not raised.
    if (updateDialog() || !m_main)
        return;
    const Services& s = m_services;
    MessageService& boxes = s.updateMessages ? *s.updateMessages : m_updateMessages;
    m_update =
        new FrmUpdate(FrmUpdate::Services{s.settings, boxes, s.updateBackend(), s.windows.UpdateDialogOpen,
                                          s.dataDir, s.installDir, s.startUpdater, s.isOnline, s.updateLimits,
                                          ProgramVersion::current(), s.state.OnTop == 1, s.updateEndDelay},
                      m_main);
    m_update->setAttribute(Qt::WA_DeleteOnClose);
    m_updateMessages.setOwner(m_update);
    // A dialog discarded after the next one opened leaves that one's boxes alone.
    connect(m_update, &QObject::destroyed, this, [this, dialog = m_update.data()] {
        // The captured dialog is compared by address, not dereferenced. Example: A is closed, and
        // B opens and takes over m_update before A is deleted; when A goes, m_update is neither
        // null nor A, so B stays the owner. If A goes without a successor, the QPointer is null by
        // then and the owner is cleared.
        if (m_update.isNull() || m_update == dialog)
            m_updateMessages.setOwner(nullptr);
    });
    connect(m_update, &FrmUpdate::updaterStarted, this, &WindowHost::updaterStarted);
    m_update->show();
}

void WindowHost::closeUpdateDialog()
{
    if (FrmUpdate* open = updateDialog())
        open->closeDialog();
}

void WindowHost::closeAll()
{
    // Loaded dialogs close even while still hidden.
    for (QWidget* w : {static_cast<QWidget*>(wizard()), static_cast<QWidget*>(configDialog()),
                       static_cast<QWidget*>(alarmDialog()), static_cast<QWidget*>(m_erweitert)})
        if (w)
            w->close();
    // Every other window of the program closes with the clock.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Dialogs closed above are hidden by now and skipped, unless they refused to close.
        // WA_DeleteOnClose defers the deletion to the event loop, so close() does not delete such
        // a widget while this list is in use.
        if (w != m_main && w->isVisible())
            w->close();
    }
}
