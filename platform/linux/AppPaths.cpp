/*
 * Works out the program's folders: KALOTRIX_HOME names the data folder itself, while XDG_DATA_HOME
 * or else ~/.local/share gets /kalotrix appended.
 */
#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QDir>

QString AppPaths::dataDir()
{
    const QString home = qEnvironmentVariable("KALOTRIX_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(home);
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(base + QStringLiteral("/kalotrix"));
}

bool AppPaths::ensureDataDir()
{
    return QDir().mkpath(dataDir());
}

QString AppPaths::installDir()
{
    return QCoreApplication::applicationDirPath();
}

QString AppPaths::join(const QString& folder, const QString& name)
{
    QString path = folder + u'/' + name;
    // One pass may leave doubles behind: "a///b" becomes "a//b" first and "a/b" in the second
    // round.
    while (path.contains(QStringLiteral("//")))
        path.replace(QStringLiteral("//"), QStringLiteral("/"));
    return path;
}
