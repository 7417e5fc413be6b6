/*
 * Common ground for tests that need a signed release on a loopback server and an older
 * installation to update. A test calls reset() to build both, may then change server files or
 * publish another archive, and passes starter() to the code that launches the updater. The starter
 * does the update in this process and records each start, and the query methods read the outcome
 * from disk. They compare with the contents reset() stored, so they mean nothing before its first
 * call.
 */
#pragma once

#include "core/MemorySettingsStore.h"
#include "support/FakeClock.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"
#include "TestUpdateServer.h"
#include "TlsServerTest.h"
#include "update/UpdateFetcher.h"
#include "update/Updater.h"
#include "update/UpdaterLauncher.h"
#include "updatemodule/UpdateSignature.h"
#include "UpdateTestSupport.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

// A signed release on the folder a loopback server serves, and the older
// version installed. The updater's start runs the real updater's work in this
// process on the private install folder.
class InternetReleaseTest : public TlsServerTest
{
protected:
    // Hides the base class's function of the same name, so the explicit call is needed or the
    // base's set-up would not run. A derived class that adds its own version has to call this one
    // in turn, or there is no key pair to sign with.
    static void SetUpTestSuite()
    {
        TlsServerTest::SetUpTestSuite();
        key = UpdateSignature::generateKeyPair();
    }

    InternetReleaseTest()
    {
        settings.Save("UpdatePublicKey", QString::fromLatin1(key.publicKey));
        settings.Save("ArchivePassword", "pw");
    }

    static inline const ProgramVersion kRunning = ProgramVersion::current();
    static inline const ProgramVersion kNewer{kRunning.major, kRunning.minor, kRunning.revision + 1};
    // Short deadlines, so that a dripping server ends within the test.
    static inline const UpdateFetcher::Limits kLimits{5,
                                                      64 * 1024,
                                                      256 * 1024 * 1024,
                                                      std::chrono::milliseconds(1000),
                                                      std::chrono::milliseconds(3000),
                                                      std::chrono::milliseconds(3000),
                                                      qint64(1) << 30};

    QString server(const QString& name) const { return dir.file("srv/software/update/kalotrix/" + name); }

    // A fresh release on the server and the old version installed; `extra`
    // files go into the archive beside the program, listed for the library folder.
    void reset(bool withUpdater = true, const QList<std::pair<QByteArray, QByteArray>>& extra = {})
    {
        QDir(dir.file("srv")).removeRecursively();
        QDir(dir.file("install")).removeRecursively();
        QDir(dir.file("data")).removeRecursively();
        QDir().mkpath(dir.file("srv/software/update/kalotrix"));
        QDir().mkpath(dir.file("install"));
        QDir().mkpath(dir.file("data"));
        newProgram =
            UpdateTestSupport::programWithVersion("Kalotrix", kNewer.major, kNewer.minor, kNewer.revision);
        newUpdater = UpdateTestSupport::programWithVersion("KalotrixUpdater", kNewer.major, kNewer.minor,
                                                           kNewer.revision, "#!/bin/sh\nexit 1\n");
        oldProgram = UpdateTestSupport::programWithVersion("Kalotrix", kRunning.major, kRunning.minor,
                                                           kRunning.revision);
        TempDir::write(dir.file("install/kalotrix"), oldProgram);
        TempDir::write(dir.file("install/kalotrix-updater"), "old updater");
        QList<UpdateTestSupport::ReleaseFile> files{{"kalotrix", newProgram},
                                                    {"kalotrix-updater", newUpdater}};
        // The extra files are modules: they go into the library folder.
        for (const auto& [name, content] : extra)
            files.append({name, content, true});
        // The updater is taken out of the finished set instead of being left out of `files`, so
        // wholeSet() gets the same input in both cases. newUpdater is filled either way.
        releaseFiles = UpdateTestSupport::wholeSet(files);
        if (!withUpdater)
            releaseFiles = UpdateTestSupport::without(releaseFiles, "kalotrix-updater");
        publish(releaseFiles);
        TempDir::write(server("version.dat"), kNewer.text().toLatin1() + "\r\n");
        TempDir::write(server("info.dat"), "Neue Funktionen");
        TempDir::write(server("winsysdir.dat"), "");
        TempDir::write(server("history.dat"), "");
        started.clear();
    }

    // The archive of `files` and its signature on the server.
    void publish(const QList<UpdateTestSupport::ReleaseFile>& files)
    {
        // Packs once and signs those very bytes, so archive and signature belong together.
        // version.dat is not touched: a test that publishes other files keeps the version that
        // reset() offered.
        const QByteArray zip = UpdateTestSupport::releaseZip(files, "pw");
        TempDir::write(server("Update.zip"), zip);
        TempDir::write(server("Update.zip.sig"), UpdateSignature::sign(zip, key.secretKey));
    }

    UpdaterLauncher::Starter starter()
    {
        // Captures the fixture itself, so the returned function must not be called after the test
        // has ended. A call adds two entries to `started`, program then folder, so two starts give
        // four entries.
        return [this](const QString& program, const QString& folder) {
            started << program << folder;
            // The updater's work, here and now.
            Updater updater(clock, {QFileInfo(program).path(), folder, dir.file("data/updater.log"),
                                    dir.file("updater.lock"), std::chrono::milliseconds(1000),
                                    [](const QString&) { return true; }});
            return updater.run() == 0;
        };
    }

    QStringList workFolders() const
    {
        return QDir(dir.file("data")).entryList({"$temp*"}, QDir::Dirs | QDir::Hidden);
    }
    bool downloading() const
    {
        // Listed once, so that the size check and the index see the same state. True means bytes
        // have arrived, not that more will follow: a complete archive still in its folder counts
        // too. No folder, or more than one, gives false.
        const QStringList folders = workFolders();
        return folders.size() == 1 && QFileInfo(dir.file("data/" + folders[0] + "/Update.zip")).size() > 0;
    }
    bool installed() const { return TempDir::read(dir.file("install/kalotrix")) == newProgram; }
    // Not the opposite of installed(), which looks at the program alone. With a new program beside
    // the old updater installed() is true and this is false; with only the updater replaced both
    // are false.
    bool untouched() const
    {
        return TempDir::read(dir.file("install/kalotrix")) == oldProgram &&
               TempDir::read(dir.file("install/kalotrix-updater")) == "old updater";
    }

    static inline UpdateSignature::KeyPair key;
    TempDir dir;
    MemorySettingsStore settings;
    FakeClock clock;
    QStringList started;
    QByteArray newProgram, newUpdater, oldProgram;
    QList<UpdateTestSupport::ReleaseFile> releaseFiles; // on the server
};
