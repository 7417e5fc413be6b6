#include "analysis/DemoLog.h"
#include "core/SettingsKeys.h"
#include "app/Kalotrix.h"
#include "core/DefaultSounds.h"
#include "core/QSettingsStore.h"
#include "core/SystemClock.h"
#include "gallery/ExampleSkins.h"
#include "platform/AppPaths.h"
#include "platform/gui/TerminationSignals.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdio>

int main(int argc, char* argv[])
{
    // Answered before any display is opened, so that they work in a terminal without one.
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--version") {
            std::printf("kalotrix %d.%d.%d\n", KALOTRIX_VERSION_MAJOR, KALOTRIX_VERSION_MINOR,
                        KALOTRIX_VERSION_PATCH);
            return 0;
        }
        if (arg == "--help" || arg == "-h") {
            std::printf("Aufruf: kalotrix [Qt-Optionen]\n\n"
                        "Eine Uhr auf dem Desktop, die bis zum Feierabend zählt und die Arbeitstage\n"
                        "protokolliert. Bedienung über das Kontextmenü der Uhr (rechte Maustaste).\n\n"
                        "  --help      zeigt diesen Text\n"
                        "  --version   zeigt die Version\n\n"
                        "Auswertung im Terminal: kalotrix-log --help\n");
            return 0;
        }
    }
    // Always-on-top and window shapes need X11, so XWayland comes first; a
    // session without it still gets the clock through Wayland.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb;wayland");
    // The clock's windows are tiny: plain image requests draw them as fast as
    // shared memory, whose completion events woke the program once more for
    // every window drawn, twice a second while the tray icon blinks.
    if (qEnvironmentVariableIsEmpty("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    // The program speaks German: so do Qt's own dialogs (file, colour, print).
    QTranslator qtGerman;
    if (qtGerman.load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtGerman);
    AppPaths::ensureDataDir();

    SystemClock clock;
    QSettingsStore settings;
    // A log to try the analysis on, sounds that are heard and skins to choose,
    // from the very first start.
    if (settings.read(SettingsKeys::FirstStart) == 1) {
        DemoLog::installIfMissing(AppPaths::dataDir());
        DefaultSounds::installIfMissing(AppPaths::dataDir());
        ExampleSkins::installIfMissing(AppPaths::dataDir());
    }
    Kalotrix::Options options;
    options.dataDir = AppPaths::dataDir();
    Kalotrix kalotrix(clock, settings, options);
    QObject::connect(&kalotrix, &Kalotrix::finished, &app, &QApplication::quit);
    // A logout, SIGTERM, SIGHUP or Ctrl+C end the program in order.
    TerminationSignals signals_;
    QObject::connect(&signals_, &TerminationSignals::terminationRequested, &kalotrix, &Kalotrix::requestExit);
    // A checkpoint or a logout that may be cancelled: save, but keep running.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &kalotrix, &Kalotrix::commitData,
                     Qt::DirectConnection);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &kalotrix, &Kalotrix::Unload);
    if (!kalotrix.Load())
        return 0;
    return app.exec();
}
