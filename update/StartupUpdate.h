#pragma once

#include "update/UpdaterLauncher.h"

#include <functional>
#include <memory>
#include <QObject>
#include <QString>

class Clock;
class MessageService;
class SettingsStore;
class UpdateBackend;
class UpdateRecovery;
class UpdateSwitches;

// The update work of the program's start: an update cut off by a crash is
// finished or undone, the new program takes over when it was finished, the
// local update runs, and what the start found is told once.
class StartupUpdate : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        const Clock& clock;
        SettingsStore& settings;
        MessageService& messages;
        QString dataDir;
        QString installDir;
        UpdaterLauncher::Starter startUpdater; // empty: detached
        UpdateBackend& backend;
        // Starts the new program after a cut-off update was finished; empty: detached.
        std::function<bool(const QString& program)> startProgram;
        // The single-instance lock: the new program needs it.
        std::function<void()> releaseLock;
        std::function<bool()> takeLock; // false: another program took it meanwhile
    };

    explicit StartupUpdate(Services services, QObject* parent = nullptr);
    ~StartupUpdate() override;

    // Before the program uses its files; true when the program must end,
    // because the new one took over or took the lock.
    bool resume();
    // The local update's start-up steps; false when the program must end.
    bool runLocalUpdate(UpdateSwitches& switches, const std::function<bool()>& exitRequested);
    // What the start found of the last update, as notice, once; the work folders it left go.
    void tellOutcome();

signals:
    void notice(const QString& title, const QString& text);
    // A local update folder is set: whether it exists.
    void localFolderChecked(bool exists);

private:
    bool restartIntoNewProgram();

    Services m_services;
    std::unique_ptr<UpdateRecovery> m_recovery; // what the start found of the last update
};
