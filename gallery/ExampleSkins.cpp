/*
 * Lists the example pictures built into the program and copies missing ones into the data folder.
 */
#include "gallery/ExampleSkins.h"

#include "platform/AppPaths.h"
#include "timelog/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Resources of a static library register only when asked to.
static void initResources()
{
    // Q_INIT_RESOURCE must not stand inside a namespace, hence a plain function at file level.
    Q_INIT_RESOURCE(skins);
}

QStringList ExampleSkins::names()
{
    initResources();
    return QDir(QStringLiteral(":/skins")).entryList(QDir::Files, QDir::Name);
}

QString ExampleSkins::resourcePath(const QString& name)
{
    return QStringLiteral(":/skins/") + name;
}

bool ExampleSkins::installIfMissing(const QString& dataDir)
{
    const QString folder = AppPaths::join(dataDir, folderName());
    if (!QDir().mkpath(folder))
        return false;
    bool all = true;
    for (const QString& name : names()) {
        const QString target = AppPaths::join(folder, name);
        if (QFileInfo::exists(target))
            continue; // the user's own file of that name stays
        QFile source(resourcePath(name));
        // The old value of all comes last, so that an earlier failure does not stop this file from
        // being written; once false, it stays false.
        all = source.open(QIODevice::ReadOnly) && AtomicFile::write(target, source.readAll()) && all;
    }
    return all;
}
