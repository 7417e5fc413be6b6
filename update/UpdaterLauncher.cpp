/*
 * Runs the updater in its own folder, detached; reports only whether it started.
 */
#include "update/UpdaterLauncher.h"

#include <QFileInfo>
#include <QProcess>

namespace UpdaterLauncher {

bool start(const QString& updater, const QString& folder)
{
    return QProcess::startDetached(updater, {folder}, QFileInfo(updater).path());
}

} // namespace UpdaterLauncher
