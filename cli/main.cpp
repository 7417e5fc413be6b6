#include "cli/LogCommand.h"
#include "core/QSettingsStore.h"
#include "core/SystemClock.h"

#include <memory>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>
#include <unistd.h>

namespace {

// Without XDG_RUNTIME_DIR every GUI application warns on stderr, which scripts
// read; give it the private folder Qt would fall back to anyway.
void provideRuntimeDir()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const QString dir = QDir::tempPath() + QStringLiteral("/kalotrix-runtime-") + QString::number(::getuid());
    QDir().mkpath(dir);
    const QFileInfo info(dir);
    if (info.isDir() && info.ownerId() == ::getuid() &&
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir));
}

} // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    // The report draws with fonts, which need a GUI application; no display is needed.
    std::unique_ptr<QCoreApplication> app;
    if (LogCommand::needsGui(arguments)) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        provideRuntimeDir();
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }

    QTextStream out(stdout);
    QTextStream err(stderr);
    const QSettingsStore settings;
    const SystemClock clock;
    const int status = LogCommand(settings, clock).run(arguments, out, err);
    out.flush();
    err.flush();
    return status;
}
