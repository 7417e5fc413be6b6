/*
 * Wires the services together and takes the program through start, running and exit. The
 * constructor makes the connections that need no window; Load then takes the instance lock,
 * creates the clock window and its helpers step by step, and starts the timers last. Several steps
 * of Load wait in nested event loops, so an exit request arriving there just sets a flag that Load
 * checks after those steps. Unload is the common way out: it stops the timers, saves, and closes
 * the windows, once per object. Dialogs are left to the window host and the opt-in rules to
 * m_rules, with thin forwarding methods here.
 */
#include "app/Kalotrix.h"

#include "analysis/AnalysisTexts.h"
#include "analysis/FlexBalance.h"
#include "app/SplashNotice.h"
#include "app/WindowHost.h"
#include "clock/FrmMain.h"
#include "clock/FrmPopUp.h"
#include "clock/PopUpManager.h"
#include "clock/TrayIcon.h"
#include "core/ClockTick.h"
#include "core/GermanCalendar.h"
#include "core/SettingsKeys.h"
#include "dialogs/FrmConfig.h"
#include "dialogs/FrmWecker.h"
#include "gallery/ClockSkin.h"
#include "gallery/FrmSelect.h"
#include "gallery/PictureConverter.h"
#include "gallery/PictureDialog.h"
#include "pictures/EndOfWorkWallpaper.h"
#include "platform/AppPaths.h"
#include "platform/DesktopWallpaper.h"
#include "platform/gui/RootWindowWallpaper.h"
#include "platform/SingleInstance.h"
#include "timelog/SharedLogFolder.h"
#include "update/InternetUpdateCheck.h"
#include "update/StartupUpdate.h"
#include "update/UpdateSwitches.h"

#include <QApplication>

// Members are initialised in the order the class declares them. messages() is already called for
// m_model and reads m_options and m_messages, so both must stay declared before it. The lambdas
// capture this and look up their targets when called, which lets them refer to objects that Load
// creates later.
Kalotrix::Kalotrix(const Clock& clock, SettingsStore& settings, Options options, QObject* parent)
    : QObject(parent), m_clock(clock), m_settings(settings), m_options(std::move(options)),
      m_model(m_settings, m_clock, m_state, messages()),
      m_log(m_settings, m_clock, m_state, m_options.dataDir),
      m_rules({m_clock, m_settings, m_state, m_model, m_absence,
               [this]() -> std::unique_ptr<PresenceSource> {
                   return m_options.presenceSource ? m_options.presenceSource() : PresenceSource::create();
               },
               [this] { return FlexBalance::clockLine(m_settings, m_clock, m_options.dataDir); }}),
      m_autostart(m_options.programPath.isEmpty() ? QCoreApplication::applicationFilePath()
                                                  : m_options.programPath,
                  m_options.autostartFolder)
{
    connect(&m_model, &WorkdayModel::logEntryDue, &m_log, &LogWriter::WriteLogEntry);
    connect(&m_log, &LogWriter::dayOpened, &m_model, &WorkdayModel::adoptOpenedDay);
    connect(&m_log, &LogWriter::logFolderNotice, this, &Kalotrix::showNotice);
    m_log.setAbsence(&m_absence);
    connect(&m_absence, &AbsenceTracker::absenceEnded, &m_log, &LogWriter::addAbsence);
    // Back at the computer: the end of the day moves on at once.
    connect(&m_absence, &AbsenceTracker::presenceResumed, &m_log, &LogWriter::WriteLogEntry);
    // Before Load has made the pop-ups a reminder is dropped.
    connect(&m_absence, &AbsenceTracker::reminderDue, this, [this](const QString& text) {
        if (m_popUps)
            m_popUps->queuePopUp(QStringLiteral("Pause"), text, 0);
    });
    connect(&m_rules, &WorkdayRules::logEntryDue, &m_log, &LogWriter::WriteLogEntry);
    connect(&m_rules, &WorkdayRules::notice, this, &Kalotrix::showNotice);
    // The host is built before the clock window, which it gets later through setMainWindow.
    // Picture and update work is handed over as callbacks, because the objects behind it may not
    // exist yet.
    m_host = std::make_unique<WindowHost>(WindowHost::Services{
        m_clock,
        m_settings,
        m_state,
        m_windows,
        m_model,
        m_log,
        m_autostart,
        m_rules,
        messages(),
        m_options.dataDir,
        m_options.analysisDialogs,
        m_options.messages,
        [this]() -> UpdateBackend& { return updateBackend(); },
        installDir(),
        m_options.startUpdater,
        m_options.isOnline,
        m_options.updateLimits,
        m_options.updateEndDelay,
        [this] { return openPicture(); },
        [this](const QString& source, const QString& target) { return convertPicture(source, target); },
        [this] { LoadWallpaper(); }});
    // The updater waits for this program's end.
    connect(m_host.get(), &WindowHost::updaterStarted, this, [this] {
        Unload();
        emit finished();
    });
    // The last two callbacks hand over the instance lock: the first gives it up, the second makes
    // a new lock object on the same path and tells whether it was won. Both act on m_instance, the
    // lock that Load takes.
    m_startupUpdate = std::make_unique<StartupUpdate>(StartupUpdate::Services{
        m_clock, m_settings, messages(), m_options.dataDir, installDir(), m_options.startUpdater,
        updateBackend(), m_options.startProgram, [this] { m_instance.reset(); },
        [this] {
            m_instance = std::make_unique<SingleInstance>(m_options.lockPath);
            return m_instance->tryLock();
        }});
    connect(m_startupUpdate.get(), &StartupUpdate::notice, this, &Kalotrix::showNotice);
    // A moved end, as by "Heute keine Pause", reaches an open working-hours editor.
    connect(&m_model, &WorkdayModel::plannedEndChanged, this, [this] {
        if (FrmConfig* editor = configDialog())
            editor->ShowEnd(m_state.AeStunden, m_state.AeMinuten);
    });
    // The notice gets a callback that suppresses the log through m_log. Without the splash the log
    // has no notice set here.
    if (m_options.showSplash) {
        m_splash = std::make_unique<SplashNotice>([this] { m_log.SuppressByEscape(); });
        m_log.setNotice(m_splash.get());
    }
}

// Saves and closes while the members still exist. It does nothing more when Unload has already run
// or no clock window was made.
Kalotrix::~Kalotrix()
{
    Unload();
}

// Returns true once the timers run, false when the program must end. Until the clock window exists
// a plain return is enough, as Unload would do nothing; after that each early end goes through
// abortLoad, so that place and log are saved.
bool Kalotrix::Load()
{
    WorkdayState& st = m_state;

    // While this is set, requestExit leaves the cleaning up to Load instead of unloading objects
    // that Load is still using.
    m_loading = true;
    m_exitRequested = false;
    // A second instance ends at once and silently.
    m_instance = std::make_unique<SingleInstance>(m_options.lockPath);
    if (!m_instance->tryLock()) {
        m_loading = false;
        return false;
    }
    // A true result ends this run before any window is made.
    if (m_startupUpdate->resume()) {
        m_loading = false;
        return false;
    }

    // A setting of 5 gives 300 ticks.
    st.AutoSaveTicks = m_settings.read(SettingsKeys::AutoSaveInterval) * 60;

    m_autostart.takeOverSystemEntry();

    // From here on showNotice has somewhere to show its texts; the clock tick and the wallpaper
    // later take references to this object.
    m_popUps = std::make_unique<PopUpManager>(m_state, m_windows, m_clock);
    m_main = std::make_unique<FrmMain>(
        FrmMain::Services{m_clock, m_settings, m_state, m_model, m_log, m_autostart, m_windows});
    m_messages.setOwner(m_main.get());
    m_host->setMainWindow(m_main.get());
    // Unload comes first, so whoever receives finished finds the log and settings already written.
    connect(m_main.get(), &FrmMain::quitRequested, this, [this] {
        Unload();
        emit finished();
    });
    connect(m_main.get(), &FrmMain::wizardRequested, this, &Kalotrix::showWizard);
    connect(m_main.get(), &FrmMain::workingHoursMenuTriggered, this, &Kalotrix::toggleConfigDialog);
    connect(m_main.get(), &FrmMain::alarmMenuTriggered, this, &Kalotrix::toggleAlarmDialog);
    connect(m_main.get(), &FrmMain::advancedSettingsRequested, this, &Kalotrix::showAdvancedSettings);
    connect(m_main.get(), &FrmMain::absencesRequested, this, &Kalotrix::showAbsences);
    connect(m_main.get(), &FrmMain::analysisRequested, m_host.get(), &WindowHost::showAnalysis);
    connect(m_popUps.get(), &PopUpManager::updateDialogRequested, this, &Kalotrix::showUpdateDialog);
    connect(m_main.get(), &FrmMain::internetUpdateRequested, this, &Kalotrix::showUpdateDialog);
    connect(m_popUps.get(), &PopUpManager::alarmDialogRequested, m_host.get(),
            &WindowHost::openAlarmDialogUnlessLoaded);
    // The satellites follow the clock's shape and text colour.
    connect(m_main.get(), &FrmMain::shapeChanged, m_host.get(), &WindowHost::applyShape);
    connect(m_main.get(), &FrmMain::fontColorChanged, m_host.get(), &WindowHost::changeFontColor);

    // The values are first read as text to tell a missing setting from a stored 0. With MainLeft
    // "0" and no MainTop, the clock moves to x = 0 and keeps its own y.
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
            m_host->runStartupWizard();
        }
    }
    // An exit during the wizard leaves before FirstStart is cleared, so the wizard is offered
    // again at the next start.
    if (m_exitRequested)
        return abortLoad();
    m_settings.SaveSwitch(SettingsKeys::FirstStart, false);

    m_model.ActivateProgress(m_log.loggedBegin(m_clock.today()));
    m_log.LoadFromStore();
    m_model.LoadNoBreakFromStore();
    m_log.ActivateLogfile();
    // ActivateLogfile may wait in the log notice, so an exit request can have come in meanwhile.
    if (m_exitRequested)
        return abortLoad();

    m_model.LoadDayFromStore();

    m_main->loadNoticeSwitches();
    st.DesktopWP = m_settings.read(SettingsKeys::DesktopWP);
    m_main->loadShape();

    FrmSelect::loadChangeWallpaper(st, m_settings);
    // This must come before the next two steps: LoadWallpaper does nothing without m_skin, and
    // restoring the desktop needs m_endOfWorkWallpaper.
    setUpPictures();
    LoadWallpaper();
    // The wallpaper an earlier run left on the desktop goes back, as at a new login.
    m_endOfWorkWallpaper->restoreAtStart();

    m_main->loadFontColor();

    // The local update can end the start, either for its own reasons or because an exit was
    // requested while it ran.
    if (!runLocalUpdate())
        return abortLoad();

    m_tray = std::make_unique<TrayIcon>(m_state, m_clock, *m_main);
    connect(m_main.get(), &FrmMain::trayTextChanged, m_tray.get(), &TrayIcon::UpdateTrayIcon);
    m_tray->AddTrayIcon(m_settings.readBool(SettingsKeys::FormVisible));

    // ErrorCheck is 0 while the program runs and is set again by Unload. Finding 0 here means that
    // the last run did not get that far, so this test must stay ahead of the line below that
    // clears the switch. The warning is about the log and appears just for LogMode 1.
    if (m_settings.read(SettingsKeys::ErrorCheck) == 0 && st.LogMode == 1) {
        m_popUps->ShowPopUp(
            QStringLiteral("Fehler beim Beenden von Kalotrix"),
            QStringLiteral("Kalotrix wurde nach der letzten Sitzung nicht ordnungsgemäß beendet. "
                           "Die Daten in Ihrer Logdatei könnten fehlerhaft sein. Bitte überprüfen "
                           "Sie, ob die Arbeitszeiten korrekt eingetragen wurden."),
            0, true);
    }

    // What the start found of the last update is told once; the work folders it left go.
    m_startupUpdate->tellOutcome();

    m_tray->setNoFlash(m_settings.read(SettingsKeys::NoFlash) == 1);

    m_log.WriteLogEntry();
    m_settings.SaveSwitch(SettingsKeys::ErrorCheck, false);

    m_rules.applyAtStart();
    noticeConflictCopies();
    // The tick keeps working with the pop-ups and the clock window, so both must exist by now.
    m_tick = std::make_unique<ClockTick>(ClockTick::Services{m_clock, m_settings, m_state, m_model, m_log,
                                                             *m_popUps, m_sound, *m_main, m_options.dataDir});
    // Yesterday is finished now: the balance takes it.
    connect(m_tick.get(), &ClockTick::newDay, this, &Kalotrix::refreshFlexTime);
    m_tick->setAbsence(&m_absence);
    connect(m_tick.get(), &ClockTick::ticked, &m_absence, &AbsenceTracker::checkClocks);
    // The absence day starts at the begin of work: if ABeginn reads as 08:15, it starts today at
    // 08:15, even when the program was started later. A begin that cannot be parsed is replaced by
    // the current time.
    const QTime begun = GermanCalendar::parseTime(m_state.ABeginn);
    m_absence.startDay(QDateTime(m_clock.today(), begun.isValid() ? begun : m_clock.time()));
    connect(m_tick.get(), &ClockTick::newDay, this, [this] { m_absence.startDay(m_clock.now()); });
    connect(m_tick.get(), &ClockTick::newDay, this, &Kalotrix::noticeConflictCopies);
    connect(m_tick.get(), &ClockTick::endOfWork, this, [this] { m_endOfWorkWallpaper->FeierabendOn(); });
    // The timers start after the tick's connections are made, so the first tick already reaches
    // the absence tracker and the other receivers.
    m_main->startTimers(*m_tick);
    applyPresence();
    m_loading = false;
    return true;
}

// Ends a start that has already made the clock window. It does not emit finished; the false that
// Load passes on tells the caller.
bool Kalotrix::abortLoad()
{
    m_loading = false;
    Unload();
    return false;
}

// During start-up Load is still on the call stack, so nothing may be torn down here: the flag is
// set, the waiting loops are ended, and Load unloads when it reaches its next check. Once running,
// the exit happens directly.
void Kalotrix::requestExit()
{
    if (m_loading) {
        // Start-up waits in a question, the wizard or the log notice: end those
        // loops, and start-up stops at its next step.
        m_exitRequested = true;
        // Closing one dialog can uncover another beneath it, hence the loop. A dialog that refuses
        // to close stays the active one, and the break keeps this from looping forever.
        while (QWidget* modal = QApplication::activeModalWidget()) {
            modal->close();
            if (QApplication::activeModalWidget() == modal)
                break;
        }
        // Also ends a waiting loop that has no modal window. When no event loop is running, the
        // call has no effect.
        QCoreApplication::exit(0);
        return;
    }
    Unload();
    emit finished();
}

// Unlike Unload, this leaves ErrorCheck alone. If the session is killed afterwards, the next start
// still sees a run that did not end in order.
void Kalotrix::commitData()
{
    // A session checkpoint or a logout that may still be cancelled: keep running.
    if (!m_main || m_unloaded)
        return;
    saveWindowPlace();
    m_log.WriteLogEntry();
}

// Needs the clock window; both callers check for it. The position is stored in twips, the unit in
// which Load reads it back.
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

// Runs once per object and needs the clock window. Whatever could still trigger work is stopped
// first, then place, switch and log are saved, and the windows go last, so the clock's position is
// read before it is hidden.
void Kalotrix::Unload()
{
    if (m_unloaded || !m_main)
        return;
    // Set before the work begins, so that a call coming back here while windows close returns at
    // once.
    m_unloaded = true;
    m_main->stopTimers();
    m_rules.stop();
    m_updateCheck.reset();
    m_host->closeUpdateDialog();
    if (m_tray)
        m_tray->timer3().stop();
    saveWindowPlace();
    m_settings.SaveSwitch(SettingsKeys::ErrorCheck, true);
    m_log.WriteLogEntry();
    if (m_tray)
        m_tray->RemoveTrayIcon();
    if (m_popUps)
        m_popUps->closePopUp();
    m_host->closeAll();
    // Hidden, not destroyed: a quit from the menu arrives through a signal of this very window,
    // which must survive until that call returns. The destructor frees it later.
    m_main->hide();
}

// The dialogs live in the window host; these reach them for the menu and the tests.
FrmInput* Kalotrix::wizard() const
{
    return m_host->wizard();
}

FrmConfig* Kalotrix::configDialog() const
{
    return m_host->configDialog();
}

FrmWecker* Kalotrix::alarmDialog() const
{
    return m_host->alarmDialog();
}

FrmErweitert* Kalotrix::advancedDialog() const
{
    return m_host->advancedDialog();
}

FrmAbwesenheiten* Kalotrix::absenceDialog() const
{
    return m_host->absenceDialog();
}

FrmSelect* Kalotrix::skinGallery() const
{
    return m_host->skinGallery();
}

FrmUpdate* Kalotrix::updateDialog() const
{
    return m_host->updateDialog();
}

void Kalotrix::showWizard()
{
    m_host->showWizard();
}

void Kalotrix::toggleConfigDialog()
{
    m_host->toggleConfigDialog();
}

void Kalotrix::toggleAlarmDialog()
{
    m_host->toggleAlarmDialog();
}

void Kalotrix::showAdvancedSettings()
{
    m_host->showAdvancedSettings();
}

void Kalotrix::showAbsences()
{
    m_host->showAbsences();
}

void Kalotrix::showSkinGallery()
{
    m_host->showSkinGallery();
}

// A click can still arrive when the program is ending; no new dialog opens then, nor before the
// clock window exists.
void Kalotrix::showUpdateDialog()
{
    if (m_unloaded || !m_main)
        return;
    m_host->showUpdateDialog();
}

void Kalotrix::applyAdvancedSettings()
{
    m_rules.applyAdvancedSettings();
}

void Kalotrix::applyPresence()
{
    m_rules.applyPresence();
}

void Kalotrix::refreshFlexTime()
{
    m_rules.refreshFlexTime();
}

void Kalotrix::noticeUnreadableSettings()
{
    m_rules.noticeUnreadableSettings();
}

// A notice that comes before Load has made the pop-ups is dropped, not kept for later.
void Kalotrix::showNotice(const QString& title, const QString& text)
{
    if (m_popUps)
        m_popUps->ShowPopUp(title, text, 0, false);
}

// The message service from the options takes precedence; otherwise it is the program's own, whose
// boxes belong to the clock once Load has set the owner.
MessageService& Kalotrix::messages()
{
    return m_options.messages ? *m_options.messages : m_messages;
}

// Runs at start and at each new day, and looks at the current year's copies in a shared folder
// that is switched on. unnoticedCopies narrows them down with the help of the settings, and no
// pop-up appears when nothing is left. The pop-ups must exist.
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

// Called by Load after the clock window and the pop-ups, as both are passed on by reference. A
// wallpaper from the options replaces the desktop's own; then neither of the two platform objects
// is created.
void Kalotrix::setUpPictures()
{
    Wallpaper* wallpaper = m_options.wallpaper;
    if (!wallpaper) {
        m_rootWallpaper = std::make_unique<RootWindowWallpaper>();
        m_desktopWallpaper = std::make_unique<DesktopWallpaper>(
            DesktopWallpaper::desktopOf(qEnvironmentVariable("XDG_CURRENT_DESKTOP")), m_commands, m_settings,
            m_rootWallpaper.get());
        // The end-of-work wallpaper below keeps using this object, which is why it is a member and
        // not a local.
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
    // Looked up each time the menu opens, so the entry follows the gallery without being told when
    // it closes.
    connect(m_main.get(), &FrmMain::menuAboutToShow, this,
            [this] { m_main->action(QStringLiteral("MnuWallpaper"))->setEnabled(!m_host->skinGallery()); });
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

// Does nothing until setUpPictures has made the skin. A call from the window host before that, as
// during the first wizard, loses nothing, because Load calls this again right after the setup.
void Kalotrix::LoadWallpaper()
{
    if (m_skin)
        m_skin->LoadWallpaper();
}

QString Kalotrix::installDir() const
{
    return m_options.installDir.isEmpty() ? AppPaths::installDir() : m_options.installDir;
}

// Connects the two update switches of the menu, runs the local update and then sets up the
// Internet check. On false the Internet check is not created, and Load aborts.
bool Kalotrix::runLocalUpdate()
{
    m_updateSwitches = std::make_unique<UpdateSwitches>(m_settings, messages());
    connect(m_main->action(QStringLiteral("MnuAutoUpdate")), &QAction::triggered, this,
            [this] { m_updateSwitches->MnuAutoUpdate(); });
    connect(m_main->action(QStringLiteral("MnuAutoInternetUpdate")), &QAction::triggered, this,
            [this] { m_updateSwitches->MnuAutoInternetUpdate(); });
    // The check marks are set from the switches whenever the menu opens, so they show the current
    // state and not what the last click toggled.
    connect(m_main.get(), &FrmMain::menuAboutToShow, this, [this] {
        m_main->action(QStringLiteral("MnuAutoUpdate"))->setChecked(m_updateSwitches->autoUpdate() != 0);
        m_main->action(QStringLiteral("MnuAutoInternetUpdate"))
            ->setChecked(m_updateSwitches->autoInternetUpdate() != 0);
    });

    // Connected before the update runs, so a result reported during the call already shows or
    // hides the entry.
    connect(m_startupUpdate.get(), &StartupUpdate::localFolderChecked, this,
            [this](bool exists) { m_main->action(QStringLiteral("MnuAutoUpdate"))->setVisible(exists); });
    // The update gets the exit flag as a callback and can ask for its current value while it
    // works.
    if (!m_startupUpdate->runLocalUpdate(*m_updateSwitches, [this] { return m_exitRequested; }))
        return false;
    // Must come before start below, which takes the value read here.
    m_updateSwitches->readAutoInternetUpdate();
    // Timer5 runs in this run only when the switch was on at start.
    m_updateCheck = std::make_unique<InternetUpdateCheck>(InternetUpdateCheck::Services{
        m_clock, m_settings, *m_popUps, updateBackend(), m_options.isOnline, m_options.updateLimits});
    m_updateCheck->start(m_updateSwitches->autoInternetUpdate() == 1);
    return true;
}

// Returns a reference that callers may keep: either the backend from the options, which must
// outlive this object, or the member m_updateModule.
UpdateBackend& Kalotrix::updateBackend()
{
    return m_options.updateBackend ? *m_options.updateBackend : m_updateModule;
}
