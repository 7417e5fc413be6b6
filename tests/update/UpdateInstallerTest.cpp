/*
 * Runs an UpdateInstaller against a small installation in a temporary folder, with programs in bin
 * and library files in lib/kalotrix. The fixture puts two old files into bin. A test then calls
 * manifestOf, which writes the new files to the work folder and returns the list that describes
 * them, and hands both to install. What counts afterwards is the state on disk: contents, modes,
 * leftover files and the journal. Refused or failed installs must show the same set as before.
 */
#include "update/UpdateInstaller.h"

#include "support/TempDir.h"
#include "update/FileHash.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <sys/stat.h>

namespace {

class UpdateInstallerTest : public ::testing::Test
{
protected:
    // The program gets 0750, a mode that differs from the 0755 a new program receives, so a test
    // can tell a kept mode from a default one. The library folder is not made here; installs that
    // need it start without it.
    UpdateInstallerTest()
    {
        QDir().mkpath(bin);
        QDir().mkpath(work);
        put(bin + "/kalotrix", "#!/bin/sh\nold\n", 0750);
        put(bin + "/kalotrix-log", "old log", 0755);
    }
    // The explicit chmod makes the mode independent of the umask of the test run.
    static void put(const QString& path, const QByteArray& bytes, mode_t mode)
    {
        TempDir::write(path, bytes);
        ::chmod(QFile::encodeName(path).constData(), mode);
    }
    // The mask keeps the permission bits together with setuid, setgid and sticky, and drops the
    // file type.
    static mode_t modeOf(const QString& path)
    {
        struct stat st;
        ::stat(QFile::encodeName(path).constData(), &st);
        return st.st_mode & 07777;
    }
    // Hashes are taken from the bytes given here, so a test that rewrites a work file afterwards
    // gets a list that no longer fits it. The one name equal to `system` is marked as a system
    // file; with the default empty name no listed file is. Modes stay unset unless the test fills
    // them in.
    UpdateManifest manifestOf(const QList<std::pair<QString, QByteArray>>& files, const QString& system = {})
    {
        UpdateManifest m;
        for (const auto& [name, bytes] : files) {
            TempDir::write(work + '/' + name, bytes);
            m.entries.append({name, FileHash::sha256(bytes), name == system});
        }
        return m;
    }
    // Hidden and system files are included so that leftovers of an install show up in the
    // comparison. Folders are not listed.
    QStringList binEntries() const
    {
        return QDir(bin).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    // Members are initialised in this order: the paths need `dir`, and the installer needs `bin`
    // and `lib`.
    TempDir dir;
    QString bin = dir.file("bin");
    QString lib = dir.file("lib/kalotrix");
    QString work = dir.file("work");
    UpdateInstaller installer{bin, lib};
};

} // namespace

TEST_F(UpdateInstallerTest, InstallsTheSetWithModesAndLeavesNothingBehind)
{
    // The literal is split after \x7f because the E of ELF is itself a hex digit and would be read
    // as part of the escape.
    const auto m = manifestOf({{"kalotrix", "#!/bin/sh\nnew\n"},
                               {"kalotrix-updater", "\x7f"
                                                    "ELF new updater"},
                               {"README", "text"},
                               {"libhelper.so", "helper"}},
                              "libhelper.so");
    ASSERT_TRUE(installer.install(work, m)) << installer.error().toStdString();
    EXPECT_EQ(TempDir::read(bin + "/kalotrix"), "#!/bin/sh\nnew\n");
    EXPECT_EQ(modeOf(bin + "/kalotrix"), 0750u);         // the mode of the file it replaces
    EXPECT_EQ(modeOf(bin + "/kalotrix-updater"), 0755u); // a new program
    EXPECT_EQ(modeOf(bin + "/README"), 0644u);
    EXPECT_EQ(TempDir::read(lib + "/libhelper.so"), "helper");
    EXPECT_EQ(binEntries(), (QStringList{"README", "kalotrix", "kalotrix-log", "kalotrix-updater"}));
    EXPECT_FALSE(installer.journalExists());
}

TEST_F(UpdateInstallerTest, AChangedFileStopsTheWholeSet)
{
    auto m = manifestOf({{"kalotrix", "#!/bin/sh\nnew\n"}, {"kalotrix-log", "new log"}});
    TempDir::write(work + "/kalotrix-log", "tampered");
    EXPECT_FALSE(installer.install(work, m));
    EXPECT_TRUE(installer.error().contains("verändert"));
    // The program's own new file was intact, so it staying old shows that one bad file holds back
    // the good ones too.
    EXPECT_EQ(TempDir::read(bin + "/kalotrix"), "#!/bin/sh\nold\n");
    EXPECT_EQ(binEntries(), (QStringList{"kalotrix", "kalotrix-log"}));
}

TEST_F(UpdateInstallerTest, AFailureOnTheWayRollsBack)
{
    // A target that is no plain file is refused before anything is written;
    // a new file that cannot be written undoes those written before it.
    QDir().mkpath(bin + "/zz-folder");
    auto m = manifestOf({{"kalotrix", "#!/bin/sh\nnew\n"}, {"zz-folder", "file"}});
    EXPECT_FALSE(installer.install(work, m));
    QDir().rmdir(bin + "/zz-folder");
    // A folder with something in it cannot be opened for writing, nor removed by a plain unlink or
    // rmdir, so this name stays taken. The program comes first in the list.
    QDir().mkpath(bin + "/kalotrix-log.new/blocked");
    m = manifestOf({{"kalotrix", "#!/bin/sh\nnew\n"}, {"kalotrix-log", "new log"}});
    EXPECT_FALSE(installer.install(work, m));
    QDir(bin + "/kalotrix-log.new").removeRecursively();
    EXPECT_EQ(TempDir::read(bin + "/kalotrix"), "#!/bin/sh\nold\n");
    EXPECT_EQ(binEntries(), (QStringList{"kalotrix", "kalotrix-log"}));
    EXPECT_FALSE(installer.journalExists());
}

TEST_F(UpdateInstallerTest, AForeignJournalTouchesNothing)
{
    // The entry names a path outside bin and lib, and its hash is not that of the victim's
    // content.
    TempDir::write(bin + "/" + UpdateInstaller::JournalName,
                   "kalotrix-update-journal 1\nstate back\nentry " + QByteArray(64, 'a') + " - " +
                       QFile::encodeName(dir.file("victim")) + "\n");
    TempDir::write(dir.file("victim"), "keep");
    EXPECT_FALSE(installer.resume());
    EXPECT_EQ(TempDir::read(dir.file("victim")), "keep");
}

TEST_F(UpdateInstallerTest, TheListDecidesModesAndEveryFileIsCheckedWhereItLanded)
{
    // The signed mode wins over the replaced file's.
    auto m =
        manifestOf({{"kalotrix", "#!/bin/sh\nnew\n"}, {"kalotrix-sound.so", "module"}}, "kalotrix-sound.so");
    m.entries[0].mode = 0755;
    m.entries[1].mode = 0644;
    ASSERT_TRUE(installer.install(work, m)) << installer.error().toStdString();
    EXPECT_EQ(modeOf(bin + "/kalotrix"), 0755u);
    EXPECT_EQ(modeOf(lib + "/kalotrix-sound.so"), 0644u);

    // A program is never a library file, whatever a list says.
    m = manifestOf({{"kalotrix", "#!/bin/sh\nnewer\n"}}, "kalotrix");
    EXPECT_FALSE(installer.install(work, m));
    EXPECT_EQ(installer.error(), "Das Programm \"kalotrix\" kann keine Systemdatei sein.");
    EXPECT_FALSE(QFileInfo::exists(lib + "/kalotrix"));
    EXPECT_EQ(TempDir::read(bin + "/kalotrix"), "#!/bin/sh\nnew\n");

    // A file that is not what the list says after the renames brings the old set back.
    m = manifestOf({{"kalotrix", "#!/bin/sh\nnewer\n"}, {"kalotrix-log", "newer log"}});
    // Set only now, because the earlier installs in this test have to run without the
    // interference.
    installer.setAfterRename([&] { TempDir::write(bin + "/kalotrix-log", "changed meanwhile"); });
    EXPECT_FALSE(installer.install(work, m));
    EXPECT_TRUE(installer.error().contains("nicht die erwartete")) << installer.error().toStdString();
    // The set to come back to is the one from the first install in this test, so the program reads
    // "new" and not "old".
    EXPECT_EQ(TempDir::read(bin + "/kalotrix"), "#!/bin/sh\nnew\n");
    EXPECT_EQ(TempDir::read(bin + "/kalotrix-log"), "old log");
    EXPECT_FALSE(installer.journalExists());
}
