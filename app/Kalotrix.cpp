#include "app/Kalotrix.h"

#include "analysis/AnalysisTexts.h"
#include "analysis/FlexBalance.h"
#include "analysiswindow/FrmStatistik.h"
#include "app/SplashNotice.h"
#include "clock/FrmMain.h"
#include "clock/FrmPopUp.h"
#include "clock/PopUpManager.h"
#include "clock/TrayIcon.h"
#include "core/ClockTick.h"
#include "core/GermanCalendar.h"
#include "core/PlanHistory.h"
#include "core/RuleSettings.h"
#include "core/SettingsKeys.h"
#include "dialogs/FrmConfig.h"
#include "dialogs/FrmAbwesenheiten.h"
#include "dialogs/FrmErweitert.h"
#include "dialogs/FrmInput.h"
#include "dialogs/FrmUpdate.h"
#include "dialogs/FrmWecker.h"
#include "gallery/ClockSkin.h"
#include "gallery/FrmSelect.h"
#include "gallery/PictureDialog.h"
#include "pictures/EndOfWorkWallpaper.h"
#include "gallery/PictureConverter.h"
#include "platform/AppPaths.h"
#include "platform/DesktopWallpaper.h"
#include "platform/InstallLocation.h"
#include "platform/gui/RootWindowWallpaper.h"
#include "platform/SingleInstance.h"
#include "timelog/SharedLogFolder.h"
#include "update/InternetUpdateCheck.h"
#include "update/LocalUpdate.h"
#include "update/UpdateRecovery.h"
#include "update/UpdateSwitches.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QProcess>

Kalotrix::Kalotrix(const Clock& clock, SettingsStore& settings, Options options, QObject* parent)
    : QObject(parent), m_clock(clock), m_settings(settings), m_options(std::move(options)),
      m_model(m_settings, m_clock, m_state, messages()),
      m_log(m_settings, m_clock, m_state, m_options.dataDir),
      m_autostart(m_options.programPath.isEmpty() ? QCoreApplication::applicationFilePath()
                                                  : m_options.programPath,
                  m_options.autostartFolder)
{
    connect(&m_model, &WorkdayModel::logEntryDue, &m_log, &LogWriter::WriteLogEntry);
    connect(&m_log, &LogWriter::dayOpened, &m_model, &WorkdayModel::adoptOpenedDay);
    connect(&m_log, &LogWriter::logFolderNotice, this, [this](const QString& title, const QString& text) {
        if (m_popUps)
            m_popUps->ShowPopUp(title, text, 0, false);
    });
    m_log.setAbsence(&m_absence);
    connect(&m_absence, &AbsenceTracker::absenceEnded, &m_log, &LogWriter::addAbsence);
    // Back at the computer: the end of the day moves on at once.
    connect(&m_absence, &AbsenceTracker::presenceResumed, &m_log, &LogWriter::WriteLogEntry);
    connect(&m_absence, &AbsenceTracker::reminderDue, this, [this](const QString& text) {
        if (m_popUps)
            m_popUps->queuePopUp(QStringLiteral("Pause"), text, 0);
    });
    // Idle time is asked once a minute, never per tick.
    m_presencePoll.setInterval(60 * 1000);
    connect(&m_presencePoll, &QTimer::timeout, &m_absence, &AbsenceTracker::poll);
    m_monotonic.start();
    // A moved end, as by "Heute keine Pause", reaches an open working-hours editor.
    connect(&m_model, &WorkdayModel::plannedEndChanged, this, [this] {
        if (FrmConfig* editor = configDialog())
            editor->ShowEnd(m_state.AeStunden, m_state.AeMinuten);
    });
    if (m_options.showSplash) {
        m_splash = std::make_unique<SplashNotice>([this] { m_log.SuppressByEscape(); });
        m_log.setNotice(m_splash.get());
    }
}

Kalotrix::~Kalotrix()
{
    Unload();
}

bool Kalotrix::Load()
{
    WorkdayState& st = m_state;

    m_loading = true;
    m_exitRequested = false;
    // A second instance ends at once and silently.
    m_instance = std::make_unique<SingleInstance>(m_options.lockPath);
    if (!m_instance->tryLock()) {
        m_loading = false;
        return false;
    }
    resumeInterruptedUpdate();
    if (m_updateRecovery->finishedInstall() && restartIntoNewProgram()) {
        m_loading = false;
        return false;
    }

    st.AutoSaveTicks = m_settings.read(SettingsKeys::AutoSaveInterval) * 60;

    m_autostart.takeOverSystemEntry();

    m_popUps = std::make_unique<PopUpManager>(m_state, m_windows, m_clock);
    m_main = std::make_unique<FrmMain>(
        FrmMain::Services{m_clock, m_settings, m_state, m_model, m_log, m_autostart, m_windows});
    m_messages.setOwner(m_main.get());
    connect(m_main.get(), &FrmMain::quitRequested, this, [this] {
        Unload();
        emit finished();
    });
    connect(m_main.get(), &FrmMain::wizardRequested, this, &Kalotrix::showWizard);
    connect(m_main.get(), &FrmMain::workingHoursMenuTriggered, this, &Kalotrix::toggleConfigDialog);
    connect(m_main.get(), &FrmMain::alarmMenuTriggered, this, &Kalotrix::toggleAlarmDialog);
    connect(m_main.get(), &FrmMain::advancedSettingsRequested, this, &Kalotrix::showAdvancedSettings);
    connect(m_main.get(), &FrmMain::absencesRequested, this, &Kalotrix::showAbsences);
    connect(m_main.get(), &FrmMain::analysisRequested, this, [this](const QString& logFile) {
        FrmStatistik::open({m_clock, m_settings, m_state, m_windows.AnalysisOpen, m_options.dataDir,
                            m_options.analysisDialogs},
                           m_main.get(), logFile);
    });
    connect(m_popUps.get(), &PopUpManager::updateDialogRequested, this, &Kalotrix::showUpdateDialog);
    connect(m_main.get(), &FrmMain::internetUpdateRequested, this, &Kalotrix::showUpdateDialog);
    connect(m_popUps.get(), &PopUpManager::alarmDialogRequested, this, [this] {
        if (!alarmDialog())
            openAlarmDialog();
    });
    // The satellites follow the clock's shape and text colour.
    connect(m_main.get(), &FrmMain::shapeChanged, this, [this] {
        for (SatelliteWindow* w : loadedSatellites())
            w->ApplyShape();
    });
    connect(m_main.get(), &FrmMain::fontColorChanged, this, [this] {
        for (SatelliteWindow* w : loadedSatellites())
            w->ChangeFontColor();
    });

    const QString top = m_settings.Get(SettingsKeys::MainTop, QString());
    const QString left = m_settings.Get(SettingsKeys::MainLeft, QString());
    QPoint place = m_main->positionTwips();
    if (!top.isEmpty())
        place.setY(m_settings.GetInt32(SettingsKeys::MainTop, place.y()));
    if (!left.isEmpty())
        place.setX(m_settings.GetInt32(SettingsKeys::MainLeft, place.x()));
    m_main->moveToTwips(place);

    FrmWecker::loadAlarm(st, m_settings);
    m_main->loadOnTop();

    m_firstStart = m_settings.read(SettingsKeys::FirstStart) == 1;
    if (m_firstStart) {
        const MessageService::Answer answer = messages().askYesNo(
            QStringLiteral("Möchten Sie Kalotrix jetzt konfigurieren? Sie können die "
                           "Einstellungen auch später vornehmen,\nden Konfigurationsassistent "
                           "finden Sie im Kontextmenü von Kalotrix."),
            MessageService::Icon::Question);
        // Ended while asking: the question comes again at the next start.
        if (m_exitRequested)
            return abortLoad();
        if (answer == MessageService::Answer::Yes) {
            // Day and log are set up by the steps below, once the wizard has closed.
            FrmInput wizard({m_settings, m_state, m_model, m_log, m_autostart, m_windows.WizardOpen},
                            FrmInput::Opening::StartUp, m_main.get());
            wizard.exec();
        }
    }
    if (m_exitRequested)
        return abortLoad();
    m_settings.SaveSwitch(SettingsKeys::FirstStart, false);

    m_model.ActivateProgress(m_log.loggedBegin(m_clock.today()));
    m_log.LoadFromStore();
    m_model.LoadNoBreakFromStore();
    m_log.ActivateLogfile();
    if (m_exitRequested)
        return abortLoad();

    m_model.LoadDayFromStore();

    m_main->loadNoticeSwitches();
    st.DesktopWP = m_settings.read(SettingsKeys::DesktopWP);
    m_main->loadShape();

    FrmSelect::loadChangeWallpaper(st, m_settings);
    setUpPictures();
    LoadWallpaper();
    // The wallpaper an earlier run left on the desktop goes back, as at a new login.
    m_endOfWorkWallpaper->restoreAtStart();

    m_main->loadFontColor();

    if (!runLocalUpdate())
        return abortLoad();

    m_tray = std::make_unique<TrayIcon>(m_state, m_clock, *m_main);
    connect(m_main.get(), &FrmMain::trayTextChanged, m_tray.get(), &TrayIcon::UpdateTrayIcon);
    m_tray->AddTrayIcon(m_settings.readBool(SettingsKeys::FormVisible));

    if (m_settings.read(SettingsKeys::ErrorCheck) == 0 && st.LogMode == 1) {
        m_popUps->ShowPopUp(
            QStringLiteral("Fehler beim Beenden von Kalotrix"),
            QStringLiteral("Kalotrix wurde nach der letzten Sitzung nicht ordnungsgemäß beendet. "
                           "Die Daten in Ihrer Logdatei könnten fehlerhaft sein. Bitte überprüfen "
                           "Sie, ob die Arbeitszeiten korrekt eingetragen wurden."),
            0, true);
    }

    // What the start found of the last update is told once; the work folders it left go.
    if (const QString notice = m_updateRecovery->takeNotice(); !notice.isEmpty())
        m_popUps->ShowPopUp(QStringLiteral("Kalotrix-Update"), notice, 0, false);

    m_tray->setNoFlash(m_settings.read(SettingsKeys::NoFlash) == 1);

    m_log.WriteLogEntry();
    m_settings.SaveSwitch(SettingsKeys::ErrorCheck, false);

    st.WarningMinutes = RuleSettings::warningMinutes(m_settings);
    refreshFlexTime();
    noticeUnreadableSettings();
    noticeConflictCopies();
    m_tick = std::make_unique<ClockTick>(ClockTick::Services{m_clock, m_settings, m_state, m_model, m_log,
                                                             *m_popUps, m_sound, *m_main, m_options.dataDir});
    // Yesterday is finished now: the balance takes it.
    connect(m_tick.get(), &ClockTick::newDay, this, &Kalotrix::refreshFlexTime);
    m_tick->setAbsence(&m_absence);
    connect(m_tick.get(), &ClockTick::ticked, &m_absence, &AbsenceTracker::checkClocks);
    const QTime begun = GermanCalendar::parseTime(m_state.ABeginn);
    m_absence.startDay(QDateTime(m_clock.today(), begun.isValid() ? begun : m_clock.time()));
    connect(m_tick.get(), &ClockTick::newDay, this, [this] { m_absence.startDay(m_clock.now()); });
    connect(m_tick.get(), &ClockTick::newDay, this, &Kalotrix::noticeConflictCopies);
    connect(m_tick.get(), &ClockTick::endOfWork, this, [this] { m_endOfWorkWallpaper->FeierabendOn(); });
    m_main->startTimers(*m_tick);
    applyPresence();
    m_loading = false;
    return true;
}

bool Kalotrix::abortLoad()
{
    m_loading = false;
    Unload();
    return false;
}

void Kalotrix::requestExit()
{
    if (m_loading) {
        // Start-up waits in a question, the wizard or the log notice: end those
        // loops, and start-up stops at its next step.
        m_exitRequested = true;
        while (QWidget* modal = QApplication::activeModalWidget()) {
            modal->close();
            if (QApplication::activeModalWidget() == modal)
                break;
        }
        QCoreApplication::exit(0);
        return;
    }
    Unload();
    emit finished();
}

void Kalotrix::commitData()
{
    // A session checkpoint or a logout that may still be cancelled: keep running.
    if (!m_main || m_unloaded)
        return;
    saveWindowPlace();
    m_log.WriteLogEntry();
}

void Kalotrix::saveWindowPlace()
{
    const QPoint place = m_main->positionTwips();
    m_settings.SaveInt(SettingsKeys::MainLeft, place.x());
    m_settings.SaveInt(SettingsKeys::MainTop, place.y());
    // The user's choice, not what a missing tray forced; before the tray was
    // set up the clock was never shown, which is no choice either.
    if (m_tray)
        m_settings.SaveBool(SettingsKeys::FormVisible, m_tray->formVisible());
}

void Kalotrix::Unload()
{
    if (m_unloaded || !m_main)
        return;
    m_unloaded = true;
    m_main->stopTimers();
    m_presencePoll.stop();
    m_updateCheck.reset();
    if (FrmUpdate* open = updateDialog())
        open->closeDialog();
    if (m_tray)
        m_tray->timer3().stop();
    saveWindowPlace();
    m_settings.SaveSwitch(SettingsKeys::ErrorCheck, true);
    m_log.WriteLogEntry();
    if (m_tray)
        m_tray->RemoveTrayIcon();
    if (m_popUps)
        m_popUps->closePopUp();
    // Loaded dialogs close even while still hidden.
    for (QWidget* w : {static_cast<QWidget*>(wizard()), static_cast<QWidget*>(configDialog()),
                       static_cast<QWidget*>(alarmDialog()), static_cast<QWidget*>(m_erweitert)})
        if (w)
            w->close();
    // Every other window of the program closes with the clock.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != m_main.get() && w->isVisible())
            w->close();
    }
    m_main->hide();
}

// The windows write their entries in OpenWindows; a pointer only reaches the
// window while its entry says it is open.
FrmInput* Kalotrix::wizard() const
{
    return m_windows.WizardOpen != 0 ? m_wizard.data() : nullptr;
}

FrmConfig* Kalotrix::configDialog() const
{
    return m_windows.ConfigFormState != 0 ? m_config.data() : nullptr;
}

FrmWecker* Kalotrix::alarmDialog() const
{
    return m_windows.AlarmFormState != 0 ? m_wecker.data() : nullptr;
}

QList<SatelliteWindow*> Kalotrix::loadedSatellites() const
{
    QList<SatelliteWindow*> loaded;
    for (SatelliteWindow* w :
         {static_cast<SatelliteWindow*>(configDialog()), static_cast<SatelliteWindow*>(alarmDialog())})
        if (w)
            loaded << w;
    return loaded;
}

MessageService& Kalotrix::messages()
{
    return m_options.messages ? *m_options.messages : m_messages;
}

void Kalotrix::showWizard()
{
    if (FrmInput* open = wizard()) {
        open->raise();
        open->activateWindow();
        return;
    }
    m_wizard = new FrmInput({m_settings, m_state, m_model, m_log, m_autostart, m_windows.WizardOpen},
                            FrmInput::Opening::Menu, m_main.get());
    m_wizard->setAttribute(Qt::WA_DeleteOnClose);
    // A working time applied to a day without one shows on the running clock at once.
    connect(m_wizard, &FrmInput::workingTimeApplied, &m_model, &WorkdayModel::LoadDayFromStore);
    m_wizard->show();
}

void Kalotrix::showAdvancedSettings()
{
    if (m_erweitert) {
        m_erweitert->raise();
        m_erweitert->activateWindow();
        return;
    }
    m_erweitert = new FrmErweitert(m_settings, m_clock.today(), m_main.get());
    m_erweitert->setDataDir(m_options.dataDir);
    m_erweitert->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_erweitert, &FrmErweitert::saved, this, &Kalotrix::applyAdvancedSettings);
    // With the rule off nothing is asked before the user ticks it.
    if (m_presence) {
        m_erweitert->setPresenceAvailable(true);
        m_erweitert->setIdleSource(m_presence->idleSourceName());
    } else if (m_erweitert->absenceBox()->isChecked())
        probePresence();
    connect(m_erweitert->absenceBox(), &QCheckBox::toggled, this, [this](bool on) {
        if (on && !m_presence)
            probePresence();
    });
    m_erweitert->show();
}

void Kalotrix::showAbsences()
{
    if (m_abwesenheiten) {
        m_abwesenheiten->raise();
        m_abwesenheiten->activateWindow();
        return;
    }
    m_abwesenheiten = new FrmAbwesenheiten(m_settings, m_clock, m_options.dataDir, m_main.get());
    m_abwesenheiten->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_abwesenheiten, &FrmAbwesenheiten::changed, this, &Kalotrix::refreshFlexTime);
    m_abwesenheiten->show();
}

void Kalotrix::applyAdvancedSettings()
{
    m_state.WarningMinutes = RuleSettings::warningMinutes(m_settings);
    m_model.updateDayOff(m_clock.today());
    refreshFlexTime();
    noticeUnreadableSettings();
    applyPresence();
}

std::unique_ptr<PresenceSource> Kalotrix::newPresenceSource() const
{
    return m_options.presenceSource ? m_options.presenceSource() : PresenceSource::create();
}

void Kalotrix::probePresence()
{
    if (m_presenceProbe)
        return;
    m_presenceProbe = newPresenceSource().release();
    m_presenceProbe->setParent(this);
    connect(m_presenceProbe, &PresenceSource::probed, this, [this](bool available, const QString&) {
        m_presenceProbe->deleteLater();
        m_presenceProbe = nullptr;
        if (m_erweitert)
            m_erweitert->setPresenceAvailable(available);
    });
    m_presenceProbe->probe();
}

void Kalotrix::applyPresence()
{
    const bool on = RuleSettings::isOn(m_settings, SettingsKeys::AbsenceBreaks);
    m_absence.setThresholdMinutes(RuleSettings::absenceMinutes(m_settings));
    m_absence.setReminder(on && RuleSettings::isOn(m_settings, SettingsKeys::BreakReminder));
    if (!on) {
        m_presencePoll.stop();
        m_absence.setIdleQuery({});
        m_absence.setMonotonicQuery({});
        m_absence.setSleepFromClocks(false);
        m_absence.clear();
        m_presence.reset();
        return;
    }
    if (m_presence)
        return;
    std::unique_ptr<PresenceSource> source = newPresenceSource();
    connect(source.get(), &PresenceSource::lockedChanged, &m_absence, &AbsenceTracker::setLocked);
    connect(source.get(), &PresenceSource::sleepingChanged, &m_absence, &AbsenceTracker::setSleeping);
    // On disk before logind suspends: a computer that never wakes keeps its day's end.
    connect(source.get(), &PresenceSource::sleepingChanged, &m_log, [this](bool sleeping) {
        if (sleeping)
            m_log.WriteLogEntry();
    });
    connect(source.get(), &PresenceSource::lockRequested, &m_absence, &AbsenceTracker::requestLock);
    // Without logind's delay a suspend shows only as the wall clock running ahead.
    connect(source.get(), &PresenceSource::sleepAnnouncedChanged, &m_absence,
            [this](bool announced) { m_absence.setSleepFromClocks(!announced); });
    // Where nothing answers, the rule stays off: nothing is guessed.
    if (!source->start())
        return;
    m_presence = std::move(source);
    m_absence.setIdleQuery([this] { return m_presence->idleMilliseconds(); });
    m_absence.setMonotonicQuery([this] { return m_monotonic.elapsed(); });
    m_absence.setSleepFromClocks(!m_presence->sleepAnnounced());
    m_presencePoll.start();
}

void Kalotrix::noticeUnreadableSettings()
{
    QStringList fresh;
    QStringList all = RuleSettings::check(m_settings);
    PlanHistory::read(m_settings, &all);
    for (const QString& line : all) {
        if (!m_settingWarnings.contains(line))
            fresh.append(line);
    }
    if (fresh.isEmpty())
        return;
    // Each unreadable value is named once per run, not at every change of the settings.
    m_settingWarnings.append(fresh);
    m_popUps->ShowPopUp(QStringLiteral("Einstellungen nicht lesbar"), fresh.join(u'\n'), 0, false);
}

void Kalotrix::noticeConflictCopies()
{
    const SharedLogFolder shared = SharedLogFolder::fromSettings(m_settings, m_options.dataDir);
    if (!shared.isOn())
        return;
    const QStringList fresh =
        SharedLogFolder::unnoticedCopies(m_settings, shared.conflictCopies(m_clock.today().year()));
    if (fresh.isEmpty())
        return;
    QString text = AnalysisTexts::conflictCopiesNotice(fresh);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_popUps->ShowPopUp(QStringLiteral("Konfliktkopien im Logordner"), text, 0, false);
}

void Kalotrix::refreshFlexTime()
{
    m_state.FlexTimeText = FlexBalance::clockLine(m_settings, m_clock, m_options.dataDir);
}

FrmErweitert* Kalotrix::advancedDialog() const
{
    return m_erweitert;
}

FrmAbwesenheiten* Kalotrix::absenceDialog() const
{
    return m_abwesenheiten;
}

void Kalotrix::toggleConfigDialog()
{
    if (FrmConfig* open = configDialog()) {
        open->close();
        return;
    }
    m_config = new FrmConfig(*m_main, m_state, m_model, m_windows.ConfigFormState);
    m_config->setAttribute(Qt::WA_DeleteOnClose);
}

void Kalotrix::setUpPictures()
{
    Wallpaper* wallpaper = m_options.wallpaper;
    if (!wallpaper) {
        m_rootWallpaper = std::make_unique<RootWindowWallpaper>();
        m_desktopWallpaper = std::make_unique<DesktopWallpaper>(
            DesktopWallpaper::desktopOf(qEnvironmentVariable("XDG_CURRENT_DESKTOP")), m_commands, m_settings,
            m_rootWallpaper.get());
        wallpaper = m_desktopWallpaper.get();
    }
    m_endOfWorkWallpaper = std::make_unique<EndOfWorkWallpaper>(EndOfWorkWallpaper::Services{
        m_settings, m_state, *m_popUps, messages(), *wallpaper, m_options.dataDir,
        [this] { return openPicture(); },
        [this](const QString& source, const QString& target) { return convertPicture(source, target); }});
    m_skin = std::make_unique<ClockSkin>(*m_main, m_settings, m_state, m_options.dataDir);
    connect(m_main.get(), &FrmMain::desktopWallpaperMenuTriggered, this,
            [this] { m_endOfWorkWallpaper->MnuDesktopWP(); });
    connect(m_main.get(), &FrmMain::skinGalleryRequested, this, &Kalotrix::showSkinGallery);
    connect(m_main.get(), &FrmMain::menuAboutToShow, this,
            [this] { m_main->action(QStringLiteral("MnuWallpaper"))->setEnabled(!m_select); });
}

QString Kalotrix::openPicture()
{
    if (m_options.openPicture)
        return m_options.openPicture();
    return PictureDialog::OpenDesktopWP(m_main.get(), m_options.dataDir);
}

bool Kalotrix::convertPicture(const QString& source, const QString& destination) const
{
    // Transparent areas take the button colour of the desktop's palette now.
    return PictureConverter(m_options.dataDir, QGuiApplication::palette().color(QPalette::Button))
        .ConvertAndCopyPicture(source, destination);
}

void Kalotrix::LoadWallpaper()
{
    if (m_skin)
        m_skin->LoadWallpaper();
}

FrmSelect* Kalotrix::skinGallery() const
{
    return m_select;
}

void Kalotrix::showSkinGallery()
{
    if (m_select) {
        m_select->raise();
        m_select->activateWindow();
        return;
    }
    m_select = new FrmSelect(FrmSelect::Services{
        m_settings, m_state, messages(), m_options.dataDir, *m_main, [this] { return openPicture(); },
        [this](const QString& source, const QString& target) { return convertPicture(source, target); },
        [this] { LoadWallpaper(); }});
    m_select->setAttribute(Qt::WA_DeleteOnClose);
    m_select->show();
}

void Kalotrix::toggleAlarmDialog()
{
    if (FrmWecker* open = alarmDialog()) {
        open->close();
        return;
    }
    openAlarmDialog();
}

void Kalotrix::openAlarmDialog()
{
    m_wecker = new FrmWecker(*m_main, m_state, m_settings, m_windows.AlarmFormState);
    m_wecker->setAttribute(Qt::WA_DeleteOnClose);
}

QString Kalotrix::installDir() const
{
    return m_options.installDir.isEmpty() ? AppPaths::installDir() : m_options.installDir;
}

void Kalotrix::resumeInterruptedUpdate()
{
    // An update cut off by a crash is finished or undone before the program
    // uses its files; the updater holds our lock while it installs.
    const QString logPath = QDir(m_options.dataDir).filePath(QStringLiteral("kalotrix-updater.log"));
    m_updateRecovery = std::make_unique<UpdateRecovery>(
        installDir(), InstallLocation::libraryDir(installDir()), m_options.dataDir,
        [this, logPath](const QString& text) {
            QFile f(logPath);
            if (f.open(QIODevice::WriteOnly | QIODevice::Append))
                f.write(
                    (m_clock.now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) + text + u'\n').toUtf8());
        });
    m_updateRecovery->resume();
}

bool Kalotrix::restartIntoNewProgram()
{
    // The new files took their places under this process, which is the old
    // program: the new one takes over and tells the update. It needs our lock.
    if (!m_updateRecovery->handOver())
        return false;
    m_instance.reset();
    const QString program = QDir(installDir()).filePath(QStringLiteral("kalotrix"));
    if (m_options.startProgram ? m_options.startProgram(program)
                               : QProcess::startDetached(program, {}, installDir()))
        return true;
    // This one runs on, when nobody took the lock meanwhile, and asks for a restart.
    m_instance = std::make_unique<SingleInstance>(m_options.lockPath);
    if (!m_instance->tryLock())
        return true;
    m_updateRecovery->takeBack();
    return false;
}

bool Kalotrix::runLocalUpdate()
{
    m_updateSwitches = std::make_unique<UpdateSwitches>(m_settings, messages());
    connect(m_main->action(QStringLiteral("MnuAutoUpdate")), &QAction::triggered, this,
            [this] { m_updateSwitches->MnuAutoUpdate(); });
    connect(m_main->action(QStringLiteral("MnuAutoInternetUpdate")), &QAction::triggered, this,
            [this] { m_updateSwitches->MnuAutoInternetUpdate(); });
    connect(m_main.get(), &FrmMain::menuAboutToShow, this, [this] {
        m_main->action(QStringLiteral("MnuAutoUpdate"))->setChecked(m_updateSwitches->autoUpdate() != 0);
        m_main->action(QStringLiteral("MnuAutoInternetUpdate"))
            ->setChecked(m_updateSwitches->autoInternetUpdate() != 0);
    });

    LocalUpdate local(
        {m_settings, messages(), m_options.dataDir, installDir(), m_options.startUpdater, updateBackend()});
    if (!m_settings.readText(SettingsKeys::UpdatePath).isEmpty()) {
        m_main->action(QStringLiteral("MnuAutoUpdate"))->setVisible(local.folderExists());
        m_updateSwitches->readAutoUpdate();
        // CheckVersion reads the folder's program itself, once.
        if (m_updateSwitches->autoUpdate() == 1 && local.CheckVersion() == LocalUpdate::Outcome::EndProgram)
            return false;
        if (m_exitRequested)
            return false;
    }
    m_updateSwitches->readAutoInternetUpdate();
    // Timer5 runs in this run only when the switch was on at start.
    m_updateCheck = std::make_unique<InternetUpdateCheck>(InternetUpdateCheck::Services{
        m_clock, m_settings, *m_popUps, updateBackend(), m_options.isOnline, m_options.updateLimits});
    m_updateCheck->start(m_updateSwitches->autoInternetUpdate() == 1);
    return true;
}

UpdateBackend& Kalotrix::updateBackend()
{
    return m_options.updateBackend ? *m_options.updateBackend : m_updateModule;
}

FrmUpdate* Kalotrix::updateDialog() const
{
    return m_windows.UpdateDialogOpen != 0 ? m_update.data() : nullptr;
}

void Kalotrix::showUpdateDialog()
{
    if (updateDialog() || m_unloaded || !m_main)
        return;
    MessageService& boxes = m_options.messages ? *m_options.messages : m_updateMessages;
    m_update = new FrmUpdate(
        FrmUpdate::Services{m_settings, boxes, updateBackend(), m_windows.UpdateDialogOpen, m_options.dataDir,
                            installDir(), m_options.startUpdater, m_options.isOnline, m_options.updateLimits,
                            ProgramVersion::current(), m_state.OnTop == 1, m_options.updateEndDelay},
        m_main.get());
    m_update->setAttribute(Qt::WA_DeleteOnClose);
    m_updateMessages.setOwner(m_update);
    // A dialog discarded after the next one opened leaves that one's boxes alone.
    connect(m_update, &QObject::destroyed, this, [this, dialog = m_update.data()] {
        if (m_update.isNull() || m_update == dialog)
            m_updateMessages.setOwner(nullptr);
    });
    // The updater waits for this program's end.
    connect(m_update, &FrmUpdate::updaterStarted, this, [this] {
        Unload();
        emit finished();
    });
    m_update->show();
}
