/*
 * Checks the way from a signed archive to a work folder with unpacked files and a saved manifest.
 * UpdatePackage::prepare gets the archive bytes, signature, public key, password, system file name
 * and running version, and reports either the new version or a message, which the tests compare
 * word for word. Each test starts with its own key pair, work folder and valid 1.5.4 archive; the
 * table tests then spoil one thing at a time and empty the folder between cases. The last test
 * exercises signing and verifying alone.
 */
#include "update/UpdatePackage.h"

#include "support/TempDir.h"
#include "update/UpdateManifest.h"
#include "update/UpdateTexts.h"
#include "update/UpdateWorkFolder.h"
#include "updatemodule/LinkedUpdateBackend.h"
#include "updatemodule/UpdateSignature.h"
#include "UpdateTestSupport.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The valid case the tests start from: a complete 1.5.4 release, encrypted, offered to a running
// 1.5.3.
class UpdatePackageTest : public ::testing::Test
{
protected:
    UpdatePackageTest()
    {
        key = UpdateSignature::generateKeyPair();
        archive = zipOf(1, 5, 4);
    }
    static QList<UpdateTestSupport::ReleaseFile> filesOf(int major, int minor, int revision)
    {
        // The three files given here stay in front, since wholeSet only appends what is missing.
        // Tests rely on that order: index 0 is the program, and the first two are the program and
        // the updater.
        return UpdateTestSupport::wholeSet(
            {{"kalotrix", UpdateTestSupport::programWithVersion("Kalotrix", major, minor, revision)},
             {"kalotrix-updater",
              UpdateTestSupport::programWithVersion("KalotrixUpdater", major, minor, revision)},
             {"libhelper.so", "helper", true}});
    }
    QByteArray zipOf(int major, int minor, int revision)
    {
        return UpdateTestSupport::releaseZip(filesOf(major, minor, revision), "kT4+wZ9!q");
    }
    UpdatePackage::Input input(const QByteArray& zip, const QByteArray& signature)
    {
        UpdatePackage::Input in;
        in.archive = zip;
        in.signature = signature;
        in.publicKey = QString::fromLatin1(key.publicKey);
        in.password = "kT4+wZ9!q";
        // Must name a file that filesOf marks as a library, because prepare compares it with the
        // signed list.
        in.systemFile = "libhelper.so";
        // One revision below the fixture's archive. The check is for strictly newer: 1.5.4 passes,
        // while 1.5.3 and 1.5.2 are refused.
        in.running = {1, 5, 3};
        return in;
    }
    QStringList workEntries() const
    {
        return QDir(work).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // Must stay declared before work, whose initialiser creates a folder inside it; members are
    // initialised in the order of their declaration.
    TempDir dir;
    LinkedUpdateBackend backend;
    QString work = UpdateWorkFolder::create(dir.path());
    UpdateSignature::KeyPair key;
    QByteArray archive;
};

} // namespace

TEST_F(UpdatePackageTest, WorkFolderIsPrivateAndUnguessable)
{
    ASSERT_FALSE(work.isEmpty());
    EXPECT_TRUE(UpdateWorkFolder::isWorkFolder(work));
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(work).constData(), &st), 0);
    // The mask drops the file type but keeps the setuid, setgid and sticky bits, so the comparison
    // also proves that none of these is set.
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    const QString other = UpdateWorkFolder::create(dir.path());
    EXPECT_NE(other, work);
    EXPECT_FALSE(UpdateWorkFolder::remove(dir.path())); // only work folders
    EXPECT_TRUE(UpdateWorkFolder::remove(other));
    EXPECT_FALSE(QFileInfo::exists(other));
}

TEST_F(UpdatePackageTest, SignedNewerArchiveIsExtractedWithItsManifest)
{
    // Checked and extracted from the bytes read once through the descriptor.
    TempDir::write(QDir(work).filePath("Update.zip"), archive);
    const int fd = ::open(QFile::encodeName(QDir(work).filePath("Update.zip")).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    const QByteArray bytes = UpdatePackage::readArchive(fd);
    ::close(fd);
    // The signature below is made over archive, while prepare gets the bytes that were read; it
    // can verify only if the two are equal.
    ASSERT_EQ(bytes, archive);

    const auto r =
        UpdatePackage::prepare(backend, input(bytes, UpdateSignature::sign(archive, key.secretKey)), work);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.version.text(), "1.5.4");
    const auto manifest = UpdateManifest::load(work);
    ASSERT_TRUE(manifest);
    // The archive also contains the list itself, so an equal count shows that the list does not
    // count itself as a file.
    ASSERT_EQ(manifest->entries.size(), filesOf(1, 5, 4).size());
    EXPECT_FALSE(manifest->find("kalotrix")->system);
    EXPECT_TRUE(manifest->find("libhelper.so")->system);
    EXPECT_EQ(manifest->find("kalotrix")->mode, 0755);
    EXPECT_EQ(manifest->find("libhelper.so")->mode, 0644);
    EXPECT_TRUE(manifest->verify(work));
    // Both names lie in the work folder, the archive because this test put it there, yet neither
    // belongs to the files of the release.
    EXPECT_FALSE(manifest->find("Update.zip"));
    EXPECT_FALSE(manifest->find("kalotrix-update.manifest"));

    // The server's text file is read as the other text files are: line ends do not count.
    QDir(work).removeRecursively();
    QDir().mkpath(work);
    auto in = input(bytes, UpdateSignature::sign(archive, key.secretKey));
    in.systemFile = "libhelper.so\r\n";
    EXPECT_TRUE(UpdatePackage::prepare(backend, in, work).ok);
}

// Where each file goes comes from the signed list in the archive: the
// server's winsysdir.dat must agree with it, and no program is ever a library file.
TEST_F(UpdatePackageTest, TheSignedListDecidesWhereEachFileGoes)
{
    using UpdateTestSupport::ReleaseFile;
    // releaseZip falls back to the matching list only for a null QByteArray. "" is empty but not
    // null, so withList("") really packs an empty list.
    const auto withList = [&](const QByteArray& list) {
        return UpdateTestSupport::releaseZip(filesOf(1, 5, 4), "kT4+wZ9!q", list);
    };
    auto files = filesOf(1, 5, 4);
    const QByteArray listed = UpdateTestSupport::manifestOf(files);
    // Only the list is changed: it now sends the program to the library folder, while the packed
    // files stay as they were.
    files[0].library = true;
    const QByteArray programAsLibrary = UpdateTestSupport::manifestOf(files);
    QByteArray wrongHash = listed;
    // A SHA-256 in hex has 64 digits, so the list still parses and the mismatch shows only when
    // the file is compared with it.
    wrongHash.replace(UpdateManifest::parse(listed)->find("kalotrix")->sha256, QByteArray(64, 'a'));
    // Keeps the program and the updater, so libhelper.so is the first packed file that the list
    // does not name.
    const QByteArray withoutHelper = UpdateTestSupport::manifestOf(filesOf(1, 5, 4).mid(0, 2));
    // Signed with the right key, but a part of the set is left out of archive and list alike.
    const auto lacking = [&](const QByteArray& name) {
        return UpdateTestSupport::releaseZip(UpdateTestSupport::without(filesOf(1, 5, 4), name), "kT4+wZ9!q");
    };
    auto moduleInProgramFolder = filesOf(1, 5, 4);
    // Clears the flag for the sound module alone. The list is made from the same files and agrees
    // with them, so only the rule about where modules belong can refuse this release.
    for (auto& f : moduleInProgramFolder)
        f.library = f.library && f.name != "kalotrix-sound.so";
    // Built with encryptedZip directly, because releaseZip would add a list.
    const QByteArray noList = UpdateTestSupport::encryptedZip(
        {{"kalotrix", filesOf(1, 5, 4)[0].content}, {"libhelper.so", "helper"}}, "kT4+wZ9!q");

    // The first three cases pair the valid archive with an unfitting system file. The others leave
    // that name empty, so that the refusal comes from the archive. The hash case expects the full
    // path in its message, which works because the loop recreates the folder under the same name.
    const struct
    {
        const char* what;
        QByteArray zip;
        QString systemFile;
        QString error;
    } cases[] = {
        {"winsysdir.dat names the program", archive, "kalotrix",
         "Das Programm \"kalotrix\" kann keine Systemdatei sein."},
        {"winsysdir.dat names the updater", archive, "kalotrix-updater",
         "Das Programm \"kalotrix-updater\" kann keine Systemdatei sein."},
        {"winsysdir.dat names a file that is not in the list", archive, "libother.so",
         "Die Systemdatei \"libother.so\" passt nicht zur signierten Dateiliste des Updates."},
        {"a signed list that sends the program to the library folder", withList(programAsLibrary), "",
         "Das Update enthält keine gültige Dateiliste."},
        {"no list", noList, "", "Das Update enthält keine gültige Dateiliste."},
        {"an empty list", withList(""), "", "Das Update enthält keine gültige Dateiliste."},
        {"a file the list does not name", withList(withoutHelper), "",
         "Das Update enthält die nicht aufgeführte Datei \"libhelper.so\"."},
        {"a hash that does not fit", withList(wrongHash), "",
         QStringLiteral("Die Datei \"%1/kalotrix\" fehlt oder wurde verändert.").arg(work)},
        {"a release without the SVG module", lacking("kalotrix-svg.so"), "",
         "Dem Update fehlt das Modul \"kalotrix-svg.so\"; es wird nicht installiert."},
        {"a release without the sound module", lacking("kalotrix-sound.so"), "",
         "Dem Update fehlt das Modul \"kalotrix-sound.so\"; es wird nicht installiert."},
        {"a release without the update module", lacking("kalotrix-update.so"), "",
         "Dem Update fehlt das Modul \"kalotrix-update.so\"; es wird nicht installiert."},
        {"a release without kalotrix-log", lacking("kalotrix-log"), "",
         "Dem Update fehlt das Programm \"kalotrix-log\"; es wird nicht installiert."},
        {"a release without the updater", lacking("kalotrix-updater"), "",
         "Dem Update fehlt das Programm \"kalotrix-updater\"; es wird nicht installiert."},
        {"a module for the program folder", UpdateTestSupport::releaseZip(moduleInProgramFolder, "kT4+wZ9!q"),
         "", "Das Modul \"kalotrix-sound.so\" gehört in den Bibliotheksordner."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(work).removeRecursively();
        QDir().mkpath(work);
        // Each archive is signed as it is, spoiled content included, so it passes the signature
        // check and the message comes from a later one.
        auto in = input(c.zip, UpdateSignature::sign(c.zip, key.secretKey));
        in.systemFile = c.systemFile;
        const auto r = UpdatePackage::prepare(backend, in, work);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, c.error);
        EXPECT_FALSE(QFileInfo::exists(QDir(work).filePath("kalotrix-update.manifest")));
    }
}

TEST_F(UpdatePackageTest, RefusedArchivesAreNeverExtracted)
{
    const QByteArray signature = UpdateSignature::sign(archive, key.secretKey);
    QByteArray changed = archive;
    // Flipping the lowest bit always changes the byte, for example 0x40 to 0x41, while a fixed
    // value might happen to equal what is already there.
    changed[changed.size() / 2] = char(changed[changed.size() / 2] ^ 1);
    const auto other = UpdateSignature::generateKeyPair();
    // Both older and same get valid signatures below, so the version is the only reason left to
    // refuse them.
    const QByteArray older = zipOf(1, 5, 2);
    const QByteArray same = zipOf(1, 5, 3);

    const struct
    {
        const char* what;
        UpdatePackage::Input in;
        QString error;
    } cases[] = {
        {"one byte changed", input(changed, signature), UpdateTexts::notVerified()},
        {"another key", input(archive, UpdateSignature::sign(archive, other.secretKey)),
         UpdateTexts::notVerified()},
        {"no signature", input(archive, {}), UpdateTexts::notVerified()},
        {"a server page", input(archive, "<!DOCTYPE html>"), UpdateTexts::notVerified()},
        {"an older release", input(older, UpdateSignature::sign(older, key.secretKey)),
         "Das Update enthält keine neuere Version (1.5.2)."},
        {"the running release", input(same, UpdateSignature::sign(same, key.secretKey)),
         "Das Update enthält keine neuere Version (1.5.3)."},
        {"empty key",
         [&] {
             // The signature itself is valid here: an empty key has to fail like a wrong one and
             // must not switch the check off.
             auto in = input(archive, signature);
             in.publicKey.clear();
             return in;
         }(),
         UpdateTexts::notVerified()},
        {"system file with a path",
         [&] {
             auto in = input(archive, signature);
             // Archive and signature are valid, so it is the name, with its path, that is refused.
             in.systemFile = "../../lib/libc.so";
             return in;
         }(),
         "Der Name der Systemdatei \"../../lib/libc.so\" ist unzulässig."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(work).removeRecursively();
        QDir().mkpath(work);
        const auto r = UpdatePackage::prepare(backend, c.in, work);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, c.error);
        // Signature failures extract nothing; a refused version leaves no manifest.
        if (c.error == UpdateTexts::notVerified()) {
            EXPECT_TRUE(workEntries().isEmpty());
        }
        EXPECT_FALSE(UpdateManifest::load(work));
    }
}

TEST(UpdateSignatureTest, SignatureIsOneBase64Line)
{
    const auto key = UpdateSignature::generateKeyPair();
    const QByteArray sig = UpdateSignature::sign("message", key.secretKey);
    // Ending in a line feed and containing exactly one makes it a single line.
    EXPECT_TRUE(sig.endsWith('\n'));
    EXPECT_EQ(sig.count('\n'), 1);
    // This is how an HTML page begins, so a signature cannot be mistaken for a page a server sent
    // instead.
    EXPECT_FALSE(sig.startsWith("<!"));
    EXPECT_TRUE(UpdateSignature::verify("message", sig, QString::fromLatin1(key.publicKey)));
    // The line end is not part of what is verified, so a signature file converted to CRLF still
    // counts.
    EXPECT_TRUE(
        UpdateSignature::verify("message", sig.trimmed() + "\r\n", QString::fromLatin1(key.publicKey)));
    EXPECT_FALSE(UpdateSignature::verify("messagE", sig, QString::fromLatin1(key.publicKey)));
    EXPECT_FALSE(UpdateSignature::verify("message", sig, "not a key"));
    // An unusable key yields an empty signature, which prepare refuses, as the "no signature" case
    // above shows.
    EXPECT_TRUE(UpdateSignature::sign("message", "not a key").isEmpty());
}
