/*
 * Runs two request chains through one fetcher, with m_step naming the reply being waited for.
 * fetchInformation() asks for four text files in turn, and fetchNext() stores each reply, requests
 * the next and ends in evaluate(). install() loads the archive and then its signature, hands both
 * to m_preparation and, through prepared(), reaches startUpdater(). The system file name that
 * install() uses comes from the texts of the preceding fetch. m_workFolder is set while an
 * installation owns a folder on disk; fail() and stop() give it up, and a successful start passes
 * it on.
 */
#include "update/InternetUpdate.h"

#include "core/SettingsStore.h"
#include "platform/InstallLocation.h"
#include "update/ServerVersion.h"
#include "update/UpdateManifest.h"
#include "update/UpdateTexts.h"
#include "update/UpdateWorkFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Looked up under this name in the work folder first, then in the installation folder.
const QString kUpdater = QStringLiteral("kalotrix-updater");
const QString kArchive = QStringLiteral("Update.zip");

// Shared by a failed download of the archive or signature and an updater that did not start.
QString filesFailed()
{
    return QStringLiteral("Beim Aktualisieren der Dateien ist ein Fehler aufgetreten.");
}

} // namespace

// m_s must stay declared before m_fetcher and m_preparation: both are built from its backend, and
// members are initialised in the order of their declaration.
InternetUpdate::InternetUpdate(Services services, QObject* parent)
    : QObject(parent), m_s(std::move(services)), m_fetcher(m_s.backend, m_s.limits),
      m_preparation(m_s.backend)
{
    qRegisterMetaType<InternetUpdate::Information>();
    if (!m_s.start)
        m_s.start = UpdaterLauncher::start;
    connect(&m_fetcher, &UpdateFetcher::finished, this, &InternetUpdate::fetchNext);
    // Only the archive reports by bytes, for example 300 of 400 gives 75; the text files count in
    // fixed steps in fetchNext(). A total of 0 or less gives no percentage, so nothing is emitted.
    connect(&m_fetcher, &UpdateFetcher::progress, this, [this](qint64 received, qint64 total) {
        if (m_step == Step::Archive && total > 0)
            emit progressChanged(int(qMin<qint64>(100, qRound64(double(received) * 100.0 / double(total)))));
    });
    connect(&m_preparation, &UpdatePreparation::finished, this, &InternetUpdate::prepared);
}

InternetUpdate::~InternetUpdate()
{
    // Disconnected first, so that aborting in stop() cannot call back into an object that is being
    // destroyed.
    m_fetcher.disconnect(this);
    stop();
}

// Keeps the text above the first "in Version <running>", so it relies on the newest entries
// standing at the top. With 1.2 running, "New\r\n\r\nin Version 1.2..." becomes "New". Without a
// match the whole history stays, less its trailing line ends.
QString InternetUpdate::ReadNews(QString history, const ProgramVersion& running)
{
    const qsizetype at = history.indexOf(QStringLiteral("in Version ") + running.text());
    if (at >= 0)
        history.truncate(at);
    while (history.endsWith(QStringLiteral("\r\n")))
        history.chop(2);
    return history;
}

// The server address is read from the settings at every call, so a change takes effect with the
// next request.
QString InternetUpdate::fileUrl(const QString& name) const
{
    return ServerVersion::fileUrl(m_s.settings.readText(SettingsKeys::UpdateServer), name);
}

QString InternetUpdate::systemFile() const
{
    // Read as the other text files are: blanks and a line end around the name do not count.
    if (ServerVersion::isMissing(m_winSysFile))
        return {};
    return QString::fromUtf8(m_winSysFile).trimmed();
}

void InternetUpdate::fetchInformation()
{
    if (m_step != Step::Idle)
        return;
    // Leaves before busyChanged(true), so no busyChanged(false) is owed here.
    if (m_s.settings.readText(SettingsKeys::UpdateServer).trimmed().isEmpty()) {
        emit captionChanged(QStringLiteral("Kein Update-Server"));
        emit noServer();
        return;
    }
    emit busyChanged(true);
    emit captionChanged(QStringLiteral("Suche Update..."));
    m_progress = 0;
    emit progressChanged(m_progress);
    m_version.clear();
    m_infoText.clear();
    m_winSysFile.clear();
    m_history.clear();
    // Set before the request starts, because fetchNext() decides by m_step what a reply is.
    m_step = Step::Version;
    m_fetcher.getText(QUrl(fileUrl(QStringLiteral("version.dat"))));
}

void InternetUpdate::fetchNext(const UpdateFetcher::Result& result)
{
    // Stopped: nothing more to report.
    if (result.aborted || m_step == Step::Idle)
        return;
    // Kept as a copy, since the branches below move m_step on before they are done.
    const Step step = m_step;
    if (step == Step::Archive || step == Step::Signature) {
        if (!result.ok) {
            fail(filesFailed());
            return;
        }
        if (step == Step::Archive) {
            m_step = Step::Signature;
            m_fetcher.getText(QUrl(fileUrl(QStringLiteral("Update.zip.sig"))));
            return;
        }
        // The step is Idle from here on although the installation continues; install() therefore
        // also asks m_preparation and m_workFolder before it starts.
        m_step = Step::Idle;
        archiveLoaded(result.text);
        return;
    }
    if (!result.ok) {
        m_step = Step::Idle;
        connectionFailure();
        return;
    }
    // Four files of 25 each: 25, 50, 75, 100, then back to 0 once the history has arrived.
    m_progress += 25;
    emit progressChanged(m_progress);
    switch (step) {
    case Step::Version:
        m_version = result.text;
        m_step = Step::Info;
        m_fetcher.getText(QUrl(fileUrl(QStringLiteral("info.dat"))));
        return;
    case Step::Info:
        m_infoText = result.text;
        m_step = Step::WinSys;
        m_fetcher.getText(QUrl(fileUrl(QStringLiteral("winsysdir.dat"))));
        return;
    case Step::WinSys:
        m_winSysFile = result.text;
        m_step = Step::History;
        m_fetcher.getText(QUrl(fileUrl(QStringLiteral("history.dat"))));
        return;
    case Step::History:
        m_history = result.text;
        // Idle before evaluate(), so that a receiver of its signals can call install() or
        // fetchInformation() straight away.
        m_step = Step::Idle;
        m_progress = 0;
        emit progressChanged(m_progress);
        evaluate();
        return;
    default:
        return;
    }
}

// Each way out sends busyChanged(false) before its result signal. When the server's version is not
// newer, the information carries only the version, even if info and history texts were loaded.
void InternetUpdate::evaluate()
{
    if (ServerVersion::isMissing(m_version)) {
        connectionFailure();
        return;
    }
    Information info;
    info.version = QString::fromUtf8(m_version).trimmed();
    const ServerVersion::Result compared = ServerVersion::IsNewerVersion(info.version, m_s.running);
    if (compared.comparison == ServerVersion::Comparison::Error) {
        connectionFailure();
        return;
    }
    if (compared.comparison == ServerVersion::Comparison::NotNewer) {
        emit captionChanged(QStringLiteral("Ihre Version ist aktuell"));
        emit busyChanged(false);
        emit informationFetched(info);
        return;
    }
    info.newer = true;
    emit captionChanged(QStringLiteral("Update verfügbar"));
    info.hasInfo = !ServerVersion::isMissing(m_infoText);
    info.infoText = QString::fromUtf8(m_infoText);
    info.hasNews = !ServerVersion::isMissing(m_history);
    if (info.hasNews) {
        QString history = QString::fromUtf8(m_history);
        // ReadNews() strips line ends as "\r\n" pairs, so the text is converted for it and its
        // result turned back to "\n".
        history.replace(u'\n', QStringLiteral("\r\n"));
        info.news = ReadNews(history, m_s.running).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }
    emit busyChanged(false);
    emit informationFetched(info);
}

// Leaves m_step alone: callers have already set it to Idle.
void InternetUpdate::connectionFailure()
{
    emit busyChanged(false);
    emit progressChanged(0);
    emit captionChanged(QStringLiteral("Fehler!"));
    emit connectionFailed();
}

// The checks that need neither network nor disk come first, so a refusal there leaves no work
// folder behind.
void InternetUpdate::install()
{
    if (m_step != Step::Idle || m_preparation.running() || !m_workFolder.isEmpty())
        return;
    emit busyChanged(true);
    if (!InstallLocation::canUpdateItself(m_s.installDir)) {
        fail(UpdateTexts::systemInstall(), true);
        return;
    }
    if (m_s.settings.readText(SettingsKeys::UpdatePublicKey).trimmed().isEmpty()) {
        fail(UpdateTexts::notVerified(), true);
        return;
    }
    // The system file's name comes from the server: a bare name or nothing.
    const QString system = systemFile();
    if (!system.isEmpty() && !UpdateManifest::isInstallableName(system)) {
        fail(QStringLiteral("Bei der Aktualisierung der Systemdateien ist ein Fehler aufgetreten."), true);
        return;
    }
    m_workFolder = UpdateWorkFolder::create(m_s.dataDir);
    if (m_workFolder.isEmpty()) {
        fail(QStringLiteral("Die temporäre ZIP-Datei konnte nicht erstellt werden."), true);
        return;
    }
    emit captionChanged(QStringLiteral("Lade Update..."));
    emit progressChanged(0);
    m_step = Step::Archive;
    m_fetcher.download(QUrl(fileUrl(kArchive)), QDir(m_workFolder).filePath(kArchive));
}

void InternetUpdate::archiveLoaded(const QByteArray& signature)
{
    emit captionChanged(QStringLiteral("Update wurde geladen"));
    emit progressChanged(0);
    emit captionChanged(QStringLiteral("Extrahiere Update..."));
    UpdatePreparation::Job job;
    job.archive = QDir(m_workFolder).filePath(kArchive);
    job.maxArchive = m_s.limits.maxArchive;
    job.workFolder = m_workFolder;
    job.input.signature = signature;
    job.input.publicKey = m_s.settings.readText(SettingsKeys::UpdatePublicKey);
    job.input.password = m_s.settings.readText(SettingsKeys::ArchivePassword).toUtf8();
    job.input.systemFile = systemFile();
    job.input.running = m_s.running;
    // Reading, verifying, extracting and hashing up to 256 MiB: on a worker.
    m_preparation.start(std::move(job));
}

// Runs when the preparation reports its end; a refused package loses its work folder through
// fail().
void InternetUpdate::prepared(const UpdatePackage::Result& result)
{
    if (!result.ok) {
        fail(result.error);
        return;
    }
    emit captionChanged(QStringLiteral("Update wurde extrahiert"));
    emit busyChanged(false);
    startUpdater();
}

void InternetUpdate::startUpdater()
{
    emit captionChanged(QStringLiteral("Aktualisiere Dateien..."));
    // The release's new updater installs from the work folder into the
    // program's folder (a release without one was refused; should it be
    // missing, the installed updater installs the work folder). Either way
    // every file is replaced through the journal.
    QString updater = QDir(m_workFolder).filePath(kUpdater);
    // The argument depends on which updater runs: the one in the work folder is told where to
    // install, the installed one where to install from.
    QString argument = QDir::cleanPath(m_s.installDir);
    if (QFileInfo::exists(updater)) {
        // Sets the whole permission set: the owner may run the file, group and others get no
        // access.
        QFile::setPermissions(updater,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    } else {
        updater = QDir(m_s.installDir).filePath(kUpdater);
        argument = m_workFolder;
        if (!QFileInfo::exists(updater)) {
            fail(QStringLiteral("Die Datei '%1' wurde nicht gefunden. Diese Datei ist "
                                "erforderlich, um das Update für Kalotrix zu installieren.")
                     .arg(updater),
                 true);
            return;
        }
    }
    if (!m_s.start(updater, argument)) {
        fail(filesFailed());
        return;
    }
    // The updater owns the work folder now.
    m_workFolder.clear();
    // Emitted after the folder is cleared, so a receiver that calls stop() or destroys this object
    // does not delete the files the updater is using.
    emit updaterStarted();
}

// Resets the state before `failed` goes out, so install() can be called again from there.
// busyChanged(false) may repeat one that prepared() already sent; it is a state, not a count.
void InternetUpdate::fail(const QString& message, bool errorCaption)
{
    m_step = Step::Idle;
    removeWorkFolder();
    emit busyChanged(false);
    if (errorCaption)
        emit captionChanged(QStringLiteral("Fehler!"));
    emit failed(message);
}

void InternetUpdate::stop()
{
    // Idle before the abort, so that fetchNext() drops any result the abort still delivers.
    m_step = Step::Idle;
    m_fetcher.abort();
    if (m_preparation.running()) {
        // The worker cannot be interrupted: it removes the folder when it is done.
        m_preparation.cancel();
        // Forgotten here so that removeWorkFolder() below does not delete files the worker is
        // still using.
        m_workFolder.clear();
    }
    removeWorkFolder();
}

void InternetUpdate::removeWorkFolder()
{
    // A work folder that never reached the updater goes.
    if (!m_workFolder.isEmpty())
        UpdateWorkFolder::remove(m_workFolder);
    m_workFolder.clear();
}
