/*
 * Puts the sample log built into the program into the data folder, unless something of that name
 * is already there.
 */
#include "analysis/DemoLog.h"

#include "platform/AppPaths.h"
#include "timelog/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Resources of a static library are registered only when asked for.
static void initDemoResource()
{
    // The macro must be used outside any namespace, hence this free function.
    Q_INIT_RESOURCE(demo);
}

QByteArray DemoLog::content()
{
    initDemoResource();
    QFile file(QStringLiteral(":/kalotrix/analysis/kalotrix.test"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool DemoLog::installIfMissing(const QString& dataDir)
{
    const QString path = AppPaths::join(dataDir, fileName());
    // An existing file is left as it is; a folder of that name counts as failure.
    if (QFileInfo::exists(path))
        return QFileInfo(path).isFile();
    const QByteArray bytes = content();
    // Empty content means that the resource could not be read, and no empty log is written then.
    if (bytes.isEmpty() || !QDir().mkpath(dataDir))
        return false;
    return AtomicFile::write(path, bytes);
}
