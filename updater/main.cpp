/*
 * Starts the updater with settings from its own folder, the command line and the data folder, and
 * returns the result of run() as the exit code. A --version argument, in any position, is answered
 * before Qt starts or the data folder is touched.
 */
#include "core/SystemClock.h"
#include "platform/AppPaths.h"
#include "update/Updater.h"

#include <cstdio>
#include <cstring>
#include <QCoreApplication>
#include <QDir>

int main(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("kalotrix-updater %d.%d.%d\n", KALOTRIX_VERSION_MAJOR, KALOTRIX_VERSION_MINOR,
                        KALOTRIX_VERSION_PATCH);
            return 0;
        }
    }
    QCoreApplication app(argc, argv);
    AppPaths::ensureDataDir();
    const QStringList args = app.arguments();
    SystemClock clock;
    Updater::Options options;
    // Taken from the executable's location, not from the current directory.
    options.ownFolder = QCoreApplication::applicationDirPath();
    // Exactly one argument: the folder.
    options.argument = args.size() == 2 ? args[1] : QString();
    options.logPath = QDir(AppPaths::dataDir()).filePath(QStringLiteral("kalotrix-updater.log"));
    options.dataDir = AppPaths::dataDir();
    return Updater(clock, options).run();
}
