/*
 * Carries an update from the work folder to the program folder. run() settles which folder is
 * which, takes the program's lock, ends an interrupted installation, then loads the list and
 * installs. Wrong use returns 2 before the lock is touched and starts nothing; from the wait on,
 * each way out passes through finish(), which records the outcome, frees the lock and starts the
 * program, in that order.
 */
#include "update/Updater.h"

#include "platform/InstallLocation.h"
#include "platform/SingleInstance.h"
#include "update/UpdateInstaller.h"
#include "update/UpdateManifest.h"
#include "update/UpdateOutcome.h"
#include "update/UpdateWorkFolder.h"
#include "update/VersionInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

Updater::Updater(const Clock& clock, Options options) : m_clock(clock), m_o(std::move(options))
{
    if (!m_o.startProgram)
        m_o.startProgram = [](const QString& program) {
            return QProcess::startDetached(program, {}, QFileInfo(program).path());
        };
}

void Updater::log(const QString& text)
{
    QFile f(m_o.logPath);
    if (f.open(QIODevice::WriteOnly | QIODevice::Append))
        f.write((m_clock.now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) + text + u'\n').toUtf8());
}

bool Updater::waitForProgram()
{
    // Kalotrix ends right after starting us: its lock tells when. An ending
    // program may take long (a slow disk, a question on the screen); a lock
    // left by nobody is the program's own to clear within moments.
    m_lock = std::make_unique<SingleInstance>(m_o.lockPath);
    SingleInstance& lock = *m_lock;
    QElapsedTimer waited;
    waited.start();
    qint64 lastHolder = 0;
    qint64 lastLog = 0;
    // The limit is chosen anew on each pass: with the defaults, 30 minutes while the lock names a
    // live process, 60 seconds when holder() gives 0.
    while (!lock.tryLock()) {
        const qint64 holder = lock.holder();
        // One entry for a new holder, then one a minute, though the loop turns about ten times a
        // second.
        if (holder != 0 && (holder != lastHolder || waited.elapsed() - lastLog >= 60000)) {
            log(QStringLiteral("Warte auf das Ende von Kalotrix (Prozess %1).").arg(holder));
            lastHolder = holder;
            lastLog = waited.elapsed();
        }
        if (waited.elapsed() >= (holder != 0 ? m_o.maxWait : m_o.wait).count()) {
            // Dropped so that finish() does not unlock what was never locked.
            m_lock.reset();
            return false;
        }
        QThread::msleep(100);
    }
    return true;
}

int Updater::finish(const QString& install, const QString& work, const QString& version, bool ok,
                    const QString& reason)
{
    if (ok)
        log(QStringLiteral("Das Update wurde installiert."));
    else
        log(QStringLiteral("Das Update wurde nicht installiert: %1").arg(reason));
    // Saved before the start below, because the program reads it as it starts.
    if (!m_o.dataDir.isEmpty() && !UpdateOutcome{version, ok, ok ? QString() : reason}.save(m_o.dataDir))
        log(QStringLiteral("Das Ergebnis konnte nicht gespeichert werden."));
    // The lock must be free by now, or the program started next would find it held by the updater.
    if (m_lock)
        m_lock->unlock();
    m_lock.reset();

    // The program comes back in every outcome: the new one, or the old one.
    const QString program = QDir(install).filePath(QStringLiteral("kalotrix"));
    if (!m_o.startProgram(program))
        log(QStringLiteral("\"%1\" konnte nicht gestartet werden.").arg(program));
    // A failed installation keeps its work folder for a look at it, until the next start.
    if (ok && !UpdateWorkFolder::remove(work) && UpdateWorkFolder::isWorkFolder(work))
        log(QStringLiteral("Der Ordner \"%1\" konnte nicht entfernt werden.").arg(work));
    return ok ? 0 : 1;
}

int Updater::run()
{
    const QString own = QDir::cleanPath(QFileInfo(m_o.ownFolder).absoluteFilePath());
    const QString arg = QDir::cleanPath(QFileInfo(m_o.argument).absoluteFilePath());
    if (m_o.argument.isEmpty() || !QFileInfo(arg).isDir()) {
        log(QStringLiteral("Aufruf: kalotrix-updater <Ordner>; \"%1\" ist kein Ordner.").arg(m_o.argument));
        return 2;
    }
    // Presence alone decides here; whether the list is valid is checked after the wait. With the
    // argument "$temp42" holding a list, work is "$temp42" and install the updater's own folder;
    // without a list the two swap.
    const bool argIsWork = QFileInfo::exists(QDir(arg).filePath(QLatin1String(UpdateManifest::FileName)));
    const QString work = argIsWork ? arg : own;
    const QString install = argIsWork ? own : arg;
    if (!QFileInfo(QDir(install).filePath(QStringLiteral("kalotrix"))).isFile()) {
        log(QStringLiteral("\"%1\" ist kein Programmordner von Kalotrix.").arg(install));
        return 2;
    }
    log(QStringLiteral("Update von \"%1\" nach \"%2\".").arg(work, install));
    // Marked before the wait, which can be long: a program started meanwhile could otherwise clear
    // the folder as a leftover.
    if (UpdateWorkFolder::isWorkFolder(work))
        UpdateWorkFolder::markInUse(work, QCoreApplication::applicationPid());
    // Read early so that a failed wait can name the version too; it stays empty when unreadable.
    const auto newVersion = VersionInfo::readFileVersion(QDir(work).filePath(QStringLiteral("kalotrix")));
    const QString version = newVersion ? newVersion->version().text() : QString();

    if (!waitForProgram())
        return finish(install, work, version, false, QStringLiteral("Kalotrix wurde nicht beendet."));

    UpdateInstaller installer(install, InstallLocation::libraryDir(install),
                              [this](const QString& text) { log(text); });
    if (m_o.afterRename)
        installer.setAfterRename(m_o.afterRename);
    // An earlier run cut off midway is brought to an end first, so that the new files do not go
    // onto a half-changed set.
    if (!installer.resume())
        return finish(install, work, version, false,
                      QStringLiteral("Ein unterbrochenes Update konnte nicht beendet werden."));
    const auto manifest = UpdateManifest::load(work);
    if (!manifest)
        return finish(install, work, version, false,
                      QStringLiteral("Im Ordner \"%1\" fehlt eine gültige Dateiliste.").arg(work));
    if (!installer.install(work, *manifest))
        return finish(install, work, version, false, installer.error());
    return finish(install, work, version, true, {});
}
