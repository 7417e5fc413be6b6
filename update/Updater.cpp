#include "update/Updater.h"

#include "platform/InstallLocation.h"
#include "platform/SingleInstance.h"
#include "update/UpdateInstaller.h"
#include "update/UpdateManifest.h"
#include "update/UpdateWorkFolder.h"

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

int Updater::run()
{
    const QString own = QDir::cleanPath(QFileInfo(m_o.ownFolder).absoluteFilePath());
    const QString arg = QDir::cleanPath(QFileInfo(m_o.argument).absoluteFilePath());
    if (m_o.argument.isEmpty() || !QFileInfo(arg).isDir()) {
        log(QStringLiteral("Aufruf: kalotrix-updater <Ordner>; \"%1\" ist kein Ordner.").arg(m_o.argument));
        return 2;
    }
    const bool argIsWork = QFileInfo::exists(QDir(arg).filePath(QLatin1String(UpdateManifest::FileName)));
    const QString work = argIsWork ? arg : own;
    const QString install = argIsWork ? own : arg;
    if (!QFileInfo(QDir(install).filePath(QStringLiteral("kalotrix"))).isFile()) {
        log(QStringLiteral("\"%1\" ist kein Programmordner von Kalotrix.").arg(install));
        return 2;
    }
    log(QStringLiteral("Update von \"%1\" nach \"%2\".").arg(work, install));

    // Kalotrix ends right after starting us: its lock tells when.
    SingleInstance lock(m_o.lockPath);
    QElapsedTimer waited;
    waited.start();
    while (!lock.tryLock()) {
        if (waited.elapsed() >= m_o.wait.count()) {
            log(QStringLiteral("Kalotrix wurde nicht beendet; das Update wurde nicht installiert."));
            return 1;
        }
        QThread::msleep(100);
    }

    UpdateInstaller installer(install, InstallLocation::libraryDir(install),
                              [this](const QString& text) { log(text); });
    bool ok = installer.resume();
    const auto manifest = UpdateManifest::load(work);
    if (!ok) {
        log(QStringLiteral("Das unterbrochene Update konnte nicht beendet werden."));
    } else if (!manifest) {
        ok = false;
        log(QStringLiteral("Im Ordner \"%1\" fehlt eine gültige Dateiliste.").arg(work));
    } else if (!installer.install(work, *manifest)) {
        ok = false;
        log(QStringLiteral("Das Update wurde nicht installiert: %1").arg(installer.error()));
    } else {
        log(QStringLiteral("Das Update wurde installiert."));
    }
    lock.unlock();

    const QString program = QDir(install).filePath(QStringLiteral("kalotrix"));
    if (!m_o.startProgram(program))
        log(QStringLiteral("\"%1\" konnte nicht gestartet werden.").arg(program));
    // A failed installation keeps its work folder for a look at it.
    if (ok && !UpdateWorkFolder::remove(work) && UpdateWorkFolder::isWorkFolder(work))
        log(QStringLiteral("Der Ordner \"%1\" konnte nicht entfernt werden.").arg(work));
    return ok ? 0 : 1;
}
