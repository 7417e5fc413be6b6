#pragma once

#include "core/AbsenceTracker.h"
#include "core/Clock.h"
#include "core/SettingsStore.h"
#include "core/WorkdayModel.h"
#include "core/WorkdayRules.h"
#include "core/WorkdayState.h"
#include "platform/Autostart.h"
#include "platform/gui/QtMessageService.h"
#include "platform/gui/QtSoundService.h"
#include "platform/PresenceSource.h"
#include "platform/QtCommandRunner.h"
#include "timelog/LogWriter.h"
#include "update/ModuleUpdateBackend.h"
#include "update/UpdateFetcher.h"
#include "update/UpdaterLauncher.h"
#include "widgets/OpenWindows.h"

#include <chrono>
#include <functional>
#include <memory>
#include <QObject>

class AnalysisDialogs;
class ClockSkin;
class ClockTick;
class DesktopWallpaper;
class EndOfWorkWallpaper;
class FrmSelect;
class RootWindowWallpaper;
class Wallpaper;
class FrmConfig;
class FrmAbwesenheiten;
class FrmErweitert;
class FrmInput;
class FrmMain;
class FrmUpdate;
class FrmWecker;
class InternetUpdateCheck;
class PopUpManager;
class SatelliteWindow;
class SingleInstance;
class SplashNotice;
class TrayIcon;
class StartupUpdate;
class UpdateSwitches;
class WindowHost;

// The program: owns the shared state and the services, and runs the start-up
// and exit sequences around the clock window.
class Kalotrix : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        QString dataDir;
        bool showSplash = true;  // tests open the log without the notice window
        QString lockPath;        // empty: in $XDG_RUNTIME_DIR
        QString programPath;     // for the autostart entry; empty: this program
        QString autostartFolder; // empty: $XDG_CONFIG_HOME/autostart
        // Empty: message boxes owned by the clock.
        MessageService* messages = nullptr;
        AnalysisDialogs* analysisDialogs = nullptr; // empty: the analysis window's own boxes and dialogs
        QString installDir;                         // the program's folder; empty: this program's
        UpdaterLauncher::Starter startUpdater;      // empty: detached
        // Starts the new program after the start finished a cut-off update; empty: detached.
        std::function<bool(const QString& program)> startProgram;
        // Empty: the wallpaper of the desktop in XDG_CURRENT_DESKTOP.
        Wallpaper* wallpaper = nullptr;
        // Empty: the open dialog "Hintergrundbild öffnen".
        std::function<QString()> openPicture;
        // The update's network, archive and signature work; empty: the update module.
        UpdateBackend* updateBackend = nullptr;
        // The Internet update: empty: the backend decides.
        std::function<bool()> isOnline;
        UpdateFetcher::Limits updateLimits = {};
        // From starting the updater to the program's end.
        std::chrono::milliseconds updateEndDelay{2000};
        // Locks, suspend and idle time; empty: the desktop's own.
        std::function<std::unique_ptr<PresenceSource>()> presenceSource;
    };

    Kalotrix(const Clock& clock, SettingsStore& settings, Options options, QObject* parent = nullptr);
    ~Kalotrix() override;

    // The start-up sequence; false when the program must end at once.
    bool Load();
    // The exit sequence, run once.
    void Unload();
    // SIGTERM, SIGHUP, SIGINT or the session's end: the program ends in order,
    // also while start-up still waits in a question or the log notice.
    void requestExit();
    // The session saves its state: write the log, keep running.
    void commitData();

    WorkdayState& state() { return m_state; }
    const OpenWindows& windows() const { return m_windows; }
    FrmMain* clockWindow() { return m_main.get(); }
    PopUpManager* popUps() { return m_popUps.get(); }
    ClockTick* tick() { return m_tick.get(); }
    Autostart& autostart() { return m_autostart; }
    LogWriter& log() { return m_log; }
    InternetUpdateCheck* updateCheck() { return m_updateCheck.get(); }
    WorkdayModel& model() { return m_model; }
    AbsenceTracker& absence() { return m_absence; }
    // The presence source while absences count as breaks, or null.
    PresenceSource* presence() const { return m_rules.presence(); }
    // This run is the first start: the wizard was offered.
    bool firstStart() const { return m_firstStart; }
    // The open dialogs, or null.
    FrmInput* wizard() const;
    FrmConfig* configDialog() const;
    FrmWecker* alarmDialog() const;
    FrmErweitert* advancedDialog() const;
    FrmAbwesenheiten* absenceDialog() const;
    FrmSelect* skinGallery() const;
    FrmUpdate* updateDialog() const;
    UpdateBackend& updateBackend();

    // "Konfigurationsassistent...", not modal.
    void showWizard();
    // The menu entries "Arbeitszeit" and "Wecker": open the dialog, or close it when it is loaded.
    void toggleConfigDialog();
    void toggleAlarmDialog();
    // "Erweiterte Einstellungen...", not modal; its changes reach the clock at once.
    void showAdvancedSettings();
    // "Abwesenheiten...", not modal; a change reaches the flextime line at once.
    void showAbsences();
    // The clock takes the opt-in settings: the warning, today's day off, the flextime line.
    void applyAdvancedSettings();
    // Absences as breaks: connects the presence source when the option is on, and only then.
    void applyPresence();
    // The flextime line of the menu and the tray, from the logs of every year counted.
    void refreshFlexTime();
    // A notice naming settings of the opt-in rules that cannot be read.
    void noticeUnreadableSettings();
    // The sync services' conflict copies in the shared log folder, each named once.
    void noticeConflictCopies();
    // "Skin...", not modal; the entry is disabled while the gallery is open.
    void showSkinGallery();
    // "Update (Internet)..." and a click on the update notice, not modal.
    void showUpdateDialog();
    WindowHost& windowHost() { return *m_host; }
    WorkdayRules& rules() { return m_rules; }
    // Puts the chosen skin on the clock.
    void LoadWallpaper();

signals:
    void finished();

private:
    MessageService& messages();
    // The notices of the log, the rules and the start's update, once the pop-ups exist.
    void showNotice(const QString& title, const QString& text);
    bool abortLoad();
    void saveWindowPlace();
    QString installDir() const;
    // The local update's start-up steps; false when the program must end.
    bool runLocalUpdate();
    void setUpPictures();
    QString openPicture();
    bool convertPicture(const QString& source, const QString& destination) const;

    const Clock& m_clock;
    SettingsStore& m_settings;
    Options m_options;
    WorkdayState m_state;
    OpenWindows m_windows;
    QtMessageService m_messages;
    QtSoundService m_sound;
    // Outlives every window that sends a request through it.
    ModuleUpdateBackend m_updateModule;
    WorkdayModel m_model;
    LogWriter m_log;
    AbsenceTracker m_absence{m_clock};
    WorkdayRules m_rules;
    Autostart m_autostart;
    std::unique_ptr<SingleInstance> m_instance;
    std::unique_ptr<SplashNotice> m_splash;
    std::unique_ptr<PopUpManager> m_popUps;
    std::unique_ptr<StartupUpdate> m_startupUpdate;
    std::unique_ptr<WindowHost> m_host;
    std::unique_ptr<FrmMain> m_main;
    std::unique_ptr<ClockTick> m_tick;
    std::unique_ptr<TrayIcon> m_tray;
    std::unique_ptr<UpdateSwitches> m_updateSwitches;
    std::unique_ptr<InternetUpdateCheck> m_updateCheck;
    QtCommandRunner m_commands;
    std::unique_ptr<RootWindowWallpaper> m_rootWallpaper;
    std::unique_ptr<DesktopWallpaper> m_desktopWallpaper;
    std::unique_ptr<EndOfWorkWallpaper> m_endOfWorkWallpaper;
    std::unique_ptr<ClockSkin> m_skin;
    bool m_firstStart = false;
    bool m_unloaded = false;
    bool m_loading = false;
    bool m_exitRequested = false;
};
