#pragma once

#include "platform/gui/QtMessageService.h"
#include "update/UpdateFetcher.h"
#include "update/UpdaterLauncher.h"

#include <chrono>
#include <functional>
#include <QList>
#include <QObject>
#include <QPointer>

class AnalysisDialogs;
class Autostart;
class Clock;
class FrmAbwesenheiten;
class FrmConfig;
class FrmErweitert;
class FrmInput;
class FrmMain;
class FrmSelect;
class FrmUpdate;
class FrmWecker;
class LogWriter;
class MessageService;
class SatelliteWindow;
class SettingsStore;
class UpdateBackend;
class WorkdayModel;
class WorkdayRules;
struct OpenWindows;
struct WorkdayState;

// Opens and closes the program's dialogs around the clock window. The windows
// write their entries in OpenWindows; a pointer only reaches a window while
// its entry says it is open.
class WindowHost : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        const Clock& clock;
        SettingsStore& settings;
        WorkdayState& state;
        OpenWindows& windows;
        WorkdayModel& model;
        LogWriter& log;
        Autostart& autostart;
        WorkdayRules& rules;
        MessageService& messages;
        QString dataDir;
        AnalysisDialogs* analysisDialogs = nullptr;
        // The update dialog's boxes; null: its own, captioned "Kalotrix Internet-Update".
        MessageService* updateMessages = nullptr;
        std::function<UpdateBackend&()> updateBackend;
        QString installDir;
        UpdaterLauncher::Starter startUpdater;
        std::function<bool()> isOnline;
        UpdateFetcher::Limits updateLimits = {};
        std::chrono::milliseconds updateEndDelay{2000};
        // The skin gallery's picture work.
        std::function<QString()> openPicture;
        std::function<bool(const QString& source, const QString& destination)> convertPicture;
        std::function<void()> loadWallpaper;
    };

    explicit WindowHost(Services services, QObject* parent = nullptr);
    ~WindowHost() override;

    // The clock window owns the dialogs.
    void setMainWindow(FrmMain* main) { m_main = main; }

    // The open dialogs, or null.
    FrmInput* wizard() const;
    FrmConfig* configDialog() const;
    FrmWecker* alarmDialog() const;
    FrmErweitert* advancedDialog() const;
    FrmAbwesenheiten* absenceDialog() const;
    FrmSelect* skinGallery() const;
    FrmUpdate* updateDialog() const;

    // The first start's wizard, modal; the day is set up after it closed.
    void runStartupWizard();
    // "Konfigurationsassistent...", not modal.
    void showWizard();
    // The menu entries "Arbeitszeit" and "Wecker": open the dialog, or close it when it is loaded.
    void toggleConfigDialog();
    void toggleAlarmDialog();
    // The alarm's pop-up asks for the dialog: opened unless loaded.
    void openAlarmDialogUnlessLoaded();
    // "Erweiterte Einstellungen...", not modal; its changes reach the clock at once.
    void showAdvancedSettings();
    // "Abwesenheiten...", not modal; a change reaches the flextime line at once.
    void showAbsences();
    // "Skin...", not modal.
    void showSkinGallery();
    // "Update (Internet)..." and a click on the update notice, not modal.
    void showUpdateDialog();
    // "Auswertung...": the analysis window.
    void showAnalysis(const QString& logFile);
    // The satellites follow the clock's shape and text colour.
    void applyShape();
    void changeFontColor();
    // The update dialog ends its work at the program's end.
    void closeUpdateDialog();
    // Loaded dialogs close even while still hidden, then every other window but the clock.
    void closeAll();

signals:
    // The updater waits for this program's end.
    void updaterStarted();

private:
    void openAlarmDialog();
    QList<SatelliteWindow*> loadedSatellites() const;

    Services m_services;
    FrmMain* m_main = nullptr;
    QtMessageService m_updateMessages{nullptr, QStringLiteral("Kalotrix Internet-Update")};
    QPointer<FrmUpdate> m_update;
    QPointer<FrmInput> m_wizard;
    QPointer<FrmConfig> m_config;
    QPointer<FrmWecker> m_wecker;
    QPointer<FrmErweitert> m_erweitert;
    QPointer<FrmAbwesenheiten> m_abwesenheiten;
    QPointer<FrmSelect> m_select;
};
