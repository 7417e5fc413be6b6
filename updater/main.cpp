#include "core/SystemClock.h"
#include "platform/AppPaths.h"
#include "update/Updater.h"

#include <QCoreApplication>
#include <QDir>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    AppPaths::ensureDataDir();
    const QStringList args = app.arguments();
    SystemClock clock;
    Updater::Options options;
    options.ownFolder = QCoreApplication::applicationDirPath();
    // Exactly one argument: the folder.
    options.argument = args.size() == 2 ? args[1] : QString();
    options.logPath = QDir(AppPaths::dataDir()).filePath(QStringLiteral("kalotrix-updater.log"));
    options.dataDir = AppPaths::dataDir();
    return Updater(clock, options).run();
}
