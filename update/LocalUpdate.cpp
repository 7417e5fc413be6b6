#include "update/LocalUpdate.h"

#include "core/MessageService.h"
#include "core/SettingsStore.h"
#include "platform/AppPaths.h"
#include "platform/InstallLocation.h"
#include "update/FileHash.h"
#include "update/UpdateBackend.h"
#include "update/UpdateManifest.h"
#include "update/UpdateTexts.h"
#include "update/UpdateWorkFolder.h"
#include "update/VersionInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kProgram = QStringLiteral("kalotrix");
const QString kUpdater = QStringLiteral("kalotrix-updater");
constexpr qint64 kMaxFile = qint64(256) * 1024 * 1024;

// Reads a file of the share once, capped.
bool copyInto(const QString& from, const QString& folder, QByteArray* bytes = nullptr)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = in.read(kMaxFile + 1);
    if (data.size() > kMaxFile)
        return false;
    QFile out(QDir(folder).filePath(QFileInfo(from).fileName()));
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly) || out.write(data) != data.size())
        return false;
    // The copied updater runs from here (the share may be mounted noexec).
    if (!out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return false;
    if (bytes)
        *bytes = data;
    return true;
}

} // namespace

LocalUpdate::LocalUpdate(Services services) : m_s(std::move(services))
{
    if (!m_s.start)
        m_s.start = UpdaterLauncher::start;
}

QString LocalUpdate::path(const QString& name) const
{
    const QString folder = m_s.settings.readText(SettingsKeys::UpdatePath);
    if (folder.isEmpty())
        return {};
    return AppPaths::join(folder, name);
}

QString LocalUpdate::programPath() const
{
    return path(kProgram);
}

bool LocalUpdate::folderExists() const
{
    const QString exe = programPath();
    if (exe.isEmpty())
        return false;
    QString folder = exe;
    if (folder.endsWith(u'/' + kProgram, Qt::CaseInsensitive))
        folder.chop(kProgram.size() + 1);
    return QFileInfo(folder.isEmpty() ? QStringLiteral("/") : folder).isDir();
}

bool LocalUpdate::offersProgram() const
{
    const QString exe = programPath();
    return !exe.isEmpty() && VersionInfo::ReadProductName(exe) == QStringLiteral("Kalotrix");
}

LocalUpdate::Outcome LocalUpdate::CheckVersion()
{
    m_updateAvailable = false;
    const QString exe = programPath();
    if (exe.isEmpty() || VersionInfo::ReadProductName(exe) != QStringLiteral("Kalotrix"))
        return Outcome::Continue;
    const auto fileVersion = VersionInfo::readFileVersion(exe);
    if (!fileVersion)
        return Outcome::Continue;
    const ProgramVersion version = fileVersion->version();
    m_updateVersionText = version.text();
    m_updateAvailable = version > m_running;
    if (m_s.settings.readText(SettingsKeys::UpdateVersion) == m_updateVersionText || !m_updateAvailable)
        return Outcome::Continue;

    if (!InstallLocation::canUpdateItself(m_s.installDir)) {
        m_s.messages.inform(UpdateTexts::systemInstall(), MessageService::Icon::Information);
        return Outcome::Continue;
    }
    if (m_s.settings.readText(SettingsKeys::UpdatePublicKey).trimmed().isEmpty()) {
        m_s.messages.inform(UpdateTexts::notVerified(), MessageService::Icon::Warning);
        return Outcome::Continue;
    }
    // Without a valid signature there is no offer, as for a file without version information.
    const QString work = copyVerified(version);
    if (work.isEmpty())
        return Outcome::Continue;

    const QString updater = QDir(work).filePath(kUpdater);
    if (VersionInfo::ReadProductName(updater) != QStringLiteral("KalotrixUpdater")) {
        m_s.messages.inform(QStringLiteral("Es gibt eine neue Version von Kalotrix."),
                            MessageService::Icon::Information);
        m_s.settings.Save(SettingsKeys::UpdateVersion, m_updateVersionText);
        UpdateWorkFolder::remove(work);
        return Outcome::Continue;
    }
    switch (m_s.messages.askYesNoCancel(
        QStringLiteral("Es gibt eine neue Version von Kalotrix. Möchten Sie das Update installieren?"),
        MessageService::Icon::Question)) {
    case MessageService::Answer::Yes:
        return RunUpdate(work);
    case MessageService::Answer::No:
        m_s.settings.Save(SettingsKeys::UpdateVersion, m_updateVersionText);
        break;
    case MessageService::Answer::Cancel:
        break;
    }
    UpdateWorkFolder::remove(work);
    return Outcome::Continue;
}

QString LocalUpdate::copyVerified(const ProgramVersion& expected)
{
    const QString work = UpdateWorkFolder::create(m_s.dataDir);
    if (work.isEmpty())
        return {};
    QByteArray sums;
    QByteArray signature;
    bool ok = copyInto(path(QLatin1String(UpdateManifest::SumsName)), work, &sums) &&
              copyInto(path(QLatin1String(UpdateManifest::SumsSignatureName)), work, &signature) &&
              copyInto(path(kProgram), work);
    const bool hasUpdater = ok && QFileInfo::exists(path(kUpdater));
    ok = ok && (!hasUpdater || copyInto(path(kUpdater), work));
    ok = ok && m_s.backend.verify(sums, signature, m_s.settings.readText(SettingsKeys::UpdatePublicKey));
    const auto listed = ok ? UpdateManifest::parseSums(sums) : std::nullopt;
    UpdateManifest manifest;
    if (listed) {
        for (const QString& name : {kProgram, kUpdater}) {
            const UpdateManifest::Entry* e = listed->find(name);
            if (e)
                manifest.entries.append(*e);
            else if (name == kProgram || hasUpdater)
                ok = false; // a file that is there must be signed
        }
    }
    ok = ok && listed && manifest.verify(work);
    // The copy, not the share, decides: it must still be the version offered.
    const QString program = QDir(work).filePath(kProgram);
    const auto version = ok ? VersionInfo::readFileVersion(program) : std::nullopt;
    ok = ok && version && version->version() == expected &&
         VersionInfo::ReadProductName(program) == QStringLiteral("Kalotrix") && manifest.save(work);
    if (!ok) {
        UpdateWorkFolder::remove(work);
        return {};
    }
    return work;
}

LocalUpdate::Outcome LocalUpdate::RunUpdate(const QString& work)
{
    for (const QString& name : {kProgram, kUpdater}) {
        const QString file = QDir(work).filePath(name);
        if (!QFileInfo::exists(file)) {
            m_s.messages.inform(QStringLiteral("Die Datei '%1' wurde nicht gefunden.").arg(file),
                                MessageService::Icon::Warning);
            UpdateWorkFolder::remove(work);
            return Outcome::EndProgram;
        }
    }
    if (!m_s.start(QDir(work).filePath(kUpdater), QDir::cleanPath(m_s.installDir))) {
        m_s.messages.inform(UpdateTexts::updateFailed(), MessageService::Icon::Warning);
        UpdateWorkFolder::remove(work);
        return Outcome::EndProgram;
    }
    m_s.settings.Save(SettingsKeys::UpdateVersion, m_updateVersionText);
    return Outcome::EndProgram;
}
