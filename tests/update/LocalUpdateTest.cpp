/*
 * Starts the whole program beside a local update folder with a newer signed release, and checks
 * what it offers, copies, launches and tells. The suite publishes that release once from this
 * build's own binaries; each test then gets its own install folder, copy of the release and
 * settings. start() builds the program with a fake clock, fake message boxes and recorded process
 * starts. Two tests run real processes instead and find the new program by the lock it holds.
 * Settings last from one start() to the next within a test, which is how "told once" is checked.
 */
#include "app/Kalotrix.h"
#include "clock/FrmMain.h"
#include "clock/FrmPopUp.h"
#include "clock/PopUpManager.h"
#include "core/MemorySettingsStore.h"
#include "platform/SingleInstance.h"
#include "publish/Publisher.h"
#include "support/FakeClock.h"
#include "support/FakeMessages.h"
#include "support/Requirement.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"
#include "update/FileHash.h"
#include "update/UpdateManifest.h"
#include "update/UpdateOutcome.h"
#include "update/UpdateTexts.h"
#include "updatemodule/LinkedUpdateBackend.h"
#include "updatemodule/UpdateSignature.h"
#include "UpdateTestSupport.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QThread>
#include <signal.h>
#include <sys/stat.h>

namespace {

const QString kQuestion = "Es gibt eine neue Version von Kalotrix. Möchten Sie das Update installieren?";

// The linked update libraries, counting the signature checks: each stands for
// one copy of the folder's files.
class CountingBackend : public LinkedUpdateBackend
{
public:
    // Counts before it delegates, so checks that fail are counted as well; the result is passed on
    // unchanged.
    bool verify(const QByteArray& message, const QByteArray& signature, const QString& key) override
    {
        ++verified;
        return LinkedUpdateBackend::verify(message, signature, key);
    }
    int verified = 0;
};

// The running program (this build, stripped) in an install folder, and a
// local update folder with a newer one, made by the publishing command.
class LocalUpdateTest : public ::testing::Test
{
protected:
    // Runs once for the suite, as stripping and publishing need not be repeated. A failure is kept
    // in ok, which each test asserts first, and the && chain skips the steps that depend on a
    // failed one.
    static void SetUpTestSuite()
    {
        files = new TempDir;
        ok = UpdateTestSupport::stripInto(KALOTRIX_BIN, files->file("old/kalotrix")) &&
             UpdateTestSupport::stripInto(KALOTRIX_UPDATER_BIN, files->file("old/kalotrix-updater"));
        // Old and new program are the same build: the version is patched in a copy in memory, so a
        // build 2.4.6 would be published as 2.4.7, while old/kalotrix keeps its number.
        QByteArray program = TempDir::read(files->file("old/kalotrix"));
        ok = ok && UpdateTestSupport::setVersion(program, KALOTRIX_VERSION_MAJOR, KALOTRIX_VERSION_MINOR,
                                                 KALOTRIX_VERSION_PATCH + 1);
        // QFile::copy() creates no folders, so the stage needs its bin folder first.
        QDir().mkpath(files->file("stage/bin"));
        ok = ok && TempDir::write(files->file("stage/bin/kalotrix"), program) &&
             QFile::copy(files->file("old/kalotrix-updater"), files->file("stage/bin/kalotrix-updater")) &&
             UpdateTestSupport::stripInto(KALOTRIX_LOG_BIN, files->file("stage/bin/kalotrix-log"));
        // A release is the whole set: the modules too.
        for (const char* name : {"kalotrix-update.so", "kalotrix-sound.so", "kalotrix-svg.so"})
            ok =
                ok && UpdateTestSupport::stripInto(QStringLiteral(KALOTRIX_MODULE_DIR "/") + name,
                                                   files->file(QStringLiteral("stage/lib/kalotrix/") + name));
        // The secret half is kept for the suite, since a test signs an altered release again; the
        // public half goes into the settings of each test.
        key = UpdateSignature::generateKeyPair();
        QString error;
        ok = ok &&
             Publisher::publish(
                 {files->path() + "/stage", files->path() + "/out", key.secretKey, "pw", {}, {}, {}}, &error);
    }
    static void TearDownTestSuite()
    {
        delete files;
        files = nullptr;
    }

    // Sets up an old install and a settings store that points to the update folder. The modules
    // are plain text that differs from the published ones, so a replaced module shows by its hash.
    LocalUpdateTest()
    {
        QDir().mkpath(install);
        for (const char* name : {"kalotrix", "kalotrix-updater"}) {
            QFile::copy(files->file(QStringLiteral("old/") + name), install + '/' + name);
            ::chmod(QFile::encodeName(install + '/' + name).constData(), 0755);
        }
        QDir().mkpath(lib);
        for (const char* name : {"kalotrix-update.so", "kalotrix-sound.so", "kalotrix-svg.so"})
            TempDir::write(lib + '/' + name, "old module");
        copyLocal();
        settings.Save("FirstStart", "0");
        settings.Save("UpdatePath", local);
        settings.Save("AutoUpdate", "1");
        settings.Save("UpdatePublicKey", QString::fromLatin1(key.publicKey));
    }
    // Gives back the write permission that one test takes away. This runs before dir is destroyed,
    // which could not empty a read-only folder otherwise.
    ~LocalUpdateTest() override { ::chmod(QFile::encodeName(install).constData(), 0755); }

    // Builds the folder anew from the published one, so whatever a case changed, removed or added
    // is undone.
    void copyLocal()
    {
        QDir(local).removeRecursively();
        QDir().mkpath(local);
        for (const QString& name : QDir(files->file("out/local")).entryList(QDir::Files))
            QFile::copy(files->file("out/local/" + name), local + '/' + name);
    }

    // Builds the program and calls Load() on it. The program is returned even when Load() gives
    // false, because its lock, windows and settings are still to be looked at; the caller calls
    // Unload() or destroys it. The options refer to members of the test, so it must not outlive
    // the test.
    std::unique_ptr<Kalotrix> start(bool* loaded = nullptr, UpdaterLauncher::Starter starter = {})
    {
        Kalotrix::Options options{dir.file("data"),      false,    lockPath, "/usr/bin/kalotrix",
                                  dir.file("autostart"), &messages};
        options.installDir = install;
        options.updateBackend = &backend;
        // One start adds two entries, the updater's path and then the install folder, so a size of
        // 2 means a single start. Returning true reports a success although nothing runs.
        options.startUpdater = starter ? starter : [this](const QString& updater, const QString& folder) {
            started << updater << folder;
            return true;
        };
        // The attempt is recorded even when restartWorks makes it fail, so a test can tell "not
        // tried" from "tried in vain".
        options.startProgram = [this](const QString& program) {
            restarted << program;
            return restartWorks;
        };
        auto app = std::make_unique<Kalotrix>(clock, settings, options);
        const bool result = app->Load();
        if (loaded)
            *loaded = result;
        return app;
    }
    // Gives bare names, not paths; a caller has to put the data folder in front.
    QStringList workFolders() const
    {
        return QDir(dir.file("data")).entryList({"$temp*"}, QDir::Dirs | QDir::Hidden);
    }
    // Repeats the sum from the suite's set-up; the two have to change together.
    QString newVersion() const
    {
        return QStringLiteral("%1.%2.%3")
            .arg(KALOTRIX_VERSION_MAJOR)
            .arg(KALOTRIX_VERSION_MINOR)
            .arg(KALOTRIX_VERSION_PATCH + 1);
    }

    static inline TempDir* files = nullptr;
    static inline bool ok = false;
    static inline UpdateSignature::KeyPair key;
    // Members are initialised in the order of their declaration, and the paths below are built
    // from dir, so it stays above them.
    TempDir dir;
    QString install = dir.file("install/bin");
    QString lib = dir.file("install/lib/kalotrix");
    QString local = dir.file("share/kalotrix-update");
    // Not fixed: the test with the real updater replaces it before its start().
    QString lockPath = dir.file("kalotrix.lock");
    MemorySettingsStore settings;
    FakeClock clock{QDateTime(QDate(2026, 12, 14), QTime(8, 0, 0))};
    FakeMessages messages;
    QStringList started;
    QStringList restarted; // the new program after an update the start finished
    bool restartWorks = true;
    CountingBackend backend;
};

} // namespace

TEST_F(LocalUpdateTest, NoIsRememberedForThatVersionCancelAsksAgain)
{
    ASSERT_TRUE(ok);
    messages.answers = {MessageService::Answer::Cancel};
    bool loaded = false;
    // The returned pointer is a temporary, so the program is destroyed at the end of this
    // statement and its lock is free for the next start.
    start(&loaded)->Unload();
    EXPECT_TRUE(loaded);
    EXPECT_EQ(messages.asked, QStringList{kQuestion});
    // Cancel stores nothing, so the next start asks again. No stores the offered version, and the
    // third start stays silent for it.
    EXPECT_EQ(settings.Get("UpdateVersion"), "");

    messages.answers = {MessageService::Answer::No};
    start()->Unload();
    EXPECT_EQ(messages.asked.size(), 2);
    EXPECT_EQ(settings.Get("UpdateVersion"), newVersion());
    start()->Unload();
    EXPECT_EQ(messages.asked.size(), 2) << "not offered again";
    EXPECT_TRUE(workFolders().isEmpty());
    EXPECT_TRUE(started.isEmpty());
}

TEST_F(LocalUpdateTest, YesStartsTheCopiedUpdaterWithTheProgramFolder)
{
    ASSERT_TRUE(ok);
    messages.answers = {MessageService::Answer::Yes};
    // Begins as true, so the false below can come only from Load().
    bool loaded = true;
    auto app = start(&loaded);
    EXPECT_FALSE(loaded) << "the program ends";
    ASSERT_EQ(started.size(), 2);
    ASSERT_EQ(workFolders().size(), 1);
    const QString work = dir.file("data/" + workFolders()[0]);
    // The updater is started from its copy in the work folder, not from the install folder whose
    // files it is going to replace.
    EXPECT_EQ(started[0], work + "/kalotrix-updater");
    EXPECT_EQ(started[1], install);
    EXPECT_TRUE(QFileInfo::exists(work + "/kalotrix-update.manifest"));
    EXPECT_TRUE(QFileInfo(started[0]).isExecutable());
    EXPECT_EQ(FileHash::sha256OfFile(work + "/kalotrix"), FileHash::sha256OfFile(local + "/kalotrix"));
    // Yes stores the version just as No does.
    EXPECT_EQ(settings.Get("UpdateVersion"), newVersion());
    EXPECT_EQ(settings.Get("ErrorCheck"), "1") << "closed in order";
}

TEST_F(LocalUpdateTest, FoldersThatDoNotVerifyGiveNoOffer)
{
    ASSERT_TRUE(ok);
    const auto other = UpdateSignature::generateKeyPair();
    const struct
    {
        const char* what;
        std::function<void()> spoil;
    } cases[] = {
        {"program changed",
         [&] {
             QByteArray b = TempDir::read(local + "/kalotrix");
             // Flips the lowest bit of the tenth byte from the end. The size stays the same, so
             // the change shows in the hash alone.
             b[b.size() - 10] = char(b[b.size() - 10] ^ 1);
             QFile::remove(local + "/kalotrix");
             TempDir::write(local + "/kalotrix", b);
         }},
        {"updater changed", [&] { TempDir::write(local + "/kalotrix-updater", "#!/bin/sh\nrm -rf ~\n"); }},
        {"a module changed", [&] { TempDir::write(local + "/kalotrix-sound.so", "another module"); }},
        {"a module missing", [&] { QFile::remove(local + "/kalotrix-svg.so"); }},
        {"the list changed",
         [&] {
             // The list of files is itself listed in SHA256SUMS, so an edited line no longer fits
             // its hash there.
             TempDir::write(
                 local + "/kalotrix-update.manifest",
                 TempDir::read(local + "/kalotrix-update.manifest").replace("file 0755", "system 0755"));
         }},
        {"signed by another key",
         [&] {
             // The signature is well formed and belongs to these very sums; just the key is not
             // the one in the settings.
             TempDir::write(local + "/SHA256SUMS.sig",
                            UpdateSignature::sign(TempDir::read(local + "/SHA256SUMS"), other.secretKey));
         }},
        {"sums without signature", [&] { QFile::remove(local + "/SHA256SUMS.sig"); }},
        {"sums edited",
         [&] { TempDir::write(local + "/SHA256SUMS", TempDir::read(local + "/SHA256SUMS") + "\n"); }},
        // Signed with the right key, but the module is left out of the files and both lists.
        {"a signed release without the SVG module",
         [&] {
             QFile::remove(local + "/kalotrix-svg.so");
             // The order matters, as each step covers the bytes of the one before: the list is
             // saved first, then its new hash goes into the sums, then the sums are signed. So
             // hashes and signature agree, and what remains wrong is the missing module.
             auto manifest = UpdateManifest::load(local);
             manifest->entries.removeIf(
                 [](const UpdateManifest::Entry& e) { return e.name == "kalotrix-svg.so"; });
             QFile::remove(local + "/kalotrix-update.manifest");
             manifest->save(local);
             auto sums = UpdateManifest::parseSums(TempDir::read(local + "/SHA256SUMS"));
             sums->entries.removeIf(
                 [](const UpdateManifest::Entry& e) { return e.name == "kalotrix-svg.so"; });
             for (auto& e : sums->entries)
                 if (e.name == "kalotrix-update.manifest")
                     e.sha256 = FileHash::sha256OfFile(local + "/kalotrix-update.manifest");
             TempDir::write(local + "/SHA256SUMS", sums->sums());
             TempDir::write(local + "/SHA256SUMS.sig", UpdateSignature::sign(sums->sums(), key.secretKey));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes the case before, so each one starts from a sound folder with a single fault.
        copyLocal();
        c.spoil();
        backend.verified = 0;
        start()->Unload();
        EXPECT_TRUE(messages.asked.isEmpty());
        EXPECT_TRUE(messages.informed.isEmpty());
        EXPECT_EQ(settings.Get("UpdateVersion"), "");
        EXPECT_TRUE(workFolders().isEmpty());
        // The same files are not copied again at the next start.
        const int checked = backend.verified;
        start()->Unload();
        // An unchanged count means that the second start did not check the signature again; the
        // stored LocalUpdateRefused is what lasts between the two.
        EXPECT_EQ(backend.verified, checked);
        EXPECT_FALSE(settings.Get("LocalUpdateRefused").isEmpty());
    }
    // Files that change are looked at again.
    copyLocal();
    // With the sound files back the question returns. A refusal therefore holds for those files
    // and not for the version as a whole.
    messages.answers = {MessageService::Answer::Cancel};
    start()->Unload();
    EXPECT_EQ(messages.asked, QStringList{kQuestion});
}

TEST_F(LocalUpdateTest, EmptyKeyRefusesEveryUpdate)
{
    ASSERT_TRUE(ok);
    settings.Save("UpdatePublicKey", "");
    start()->Unload();
    EXPECT_TRUE(messages.asked.isEmpty());
    // Here the user is told, whereas the spoiled folders in the test above are passed over in
    // silence.
    EXPECT_EQ(messages.informed, QStringList{UpdateTexts::notVerified()});
    EXPECT_TRUE(workFolders().isEmpty());
    // Told once for this version, as the notice without an updater.
    start()->Unload();
    EXPECT_EQ(messages.informed.size(), 1);
}

TEST_F(LocalUpdateTest, ASystemInstallSaysSoAndWritesNothing)
{
    ASSERT_TRUE(ok);
    ::chmod(QFile::encodeName(install).constData(), 0555);
    // Hidden entries are listed too, so a trial file left in the folder would show in the
    // comparison after the start.
    const QStringList before = QDir(install).entryList(QDir::AllEntries | QDir::Hidden);
    start()->Unload();
    EXPECT_EQ(messages.informed, QStringList{UpdateTexts::systemInstall()});
    EXPECT_TRUE(messages.asked.isEmpty());
    EXPECT_TRUE(workFolders().isEmpty());
    EXPECT_EQ(QDir(install).entryList(QDir::AllEntries | QDir::Hidden), before);
    // Told once for this version, as the notice without an updater.
    EXPECT_EQ(settings.Get("UpdateVersion"), newVersion());
    start()->Unload();
    EXPECT_EQ(messages.informed.size(), 1);
}

TEST_F(LocalUpdateTest, TheLocalMenuEntryShowsOnlyWithTheFolder)
{
    ASSERT_TRUE(ok);
    // With the automatic offer off, the entry is still there: it depends on the folder and not on
    // AutoUpdate.
    settings.Save("AutoUpdate", "0");
    auto app = start();
    EXPECT_TRUE(app->clockWindow()->action("MnuAutoUpdate")->isVisible());
    EXPECT_TRUE(app->clockWindow()->action("MnuAutoInternetUpdate")->isVisible());
    app->Unload();
    // The old program has to be gone before the next start, as both use the same lock file.
    app.reset();
    settings.Save("UpdatePath", "");
    settings.Save("AutoUpdate", "1");
    app = start();
    EXPECT_FALSE(app->clockWindow()->action("MnuAutoUpdate")->isVisible());
    EXPECT_TRUE(messages.asked.isEmpty());
    app->Unload();
    app.reset();
    // A path that leads nowhere hides the entry just as an empty one does.
    settings.Save("UpdatePath", dir.file("nowhere"));
    app = start();
    EXPECT_FALSE(app->clockWindow()->action("MnuAutoUpdate")->isVisible());
}

TEST_F(LocalUpdateTest, YesInstallsAndTheNewVersionStarts)
{
    ASSERT_TRUE(ok);
    // The updater and the new program run in this test's own folders.
    const QString runtime = dir.file("run");
    QDir().mkpath(runtime);
    ::chmod(QFile::encodeName(runtime).constData(), 0700);
    // Set in this process because the updater, and the new program it starts, inherit the
    // environment from here.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    qputenv("KALOTRIX_HOME", QFile::encodeName(dir.file("data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.file("config")));
    // Worked out from the same folders as those in the environment, so this program, the updater
    // and the new program agree on one lock. It has to be set before start(), which passes it on.
    lockPath = SingleInstance::defaultLockPath(runtime, dir.file("tmp"), dir.file("data"), ::getuid());

    messages.answers = {MessageService::Answer::Yes};
    bool loaded = true;
    // Uses the real launcher in place of the recording one, so an updater process really runs.
    auto app = start(&loaded, [](const QString& updater, const QString& folder) {
        return UpdaterLauncher::start(updater, folder);
    });
    EXPECT_FALSE(loaded);
    // The updater waits for our lock, which goes with the program.
    QThread::msleep(300);
    // Load() has returned, but app still exists and holds the lock, so the installed program must
    // still be the old one after the pause.
    EXPECT_NE(FileHash::sha256OfFile(install + "/kalotrix"), FileHash::sha256OfFile(local + "/kalotrix"));
    // Frees the lock, and with it the waiting updater.
    app.reset();

    const QByteArray expected = FileHash::sha256OfFile(local + "/kalotrix");
    // The new program is no child of this test, so it is found as the process that holds the lock
    // and runs from the install folder; 0 means that none turned up.
    const qint64 pid =
        UpdateTestSupport::waitForProgramHoldingLock(lockPath, QDir(install).filePath("kalotrix"));
    ASSERT_NE(pid, 0) << "the new program did not start: "
                      << TempDir::read(dir.file("data/kalotrix-updater.log")).toStdString();
    ::kill(pid_t(pid), SIGKILL);
    EXPECT_EQ(FileHash::sha256OfFile(install + "/kalotrix"), expected);
    EXPECT_TRUE(QFileInfo(install + "/kalotrix").isExecutable());
    EXPECT_EQ(FileHash::sha256OfFile(install + "/kalotrix-updater"),
              FileHash::sha256OfFile(local + "/kalotrix-updater"));
    // The work folder is removed by another process some time after the new program is up, so this
    // looks up to 100 times, 50 ms apart, about five seconds.
    for (int i = 0; i < 100 && !workFolders().isEmpty(); ++i)
        QThread::msleep(50);
    EXPECT_TRUE(workFolders().isEmpty()) << "the work folder is removed";
    // The exact list: kalotrix-log was not there before and comes with the update, and no
    // temporary file may stay behind.
    EXPECT_EQ(QDir(install).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"kalotrix", "kalotrix-log", "kalotrix-updater"}));
    // The whole set is new: the three programs and every module.
    for (const char* name : {"kalotrix-log", "kalotrix-update.so", "kalotrix-sound.so", "kalotrix-svg.so"}) {
        // Modules go to the library folder and programs to the program folder, although the update
        // folder holds them side by side.
        const QString installed = QString(name).endsWith(".so") ? lib + '/' + name : install + '/' + name;
        EXPECT_EQ(FileHash::sha256OfFile(installed), FileHash::sha256OfFile(local + '/' + name)) << name;
    }
    EXPECT_TRUE(
        TempDir::read(dir.file("data/kalotrix-updater.log")).contains("Das Update wurde installiert."));
}

TEST_F(LocalUpdateTest, TheNextStartTellsAFailedUpdateOnceAndClearsItsLeftovers)
{
    ASSERT_TRUE(ok);
    // Without this the start would also offer the release in the local folder and mix a question
    // into the test.
    settings.Save("AutoUpdate", "0");
    QDir().mkpath(dir.file("data/$temp4711"));
    const UpdateOutcome failed{"1.5.9", false, "Die Datei \"x\" fehlt."};
    ASSERT_TRUE(failed.save(dir.file("data")));
    auto app = start();
    // Asserted rather than expected, as the next line uses the pointer.
    ASSERT_NE(app->popUps()->popUp(), nullptr);
    EXPECT_EQ(app->popUps()->popUp()->text(),
              "Das Update auf Version 1.5.9 ist fehlgeschlagen: Die Datei \"x\" fehlt.");
    EXPECT_TRUE(messages.informed.isEmpty()) << "a notice, not a message box";
    EXPECT_TRUE(workFolders().isEmpty());
    app->Unload();
    app.reset();
    app = start();
    EXPECT_EQ(app->popUps()->popUp(), nullptr) << "told once";
}

// Whatever a cut-off update left, the next start tells it once and clears it.
TEST_F(LocalUpdateTest, TheNextStartTellsAnInterruptedUpdateOnce)
{
    ASSERT_TRUE(ok);
    settings.Save("AutoUpdate", "0");
    const QByteArray oldProgram = TempDir::read(install + "/kalotrix");
    const QByteArray newProgram = TempDir::read(files->file("stage/bin/kalotrix"));
    const QString work = dir.file("data/$temp4711");
    const QString journal = install + "/.kalotrix-update.journal";
    // The folder a dead updater worked in: the new program and its list.
    const auto leaveWork = [&] {
        QDir().mkpath(work);
        TempDir::write(work + "/kalotrix", newProgram);
        UpdateManifest m;
        m.entries.append({"kalotrix", FileHash::sha256(newProgram), false, 0755});
        m.save(work);
        // Linux gives out no process number this high, so no running process can be taken for the
        // owner of the folder.
        TempDir::write(work + "/.kalotrix-updater.pid", "999999999");
    };
    // Leaves the new program beside the old one and a journal in the given state. An entry line
    // holds the new file's hash, then the old file's hash, then the path of the file to replace.
    const auto leaveJournal = [&](const char* state) {
        TempDir::write(install + "/kalotrix.new", newProgram);
        ::chmod(QFile::encodeName(install + "/kalotrix.new").constData(), 0755);
        TempDir::write(journal, "kalotrix-update-journal 1\nstate " + QByteArray(state) + "\nentry " +
                                    FileHash::sha256(newProgram) + ' ' + FileHash::sha256(oldProgram) + ' ' +
                                    QFile::encodeName(install + "/kalotrix") + '\n');
    };
    const QString interrupted =
        "Das Update auf Version " + newVersion() + " wurde unterbrochen und nicht installiert.";
    const QString completed = "Das Update auf Version " + newVersion() + " wurde abgeschlossen.";
    // installed says which program must be in place after the start. restarts means that this
    // start ends in favour of the new program, and newProgramStarts is what the fake starter
    // answers when asked.
    const struct
    {
        const char* what;
        std::function<void()> leave;
        QString notice;
        bool installed;
        bool restarts = false;
        bool newProgramStarts = true;
    } cases[] = {
        {"killed before its journal", leaveWork, interrupted, false},
        {"killed while writing the new files",
         [&] {
             leaveWork();
             // In this state nothing has been renamed yet, so the start drops the new file and
             // keeps the old program. With "forward" it goes the other way and completes the
             // replacement.
             leaveJournal("prepare");
         },
         interrupted, false},
        {"killed while renaming",
         [&] {
             leaveWork();
             leaveJournal("forward");
         },
         completed, true, true},
        {"killed while renaming, and the new program does not start",
         [&] {
             leaveWork();
             // The same leftovers as in the case before, but the starter answers false. The old
             // program then goes on running and asks in its notice for a new start.
             leaveJournal("forward");
         },
         completed + " Bitte starten Sie Kalotrix neu, damit die neue Version läuft.", true, false, false},
        {"killed after installing, before its outcome",
         [&] {
             leaveWork();
             // Differs from the first case just in the installed program, which is already the new
             // one; that turns the notice from interrupted to completed.
             TempDir::write(install + "/kalotrix", newProgram);
         },
         completed, true},
        {"a journal whose first write never completed",
         [&] { TempDir::write(journal + ".tmp", "kalotrix-update-journal 1\nstate prep"); },
         {},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before may have installed the new program, so the old one is put back first.
        TempDir::write(install + "/kalotrix", oldProgram);
        c.leave();
        restarted.clear();
        restartWorks = c.newProgramStarts;
        bool loaded = false;
        auto app = start(&loaded);
        // Only a start that finished the install runs the old program.
        const bool tried = c.restarts || !c.newProgramStarts;
        // Of the six cases just the two "forward" ones try a restart. In the case killed after
        // installing, the program in place was already the new one before the start, so nothing is
        // replaced and nothing is launched.
        EXPECT_EQ(restarted, tried ? QStringList{install + "/kalotrix"} : QStringList());
        if (c.restarts) {
            // This process is the replaced old program: it ends, and the new one tells.
            EXPECT_FALSE(loaded);
            EXPECT_EQ(app->clockWindow(), nullptr);
            // Frees the lock, so that the second start can play the part of the new program.
            app.reset();
            app = start(&loaded);
        }
        EXPECT_TRUE(loaded);
        // The .tmp journal was never given its real name, so no update had begun: the file is
        // cleared away without a word.
        if (c.notice.isEmpty()) {
            EXPECT_EQ(app->popUps()->popUp(), nullptr);
        } else {
            // Expected and then tested, not asserted, so that a missing notice does not end the
            // remaining cases.
            EXPECT_NE(app->popUps()->popUp(), nullptr);
            if (app->popUps()->popUp())
                EXPECT_EQ(app->popUps()->popUp()->text(), c.notice);
        }
        EXPECT_EQ(TempDir::read(install + "/kalotrix"), c.installed ? newProgram : oldProgram);
        EXPECT_TRUE(workFolders().isEmpty());
        EXPECT_EQ(QDir(install).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{"kalotrix", "kalotrix-updater"}))
            << "no journal, no .new, .old or .tmp file is left";
        app->Unload();
        app.reset();
        app = start();
        EXPECT_EQ(app->popUps()->popUp(), nullptr) << "told once";
        app->Unload();
    }
}

// The real program, replaced under itself by the install its start finished,
// ends and starts the new one, which tells the update.
TEST_F(LocalUpdateTest, AStartThatFinishesACutOffUpdateHandsOverToTheNewProgram)
{
    ASSERT_TRUE(ok);
    const QString runtime = dir.file("run");
    QDir().mkpath(runtime);
    ::chmod(QFile::encodeName(runtime).constData(), 0700);
    // A copy of the environment for the child alone; the test's own process keeps its variables.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime);
    env.insert("KALOTRIX_HOME", dir.file("data"));
    env.insert("XDG_CONFIG_HOME", dir.file("config"));
    env.insert("HOME", dir.file("home"));
    // Lets Qt run without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QDir().mkpath(dir.file("home"));
    // The temporary QSettings writes its file when it is destroyed at the end of the statement, so
    // the value is on disk before the program starts.
    QSettings(dir.file("config/Kalotrix/Kalotrix.conf"), QSettings::IniFormat)
        .setValue("Settings/FirstStart", "0");
    // The same rule and folders as the started program uses, so the lock watched here is the one
    // it takes.
    const QString lock =
        SingleInstance::defaultLockPath(runtime, dir.file("tmp"), dir.file("data"), ::getuid());
    // An updater killed while renaming: the journal turned forward, the new program beside the old.
    const QByteArray oldProgram = TempDir::read(install + "/kalotrix");
    const QByteArray newProgram = TempDir::read(files->file("stage/bin/kalotrix"));
    const QString journal = install + "/.kalotrix-update.journal";
    TempDir::write(install + "/kalotrix.new", newProgram);
    ::chmod(QFile::encodeName(install + "/kalotrix.new").constData(), 0755);
    TempDir::write(journal, "kalotrix-update-journal 1\nstate forward\nentry " +
                                FileHash::sha256(newProgram) + ' ' + FileHash::sha256(oldProgram) + ' ' +
                                QFile::encodeName(install + "/kalotrix") + '\n');

    QProcess old;
    old.setProcessEnvironment(env);
    // Into files, which the new program inherits: a pipe closed with the old
    // program would end the new one at its first warning.
    old.setStandardOutputFile(dir.file("program.out"));
    old.setStandardErrorFile(dir.file("program.err"));
    // Environment and output files are set before this call, because a process takes them over
    // when it starts.
    old.start(install + "/kalotrix", {});
    ASSERT_TRUE(old.waitForStarted(10000));
    // Nobody stops the old program: it has to finish the install, launch the new one and end by
    // itself with code 0.
    ASSERT_TRUE(old.waitForFinished(30000)) << "the old program ends";
    EXPECT_EQ(old.exitCode(), 0);
    // QProcess knows just the old program, so the new one is looked for by the lock and its path.
    const qint64 pid = UpdateTestSupport::waitForProgramHoldingLock(lock, install + "/kalotrix");
    ASSERT_NE(pid, 0) << "the new program did not start: "
                      << TempDir::read(dir.file("program.err")).toStdString()
                      << TempDir::read(dir.file("data/kalotrix-updater.log")).toStdString();
    EXPECT_EQ(TempDir::read(install + "/kalotrix"), newProgram);
    EXPECT_FALSE(QFileInfo::exists(journal));
    // Its start told the update: the record left for it is taken.
    EXPECT_TRUE(
        waitUntil([&] { return !QFileInfo::exists(dir.file("data/kalotrix-update.outcome")); }, 20000));
    ::kill(pid_t(pid), SIGKILL);
}
