/*
 * Looks for a newer program in the folder named by UpdatePath and, if the user agrees, hands a
 * verified copy of that folder to the updater. CheckVersion() drives it: cheap checks on settings
 * and file times come first, then the program's version, then copyVerified(), and only then the
 * question. RunUpdate() starts the updater from the work folder. Two settings carry state between
 * runs: UpdateVersion holds the version already dealt with, LocalUpdateRefused the state of a
 * folder that failed its checks. A work folder is removed on each path that does not start the
 * updater.
 */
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

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kProgram = QStringLiteral("kalotrix");
const QString kUpdater = QStringLiteral("kalotrix-updater");
// The same cap as the Internet update's archive.
const qint64 kMaxFile = UpdateLimits().maxArchive;

// Reads a file of the share once, capped; empty and `ok` false on failure.
QByteArray readCapped(const QString& path, bool* ok)
{
    QFile in(path);
    *ok = false;
    if (!in.open(QIODevice::ReadOnly))
        return {};
    // One byte more than the cap is requested, so a file of exactly kMaxFile bytes passes while a
    // larger one shows itself by the extra byte, without being read whole.
    const QByteArray data = in.read(kMaxFile + 1);
    *ok = data.size() <= kMaxFile && in.error() == QFileDevice::NoError;
    return *ok ? data : QByteArray();
}

bool writeInto(const QString& folder, const QString& name, const QByteArray& data)
{
    QFile out(QDir(folder).filePath(name));
    // NewOnly refuses an existing file, so a name that is listed twice fails the copy instead of
    // overwriting the first one.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly) || out.write(data) != data.size())
        return false;
    // The copied updater runs from here (the share may be mounted noexec).
    return out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Only the last part of `from` names the copy, so it lands directly in `folder`. `bytes` receives
// the very data that was written, and is left alone on failure.
bool copyInto(const QString& from, const QString& folder, QByteArray* bytes = nullptr)
{
    bool ok = false;
    const QByteArray data = readCapped(from, &ok);
    if (!ok || !writeInto(folder, QFileInfo(from).fileName(), data))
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
    // Read anew at each call, so a changed UpdatePath counts at once. The empty result must be
    // checked before use.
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
    // "/srv/share/kalotrix" loses its last 9 characters and becomes "/srv/share"; "/kalotrix"
    // becomes empty, which stands for the root below.
    if (folder.endsWith(u'/' + kProgram, Qt::CaseInsensitive))
        folder.chop(kProgram.size() + 1);
    return QFileInfo(folder.isEmpty() ? QStringLiteral("/") : folder).isDir();
}

QString LocalUpdate::folderState() const
{
    // Time and size only: nothing is read, so an unchanged refused folder costs nothing.
    const QString program = programPath();
    QStringList parts;
    for (const QFileInfo& info : QDir(QFileInfo(program).path()).entryInfoList(QDir::Files, QDir::Name))
        parts += QStringLiteral("%1:%2:%3")
                     .arg(info.fileName())
                     .arg(info.size())
                     .arg(info.lastModified().toMSecsSinceEpoch());
    // A slash cannot occur in a file name, so it separates the entries without ambiguity. The
    // listing is sorted by name, so unchanged files give the same text each time.
    return parts.join(u'/');
}

LocalUpdate::Outcome LocalUpdate::CheckVersion()
{
    const QString exe = programPath();
    if (exe.isEmpty())
        return Outcome::Continue;
    // Taken before anything is read or copied: if the files change meanwhile, the saved state no
    // longer matches and the next check looks again.
    const QString state = folderState();
    if (m_s.settings.readText(SettingsKeys::LocalUpdateRefused) == state)
        return Outcome::Continue;
    // The folder's program is read once: its name, its version and its copy come from these bytes.
    bool read = false;
    const QByteArray program = readCapped(exe, &read);
    if (!read || VersionInfo::productNameIn(program) != QStringLiteral("Kalotrix"))
        return Outcome::Continue;
    const auto fileVersion = VersionInfo::fileVersionIn(program);
    if (!fileVersion)
        return Outcome::Continue;
    const ProgramVersion version = fileVersion->version();
    m_updateVersionText = version.text();
    const bool updateAvailable = version > m_running;
    // UpdateVersion matches once this version was announced, declined or handed to the updater, so
    // it is not brought up a second time.
    if (m_s.settings.readText(SettingsKeys::UpdateVersion) == m_updateVersionText || !updateAvailable)
        return Outcome::Continue;

    // Told once per version, as the notice without an updater.
    if (!InstallLocation::canUpdateItself(m_s.installDir)) {
        m_s.messages.inform(UpdateTexts::systemInstall(), MessageService::Icon::Information);
        m_s.settings.Save(SettingsKeys::UpdateVersion, m_updateVersionText);
        return Outcome::Continue;
    }
    if (m_s.settings.readText(SettingsKeys::UpdatePublicKey).trimmed().isEmpty()) {
        m_s.messages.inform(UpdateTexts::notVerified(), MessageService::Icon::Warning);
        m_s.settings.Save(SettingsKeys::UpdateVersion, m_updateVersionText);
        return Outcome::Continue;
    }
    // Without a valid signature there is no offer, as for a file without
    // version information; the same files are not copied again.
    const QString work = copyVerified(version, program);
    if (work.isEmpty()) {
        m_s.settings.Save(SettingsKeys::LocalUpdateRefused, state);
        return Outcome::Continue;
    }
    m_s.settings.Save(SettingsKeys::LocalUpdateRefused, QString());

    const QString updater = QDir(work).filePath(kUpdater);
    // A release without a recognisable updater can only be announced, not installed from here, so
    // the verified copy is dropped again.
    if (VersionInfo::ReadProductName(updater) != QStringLiteral("KalotrixUpdater")) {
        m_s.messages.inform(QStringLiteral("Es gibt eine neue Version von Kalotrix."),
                            MessageService::Icon::Information);
        m_s.settings.Save(SettingsKeys::UpdateVersion, m_updateVersionText);
        UpdateWorkFolder::remove(work);
        return Outcome::Continue;
    }
    // Yes passes the work folder on to RunUpdate(), which then has to remove it if the start
    // fails. No records the version and ends the offer for it; Cancel records nothing, so the next
    // check asks again.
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

// Builds the work folder step by step, with `ok` carrying the first failure through to the end:
// later steps are skipped, and `listed` and `manifest` are dereferenced only while they hold a
// value. The caller gets either a complete, checked folder or an empty string with nothing left
// behind.
QString LocalUpdate::copyVerified(const ProgramVersion& expected, const QByteArray& program)
{
    const QString work = UpdateWorkFolder::create(m_s.dataDir);
    if (work.isEmpty())
        return {};
    QByteArray sums;
    QByteArray signature;
    // The order matters: the signature over the sums is checked before the sums are parsed, so no
    // name from an unsigned list is ever used as a path.
    bool ok = copyInto(path(QLatin1String(UpdateManifest::SumsName)), work, &sums) &&
              copyInto(path(QLatin1String(UpdateManifest::SumsSignatureName)), work, &signature) &&
              m_s.backend.verify(sums, signature, m_s.settings.readText(SettingsKeys::UpdatePublicKey));
    // Every signed file is copied; the program from the bytes already read.
    const auto listed = ok ? UpdateManifest::parseSums(sums) : std::nullopt;
    ok = ok && listed && listed->find(QLatin1String(UpdateManifest::FileName));
    for (qsizetype i = 0; ok && i < listed->entries.size(); ++i) {
        const QString& name = listed->entries[i].name;
        ok = name == kProgram ? writeInto(work, name, program) : copyInto(path(name), work);
    }
    // The copies, not the share, decide.
    ok = ok && listed->verify(work);
    // The signed list of the release says where each file goes; it must list the same files.
    const auto manifest = ok ? UpdateManifest::load(work) : std::nullopt;
    // The sums list the manifest file itself besides the files the manifest names, hence the one
    // extra: 10 manifest entries need 11 sums.
    ok = manifest && manifest->entries.size() + 1 == listed->entries.size() &&
         manifest->checkRelease().isEmpty();
    for (qsizetype i = 0; ok && i < manifest->entries.size(); ++i) {
        const UpdateManifest::Entry* e = listed->find(manifest->entries[i].name);
        // Both lists must give the same hash for a file, or the signed sums and the manifest
        // describe different releases.
        ok = e && e->sha256 == manifest->entries[i].sha256;
    }
    // It must still be the version offered.
    const QString copied = QDir(work).filePath(kProgram);
    const auto version = ok ? VersionInfo::readFileVersion(copied) : std::nullopt;
    ok = ok && version && version->version() == expected &&
         VersionInfo::ReadProductName(copied) == QStringLiteral("Kalotrix");
    if (!ok) {
        UpdateWorkFolder::remove(work);
        return {};
    }
    return work;
}

// Takes over the work folder. After a successful start it stays, because the updater runs from it;
// both failures remove it. The program is to end in each case.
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
    // Saved only after the start succeeded, so an update whose updater did not start is offered
    // again.
    m_s.settings.Save(SettingsKeys::UpdateVersion, m_updateVersionText);
    return Outcome::EndProgram;
}
