/*
 * Runs one update from offer to restart with real built programs, entirely inside temporary
 * folders and a loopback server. It first publishes a release whose main program differs from the
 * installed one only in a raised patch number, then lays out an old installation and points the
 * settings and environment at it. The application is driven through its timer, notice and dialog
 * until it reports that it has finished. After that the test must destroy it, because the lock
 * file is then used to find the restarted program. The hashes and folder listings at the end show
 * that the whole set was exchanged.
 */
#include "app/Kalotrix.h"
#include "clock/FrmMain.h"
#include "clock/FrmPopUp.h"
#include "clock/PopUpManager.h"
#include "core/MemorySettingsStore.h"
#include "dialogs/FrmUpdate.h"
#include "platform/SingleInstance.h"
#include "publish/Publisher.h"
#include "support/FakeClock.h"
#include "support/FakeMessages.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"
#include "TestUpdateServer.h"
#include "update/FileHash.h"
#include "update/InternetUpdateCheck.h"
#include "updatemodule/UpdateSignature.h"
#include "UpdateTestSupport.h"
#include "widgets/ProBar.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <signal.h>
#include <sys/stat.h>

namespace {

// The real updater and a restarted program: a loaded machine takes its time.
constexpr int kWait = 20000;

} // namespace


// The whole way on loopback: the background check's notice, a click on it,
// the dialog, "Weiter >", the real updater, and the new version running.
TEST(InternetUpdateEndToEndTest, NoticeClickDialogInstallsAndTheNewVersionStarts)
{
    TempDir files;
    // These copies become the installed programs, and the main one is also the raw material for
    // the release.
    ASSERT_TRUE(UpdateTestSupport::stripInto(KALOTRIX_BIN, files.file("old/kalotrix")) &&
                UpdateTestSupport::stripInto(KALOTRIX_UPDATER_BIN, files.file("old/kalotrix-updater")));
    QByteArray program = TempDir::read(files.file("old/kalotrix"));
    // Raising the patch number in the bytes makes the release newer than what runs: an installed
    // 1.5.3 would be offered 1.5.4. It also gives the two programs different hashes, which the
    // check at the end relies on.
    ASSERT_TRUE(UpdateTestSupport::setVersion(program, KALOTRIX_VERSION_MAJOR, KALOTRIX_VERSION_MINOR,
                                              KALOTRIX_VERSION_PATCH + 1));
    QDir().mkpath(files.file("stage/bin"));
    ASSERT_TRUE(TempDir::write(files.file("stage/bin/kalotrix"), program) &&
                QFile::copy(files.file("old/kalotrix-updater"), files.file("stage/bin/kalotrix-updater")) &&
                UpdateTestSupport::stripInto(KALOTRIX_LOG_BIN, files.file("stage/bin/kalotrix-log")));
    // A release is the whole set: the three programs and every module.
    const QStringList modules = {"kalotrix-update.so", "kalotrix-sound.so", "kalotrix-svg.so"};
    for (const QString& name : modules)
        ASSERT_TRUE(UpdateTestSupport::stripInto(QStringLiteral(KALOTRIX_MODULE_DIR "/") + name,
                                                 files.file("stage/lib/kalotrix/" + name)));
    const auto key = UpdateSignature::generateKeyPair();
    QString error;
    // The secret key and "pw" used here must pair with the public key and the password saved in
    // the settings below, or the client could not verify and open the archive.
    ASSERT_TRUE(Publisher::publish(
        {files.file("stage"), files.file("out"), key.secretKey, "pw", "Neu", "neu\n", {}}, &error))
        << error.toStdString();

    // The installation gets its own temporary folder, so the release files stay unchanged as the
    // reference for the hashes at the end.
    TempDir dir;
    const QString install = dir.file("install/bin");
    QDir().mkpath(install);
    const QString lib = dir.file("install/lib/kalotrix");
    for (const char* name : {"kalotrix", "kalotrix-updater"}) {
        QFile::copy(files.file(QStringLiteral("old/") + name), install + '/' + name);
        ::chmod(QFile::encodeName(install + '/' + name).constData(), 0755);
    }
    // The log program and the modules start as short dummy texts, so a matching hash later can
    // only come from a real replacement.
    TempDir::write(install + "/kalotrix-log", "old");
    QDir().mkpath(lib);
    for (const QString& name : modules)
        TempDir::write(lib + '/' + name, "old module");
    // The updater and the new program run in this test's own folders.
    const QString runtime = dir.file("run");
    QDir().mkpath(runtime);
    ::chmod(QFile::encodeName(runtime).constData(), 0700);
    // The variables are set before the application exists, because the updater and the program it
    // starts inherit them as child processes.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    qputenv("KALOTRIX_HOME", QFile::encodeName(dir.file("data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.file("config")));
    // Built from the same runtime and data folders as the environment above, so this path is also
    // the one on which the restarted program is awaited.
    const QString lockPath =
        SingleInstance::defaultLockPath(runtime, dir.file("tmp"), dir.file("data"), ::getuid());

    // The server has to exist before the settings are filled, since its base address goes into
    // them.
    TestUpdateServer server(files.file("out"));
    ASSERT_TRUE(server.listening());
    MemorySettingsStore settings;
    settings.Save("FirstStart", "0");
    settings.Save("AutoInternetUpdate", "1");
    settings.Save("UpdateServer", server.base());
    settings.Save("UpdatePublicKey", QString::fromLatin1(key.publicKey));
    settings.Save("ArchivePassword", "pw");
    FakeClock clock;
    FakeMessages messages;
    Kalotrix::Options options{dir.file("data"),      false,    lockPath, "/usr/bin/kalotrix",
                              dir.file("autostart"), &messages};
    options.installDir = install;
    // A fixed answer keeps the test independent of the machine's real network state.
    options.isOnline = [] { return true; };
    options.updateEndDelay = std::chrono::milliseconds(0);
    auto app = std::make_unique<Kalotrix>(clock, settings, options);
    ASSERT_TRUE(app->Load());
    // Attached before anything is clicked, so an early signal is counted too.
    QSignalSpy finished(app.get(), &Kalotrix::finished);

    // A quarter of an hour of Timer5 on the injected clock.
    ASSERT_TRUE(app->updateCheck()->timer5().isActive());
    // The check for a notice comes before each tick, so none may show until the last tick has been
    // made. The tick is called by hand after moving the clock by 60 seconds, so no real minutes
    // pass.
    for (int minute = 0; minute < InternetUpdateCheck::MinutesPerCheck; ++minute) {
        EXPECT_EQ(app->popUps()->popUp(), nullptr);
        clock.advance(60);
        app->updateCheck()->Timer5Tick();
    }
    ASSERT_TRUE(waitUntil([&] { return app->popUps()->popUp() != nullptr; }, kWait));
    FrmPopUp* notice = app->popUps()->popUp();
    EXPECT_EQ(notice->header(), "Kalotrix Update");
    QTest::mouseClick(notice, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return app->updateDialog() != nullptr; }, kWait));
    FrmUpdate* dialog = app->updateDialog();
    // Fails only if the menu entry is enabled while UpdateDialogOpen is 0; either sign of an open
    // dialog is enough.
    EXPECT_FALSE(app->clockWindow()->action("MnuInternetUpdate")->isEnabled() &&
                 app->windows().UpdateDialogOpen == 0);
    // The button becomes usable once the release information has arrived, and a click on a
    // disabled button would do nothing.
    ASSERT_TRUE(waitUntil([&] { return dialog->cmdUpdate()->isEnabled(); }, kWait));
    EXPECT_EQ(dialog->progressBar()->Caption(), "Update verfügbar");
    // The release was published with "neu" and a line end; the dialog shows it trimmed.
    EXPECT_EQ(dialog->text1()->toPlainText(), "neu");
    dialog->cmdUpdate()->click();
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }, kWait))
        << messages.informed.join('\n').toStdString();
    EXPECT_TRUE(messages.informed.isEmpty());
    app.reset(); // the lock goes with the program; the updater goes on

    // This is the hash of the staged program with the raised patch number, so the old program
    // cannot match it.
    const QByteArray expected = FileHash::sha256OfFile(files.file("stage/bin/kalotrix"));
    const qint64 pid =
        UpdateTestSupport::waitForProgramHoldingLock(lockPath, QDir(install).filePath("kalotrix"));
    // This must stop the test when the pid is 0: kill with pid 0 signals the caller's whole
    // process group, the test itself included.
    ASSERT_NE(pid, 0) << "the new program did not start: "
                      << TempDir::read(dir.file("data/kalotrix-updater.log")).toStdString();
    ::kill(pid_t(pid), SIGKILL);
    EXPECT_EQ(FileHash::sha256OfFile(install + "/kalotrix"), expected);
    EXPECT_TRUE(QFileInfo(install + "/kalotrix").isExecutable());
    // Hidden files are listed as well, so a temporary or backup file left by the updater would
    // break the comparison. The names come sorted, hence the fixed order.
    EXPECT_EQ(QDir(install).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"kalotrix", "kalotrix-log", "kalotrix-updater"}));
    EXPECT_EQ(FileHash::sha256OfFile(install + "/kalotrix-log"),
              FileHash::sha256OfFile(files.file("stage/bin/kalotrix-log")));
    for (const QString& name : modules)
        EXPECT_EQ(FileHash::sha256OfFile(lib + '/' + name),
                  FileHash::sha256OfFile(files.file("stage/lib/kalotrix/" + name)))
            << name.toStdString();
    // The hashes above prove that each module is there; an equal count then rules out extra files.
    EXPECT_EQ(QDir(lib).entryList(QDir::Files | QDir::Hidden).size(), modules.size()) << "nothing left over";
}
