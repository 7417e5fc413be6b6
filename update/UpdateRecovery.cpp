#include "update/UpdateRecovery.h"

#include "update/UpdateInstaller.h"
#include "update/UpdateManifest.h"
#include "update/UpdateOutcome.h"
#include "update/UpdateTexts.h"
#include "update/UpdateWorkFolder.h"
#include "update/VersionInfo.h"

#include <QDir>
#include <utility>

namespace {

QString versionOf(const QString& program)
{
    const auto v = VersionInfo::readFileVersion(program);
    return v ? v->version().text() : QString();
}

} // namespace

UpdateRecovery::UpdateRecovery(QString installDir, QString libraryDir, QString dataDir, Log log)
    : m_installDir(std::move(installDir)), m_libraryDir(std::move(libraryDir)), m_dataDir(std::move(dataDir)),
      m_log(std::move(log))
{
}

void UpdateRecovery::resume()
{
    // Also removes a journal whose first write never completed.
    UpdateInstaller installer(m_installDir, m_libraryDir, m_log);
    installer.resume();
    m_resumed = installer.resumed();
    m_finished = m_resumed == UpdateInstaller::Resumed::Finished;
    m_error = installer.error();
}

bool UpdateRecovery::handOver()
{
    UpdateOutcome finished{versionOf(QDir(m_installDir).filePath(QStringLiteral("kalotrix"))), true, {}};
    finished.finishedAtStart = true;
    return finished.save(m_dataDir);
}

void UpdateRecovery::takeBack()
{
    UpdateOutcome::take(m_dataDir);
}

QString UpdateRecovery::takeNotice()
{
    // The work folders no live updater uses, the newest first: that one holds
    // the release that was (or was to be) installed.
    const QStringList left = UpdateWorkFolder::leftovers(m_dataDir);
    const QString work = left.value(0);
    const QString release =
        work.isEmpty() ? QString() : versionOf(QDir(work).filePath(QStringLiteral("kalotrix")));
    // A dead updater may have installed it all before it could say so.
    bool installed = false;
    if (!work.isEmpty())
        if (const auto manifest = UpdateManifest::load(work))
            installed = manifest->verifyInstalled(m_installDir, m_libraryDir);
    const auto outcome = UpdateOutcome::take(m_dataDir);
    bool removed = true;
    for (const QString& path : left) {
        if (!UpdateWorkFolder::remove(path)) {
            removed = removed && path != work;
            if (m_log)
                m_log(QStringLiteral("Der Ordner \"%1\" konnte nicht entfernt werden.").arg(path));
        }
    }

    const UpdateInstaller::Resumed resumed = std::exchange(m_resumed, UpdateInstaller::Resumed::Nothing);
    switch (resumed) {
    case UpdateInstaller::Resumed::Finished:
        return UpdateTexts::completed(versionOf(QDir(m_installDir).filePath(QStringLiteral("kalotrix")))) +
               u' ' + UpdateTexts::restartNeeded();
    case UpdateInstaller::Resumed::RolledBack:
        return UpdateTexts::interrupted(release);
    case UpdateInstaller::Resumed::Failed:
        return UpdateTexts::notFinished(release, m_error);
    case UpdateInstaller::Resumed::Nothing:
        break;
    }
    // The updater's own word, when it got that far.
    if (outcome)
        return outcome->notice();
    // A folder that stays would be told of again at every start.
    if (work.isEmpty() || !removed)
        return {};
    return installed ? UpdateTexts::completed(release) : UpdateTexts::interrupted(release);
}
