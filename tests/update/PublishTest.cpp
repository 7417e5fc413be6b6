/*
 * Publishes staged installs and checks the results: the server folder with its archive, the local
 * folder with its signed sums, and the refusal of stages that do not fit. The build is installed
 * once into a shared folder, and tests that publish work on a copy from stageWithVersion(), where
 * they may change or remove files. The published files are read back with the update classes, so
 * writer and reader are held to the same format. Tests that need the stage assert installed first.
 */
#include "publish/Publisher.h"
#include "support/Requirement.h"
#include "support/TempDir.h"
#include "update/FileHash.h"
#include "update/UpdateManifest.h"
#include "update/UpdatePackage.h"
#include "update/VersionInfo.h"
#include "updatemodule/LinkedUpdateBackend.h"
#include "updatemodule/UpdateSignature.h"
#include "updatemodule/ZipExtractor.h"
#include "UpdateTestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <sys/stat.h>

namespace {

// One staged, stripped install of this build for all tests.
class PublishTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        stageDir = new TempDir;
        // Needs cmake on the path and a finished build. execute() returns the exit code, or a
        // negative number when the command crashes or cannot start, so only 0 counts as installed.
        installed = QProcess::execute(QStringLiteral("cmake"), {"--install", KALOTRIX_BUILD_DIR, "--prefix",
                                                                stageDir->path(), "--strip"}) == 0;
    }
    static void TearDownTestSuite()
    {
        delete stageDir;
        stageDir = nullptr;
    }
    // A path in the shared stage, which tests only read; stageWithVersion() gives a copy to
    // change.
    static QString stage(const QString& name) { return stageDir->file(name); }

    // A copy of the stage whose program carries another version.
    QString stageWithVersion(int major, int minor, int revision)
    {
        // Starting from nothing brings back files that a test removed or swapped after an earlier
        // call.
        QDir(dir.file("stage")).removeRecursively();
        QDir().mkpath(dir.file("stage/bin"));
        QDir().mkpath(dir.file("stage/lib/kalotrix"));
        for (const char* name : {"kalotrix", "kalotrix-updater", "kalotrix-log"})
            QFile::copy(stage(QStringLiteral("bin/") + name), dir.file(QStringLiteral("stage/bin/") + name));
        // Modules are taken as the folder lists them, programs by name: a new program has to be
        // added to the list above, a new module does not.
        for (const QString& name : QDir(stage("lib/kalotrix")).entryList(QDir::Files))
            QFile::copy(stage("lib/kalotrix/" + name), dir.file("stage/lib/kalotrix/" + name));
        QByteArray program = TempDir::read(stage("bin/kalotrix"));
        // Not an ASSERT, as those macros work only in functions that return void.
        EXPECT_TRUE(UpdateTestSupport::setVersion(program, major, minor, revision));
        QFile::remove(dir.file("stage/bin/kalotrix"));
        TempDir::write(dir.file("stage/bin/kalotrix"), program);
        // The path is the same at each call, so a later call replaces the stage an earlier one
        // returned.
        return dir.file("stage");
    }

    static inline TempDir* stageDir = nullptr;
    static inline bool installed = false;
    TempDir dir;
};

} // namespace

// Looks at the programs as they are shipped: the version data has to survive stripping, and no
// RUNPATH may be left. kalotrix-log has no version data, which has to be reported as absent and
// not as zeros.
TEST_F(PublishTest, InstalledStrippedProgramsCarryTheirVersionInformation)
{
    ASSERT_TRUE(installed);
    const struct
    {
        const char* file;
        QString product;
        bool hasVersion;
    } cases[] = {
        {"bin/kalotrix", "Kalotrix", true},
        {"bin/kalotrix-updater", "KalotrixUpdater", true},
        {"bin/kalotrix-log", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = stage(c.file);
        bool ok = false;
        EXPECT_TRUE(Publisher::runPaths(path, &ok).isEmpty());
        // Checked as well, so that an empty list from a failed read does not pass for a program
        // without paths.
        EXPECT_TRUE(ok);
        EXPECT_EQ(VersionInfo::ReadProductName(path), c.product);
        const auto v = VersionInfo::readFileVersion(path);
        ASSERT_EQ(v.has_value(), c.hasVersion);
        if (v) {
            EXPECT_EQ(v->major, KALOTRIX_VERSION_MAJOR);
            EXPECT_EQ(v->minor, KALOTRIX_VERSION_MINOR);
            // The patch number is kept in the fourth field and the third stays 0, so 1.5.9 is
            // stored as 1.5.0.9.
            EXPECT_EQ(v->build, 0);
            EXPECT_EQ(v->revision, KALOTRIX_VERSION_PATCH);
        }
    }
}

TEST_F(PublishTest, KeyPairKeepsTheSecretPrivate)
{
    QString error;
    const QByteArray pk = Publisher::generateKey(dir.file("release.key"), &error);
    ASSERT_FALSE(pk.isEmpty()) << error.toStdString();
    EXPECT_TRUE(UpdateSignature::isValidPublicKey(QString::fromLatin1(pk)));
    EXPECT_EQ(TempDir::read(dir.file("release.key.pub")).trimmed(), pk);
    // The setting's line for users, the option's for a release build.
    EXPECT_EQ(Publisher::keyLines(pk),
              "UpdatePublicKey=" + pk + "\n-DKALOTRIX_UPDATE_PUBLIC_KEY=" + pk + "\n");
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(dir.file("release.key")).constData(), &st), 0);
    // The mask leaves the nine permission bits: the owner may read and write, nobody else may do
    // either.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Never over an existing key.
    const QByteArray secret = TempDir::read(dir.file("release.key"));
    // A lost secret could not be replaced: programs that hold the old public key would refuse what
    // a new one signs.
    EXPECT_TRUE(Publisher::generateKey(dir.file("release.key"), &error).isEmpty());
    EXPECT_EQ(TempDir::read(dir.file("release.key")), secret);
}

// Follows one release along both ways, the archive through UpdatePackage::prepare() and the local
// folder through its signed sums, and compares both with the stage.
TEST_F(PublishTest, AReleaseVerifiesAndInstallsFromBothFolders)
{
    ASSERT_TRUE(installed);
    const auto key = UpdateSignature::generateKeyPair();
    Publisher::Release r;
    r.stage = stageWithVersion(1, 5, 9);
    r.out = dir.file("out");
    r.secretKey = key.secretKey;
    r.password = "kT4+wZ9!q";
    r.history = "Neu in Version 1.5.9\n";
    QString error;
    ASSERT_TRUE(Publisher::publish(r, &error)) << error.toStdString();

    const QString server = dir.file("out/software/update/kalotrix/");
    // Whole contents are compared, so not even a line break may follow the version.
    EXPECT_EQ(TempDir::read(server + "version.dat"), "1.5.9");
    EXPECT_EQ(TempDir::read(server + "info.dat"), "Kalotrix 1.5.9");
    EXPECT_EQ(TempDir::read(server + "history.dat"), "Neu in Version 1.5.9\n");
    EXPECT_EQ(TempDir::read(server + "winsysdir.dat"), "");
    const QByteArray archive = TempDir::read(server + "Update.zip");

    UpdatePackage::Input in;
    in.archive = archive;
    in.signature = TempDir::read(server + "Update.zip.sig");
    in.publicKey = QString::fromLatin1(key.publicKey);
    in.password = "kT4+wZ9!q";
    // prepare() unpacks into this folder, and the manifest is loaded from it afterwards.
    QDir().mkpath(dir.file("work"));
    LinkedUpdateBackend backend;
    const auto prepared = UpdatePackage::prepare(backend, in, dir.file("work"));
    ASSERT_TRUE(prepared.ok) << prepared.error.toStdString();
    EXPECT_EQ(prepared.version.text(), "1.5.9");
    // The whole set, each file with its destination from the signed list.
    const auto manifest = UpdateManifest::load(dir.file("work"));
    ASSERT_TRUE(manifest);
    // The expected set, written out by hand. library tells where the stage keeps a file,
    // lib/kalotrix or bin; a new file in the release needs a line here.
    const struct
    {
        const char* name;
        bool library;
    } set[] = {{"kalotrix", false},          {"kalotrix-updater", false}, {"kalotrix-log", false},
               {"kalotrix-update.so", true}, {"kalotrix-sound.so", true}, {"kalotrix-svg.so", true}};
    // The loop below finds missing entries only; the count finds extra ones.
    EXPECT_EQ(manifest->entries.size(), qsizetype(std::size(set)));
    for (const auto& f : set) {
        SCOPED_TRACE(f.name);
        const QString staged =
            dir.file(QStringLiteral("stage/") + (f.library ? "lib/kalotrix/" : "bin/") + f.name);
        EXPECT_EQ(FileHash::sha256OfFile(dir.file("work/") + f.name), FileHash::sha256OfFile(staged));
        const auto* e = manifest->find(f.name);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->system, f.library);
        // Programs are always executable; a module keeps what the stage gave it.
        EXPECT_EQ(e->mode, !f.library || QFileInfo(staged).isExecutable() ? 0755 : 0644);
    }
    // Another password opens nothing.
    EXPECT_FALSE(ZipExtractor::extract(archive, dir.file("other"), "wrong").ok);

    const QString local = dir.file("out/local/");
    // The signature covers the exact bytes, so they are read once and used for both the check and
    // the parsing.
    const QByteArray sums = TempDir::read(local + "SHA256SUMS");
    EXPECT_TRUE(UpdateSignature::verify(sums, TempDir::read(local + "SHA256SUMS.sig"), in.publicKey));
    const auto listed = UpdateManifest::parseSums(sums);
    ASSERT_TRUE(listed);
    EXPECT_TRUE(listed->verify(local));
    // The local folder carries the same set and the same list.
    EXPECT_EQ(listed->entries.size(), qsizetype(std::size(set)) + 1);
    // Seven sums for six files: kalotrix-update.manifest has one as well.
    for (const auto& f : set)
        EXPECT_TRUE(listed->find(f.name)) << f.name;
    // Compares the local list with the one from the archive, loaded and written out again, so
    // reading and writing have to agree byte for byte.
    EXPECT_EQ(TempDir::read(local + "kalotrix-update.manifest"), manifest->serialize());
    EXPECT_TRUE(QFileInfo(local + "kalotrix").isExecutable());
    EXPECT_TRUE(QFileInfo(local + "kalotrix-updater").isExecutable());
    EXPECT_TRUE(QFileInfo(local + "kalotrix-log").isExecutable());

    // winsysdir.dat may name a module, and nothing else.
    r.out = dir.file("out2");
    // Stage, key and password stay as above. The module's name is written as it stands; kalotrix
    // belongs to the same set but is a program, so it is refused.
    r.systemFile = "kalotrix-sound.so";
    ASSERT_TRUE(Publisher::publish(r, &error)) << error.toStdString();
    EXPECT_EQ(TempDir::read(dir.file("out2/software/update/kalotrix/winsysdir.dat")), "kalotrix-sound.so");
    r.systemFile = "kalotrix";
    EXPECT_FALSE(Publisher::publish(r, &error));
}

// Each block takes a fresh stage, gives the release one defect and expects publish() to fail. They
// share one output folder, so the last check shows that none of them wrote an archive.
TEST_F(PublishTest, UnfitStagesAreRefused)
{
    ASSERT_TRUE(installed);
    const auto key = UpdateSignature::generateKeyPair();
    Publisher::Release r;
    r.out = dir.file("out");
    r.secretKey = key.secretKey;
    r.password = "kT4+wZ9!q";
    QString error;

    // Only the minor number is wrong here; 1.6.0 in the blocks below gets past this check and
    // fails for other reasons.
    r.stage = stageWithVersion(1, 10, 0);
    EXPECT_FALSE(Publisher::publish(r, &error));
    EXPECT_TRUE(error.contains("minor version 10")) << error.toStdString();

    r.stage = stageWithVersion(1, 6, 0);
    // Removed first, since QFile::copy() does not overwrite and the proper program would stay.
    QFile::remove(dir.file("stage/bin/kalotrix-log"));
    QFile::copy(RUNPATH_PROBE, dir.file("stage/bin/kalotrix-log"));
    bool ok = false;
    // Shows first that the probe carries the path, so the refusal below has the intended cause.
    EXPECT_EQ(Publisher::runPaths(RUNPATH_PROBE, &ok), QStringList{"/tmp/kalotrix-build-tree/lib"});
    EXPECT_FALSE(Publisher::publish(r, &error));
    EXPECT_TRUE(error.contains("RUNPATH")) << error.toStdString();

    r.stage = stageWithVersion(1, 6, 0);
    QFile::remove(dir.file("stage/lib/kalotrix/kalotrix-svg.so"));
    EXPECT_FALSE(Publisher::publish(r, &error));
    EXPECT_TRUE(error.contains("kalotrix-svg.so is missing")) << error.toStdString();

    r.stage = stageWithVersion(1, 6, 0);
    // The stage is whole again, so the name alone has to cause the refusal: it leads out of the
    // folder.
    r.systemFile = "../evil";
    EXPECT_FALSE(Publisher::publish(r, &error));
    EXPECT_FALSE(QFileInfo::exists(dir.file("out/software/update/kalotrix/Update.zip")));
}
