#include "update/StartupUpdate.h"

#include "core/Clock.h"
#include "core/SettingsKeys.h"
#include "core/SettingsStore.h"
#include "platform/InstallLocation.h"
#include "update/LocalUpdate.h"
#include "update/UpdateRecovery.h"
#include "update/UpdateSwitches.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>

StartupUpdate::StartupUpdate(Services services, QObject* parent)
    : QObject(parent), m_services(std::move(services))
{
}

StartupUpdate::~StartupUpdate() = default;

bool StartupUpdate::resume()
{
    // An update cut off by a crash is finished or undone before the program
    // uses its files; the updater holds our lock while it installs.
    const QString logPath = QDir(m_services.dataDir).filePath(QStringLiteral("kalotrix-updater.log"));
    m_recovery = std::make_unique<UpdateRecovery>(
        m_services.installDir, InstallLocation::libraryDir(m_services.installDir), m_services.dataDir,
        [this, logPath](const QString& text) {
            QFile f(logPath);
            if (f.open(QIODevice::WriteOnly | QIODevice::Append))
                f.write(
                    (m_services.clock.now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) + text + u'\n')
                        .toUtf8());
        });
    m_recovery->resume();
    return m_recovery->finishedInstall() && restartIntoNewProgram();
}

bool StartupUpdate::restartIntoNewProgram()
{
    // The new files took their places under this process, which is the old
    // program: the new one takes over and tells the update. It needs our lock.
    if (!m_recovery->handOver())
        return false;
    if (m_services.releaseLock)
        m_services.releaseLock();
    const QString program = QDir(m_services.installDir).filePath(QStringLiteral("kalotrix"));
    if (m_services.startProgram ? m_services.startProgram(program)
                                : QProcess::startDetached(program, {}, m_services.installDir))
        return true;
    // This one runs on, when nobody took the lock meanwhile, and asks for a restart.
    if (m_services.takeLock && !m_services.takeLock())
        return true;
    m_recovery->takeBack();
    return false;
}

bool StartupUpdate::runLocalUpdate(UpdateSwitches& switches, const std::function<bool()>& exitRequested)
{
    LocalUpdate local({m_services.settings, m_services.messages, m_services.dataDir, m_services.installDir,
                       m_services.startUpdater, m_services.backend});
    if (m_services.settings.readText(SettingsKeys::UpdatePath).isEmpty())
        return true;
    emit localFolderChecked(local.folderExists());
    switches.readAutoUpdate();
    // CheckVersion reads the folder's program itself, once.
    if (switches.autoUpdate() == 1 && local.CheckVersion() == LocalUpdate::Outcome::EndProgram)
        return false;
    return !(exitRequested && exitRequested());
}

void StartupUpdate::tellOutcome()
{
    if (!m_recovery)
        return;
    if (const QString text = m_recovery->takeNotice(); !text.isEmpty())
        emit notice(QStringLiteral("Kalotrix-Update"), text);
}
