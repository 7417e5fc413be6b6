/*
 * Checks how names stored in an archive become bare file names, and what extraction leaves on the
 * disk when it accepts or refuses an archive. The name test calls UnzipArchive::bareName directly;
 * the others hand archive bytes built in memory to ZipExtractor::extract and then look at the
 * folder as well as at the result. The fixture puts the work folder inside a temporary root, so a
 * file that lands beside it shows up just as one inside it does. It only names that folder: a test
 * that needs it beforehand must create it.
 */
#include "support/TempDir.h"
#include "updatemodule/ZipExtractor.h"
#include "update/UpdateTestSupport.h"
#include "update/ZipBuilder.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <zip.h>

namespace {

// The work folder inside a root that must stay untouched.
class UnzipArchiveTest : public ::testing::Test
{
protected:
    QString work() const { return dir.file("work"); }
    QStringList rootEntries() const
    {
        // Hidden and System are needed because QDir otherwise leaves out dot files, device nodes
        // and dangling links, and a refused archive must not leave those either.
        return QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    QStringList workEntries() const
    {
        return QDir(work()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    // Nothing outside the work folder, nothing inside it.
    void expectNothingWritten()
    {
        EXPECT_EQ(rootEntries(), QStringList{"work"});
        EXPECT_TRUE(workEntries().isEmpty()) << workEntries().join(", ").toStdString();
    }

    TempDir dir;
};

} // namespace

TEST(UnzipNameTest, BareNamesAndRefusals)
{
    // Both kinds of slash separate parts, and an empty, "." or ".." part refuses the whole name,
    // wherever it stands. "C:x" has no separator at all and is still refused. The control
    // characters tested reach beyond ASCII, up to U+0085.
    const struct
    {
        QString entry;
        QString bare; // empty: refused
    } cases[] = {
        {"kalotrix", "kalotrix"},
        {"bin/kalotrix", "kalotrix"},
        {"a\\b\\kalotrix-updater", "kalotrix-updater"},
        {"deep/er/ä ö.txt", "ä ö.txt"},
        {"../x", ""},
        {"/etc/x", ""},
        {"C:\\x", ""},
        {"C:x", ""},
        {"a/../../x", ""},
        {"a/./x", ""},
        {"a//x", ""},
        {"..", ""},
        {".", ""},
        {"", ""},
        {"a\nb", ""},
        {"tab\tname", ""},
        {"del\x7f", ""},
        {QString::fromUtf8("c1\u0085x"), ""},
    };
    for (const auto& c : cases) {
        QString why;
        EXPECT_EQ(UnzipArchive::bareName(c.entry, &why), c.bare) << c.entry.toStdString();
        // A reason is given exactly when the name is refused, so a caller may test either one.
        EXPECT_EQ(why.isEmpty(), !c.bare.isEmpty()) << c.entry.toStdString();
    }
    // One trailing slash marks a folder and is not taken for an empty last part, unlike the double
    // slash in "a//x". The caller may pass no string for the reason.
    bool folder = false;
    EXPECT_EQ(UnzipArchive::bareName("bin/", nullptr, &folder), "bin");
    EXPECT_TRUE(folder);
}

TEST_F(UnzipArchiveTest, EveryFileLandsInTheFolderUnderItsBareNameReplacingOldOnes)
{
    QDir().mkpath(work());
    TempDir::write(QDir(work()).filePath("kalotrix"), "old");
    // A link of the same name is replaced, never followed.
    TempDir::write(dir.file("outside"), "outside");
    QFile::link(dir.file("outside"), QDir(work()).filePath("notes.txt"));
    // The modes are Unix ones in octal: 040755 is a folder, 0100755 a regular executable file. The
    // folder entry must yield neither a file nor a name in r.files.
    const QByteArray zip = ZipBuilder()
                               .add("bin/", "", 040755)
                               .add("bin/kalotrix", "new program", 0100755)
                               .add("doc\\notes.txt", "notes")
                               .bytes();
    const auto r = ZipExtractor::extract(zip, work(), {});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.files, (QStringList{"kalotrix", "notes.txt"}));
    EXPECT_EQ(TempDir::read(QDir(work()).filePath("kalotrix")), "new program");
    EXPECT_EQ(TempDir::read(QDir(work()).filePath("notes.txt")), "notes");
    EXPECT_FALSE(QFileInfo(QDir(work()).filePath("notes.txt")).isSymLink());
    // Had the extraction written through the link, this file would now read "notes".
    EXPECT_EQ(TempDir::read(dir.file("outside")), "outside");
    EXPECT_EQ(workEntries(), (QStringList{"kalotrix", "notes.txt"}));
}

TEST_F(UnzipArchiveTest, HostileArchivesWriteNothingAndSayWhy)
{
    // Claims 1 << 30 bytes, which is 1073741824, with next to no data behind it.
    ZipBuilder::Entry bomb{"bomb", "\x03\x00", 1u << 30, 0, true, 0100644};
    // Unpacks to 8388608 zeros but declares 1000, with the CRC of 1000 zeros. The first 1000 bytes
    // are therefore consistent, and only the overrun gives the entry away.
    ZipBuilder::Entry liar{"liar", ZipBuilder::deflatedZeros(8 << 20),
                           1000,   ZipBuilder::crc(QByteArray(1000, '\0')),
                           true,   0100644};
    // The names f0 to f1999 all differ, so the refusal is about the number of entries and not
    // about duplicates.
    ZipBuilder many;
    for (int i = 0; i < 2000; ++i)
        many.add("f" + QByteArray::number(i), "x");
    QByteArray damaged = ZipBuilder().add("good", "fine").add("bad", "0123456789").bytes();
    // Turns the '3' of the second entry's content into 'X', so its CRC no longer fits. The first
    // entry is intact and must not stay behind.
    damaged[damaged.indexOf("0123456789") + 3] = 'X';

    const struct
    {
        const char* what;
        QByteArray zip;
        const char* error;
    } cases[] = {
        {"parent", ZipBuilder().add("ok", "1").add("../x", "x").bytes(), "unzulässigen Dateinamen"},
        {"absolute", ZipBuilder().add("/etc/x", "x").bytes(), "unzulässigen Dateinamen"},
        {"drive", ZipBuilder().add("C:\\x", "x").bytes(), "unzulässigen Dateinamen"},
        {"climbing", ZipBuilder().add("a/../../x", "x").bytes(), "unzulässigen Dateinamen"},
        {"newline", ZipBuilder().add("a\nb", "x").bytes(), "unzulässigen Dateinamen"},
        {"symlink", ZipBuilder().add("ok", "1").add("link", "/etc/passwd", 0120777).bytes(), "Verknüpfung"},
        {"device", ZipBuilder().add("dev", "", 020644).bytes(), "Gerät"},
        {"2000 entries", many.bytes(), "zu viele Einträge"},
        {"1 GiB entry", ZipBuilder().addRaw(bomb).bytes(), "zu groß"},
        {"more than declared", ZipBuilder().add("ok", "1").addRaw(liar).bytes(), "zu groß oder beschädigt"},
        {"damaged entry", damaged, "beschädigt"},
        {"no archive", QByteArray("PK\x03\x04 truncated"), "beschädigt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(work()).removeRecursively();
        // A fresh folder for each case keeps one case's leftovers from failing the next.
        QDir().mkpath(work());
        const auto r = ZipExtractor::extract(c.zip, work(), {});
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.error))) << r.error.toStdString();
        EXPECT_TRUE(r.files.isEmpty());
        expectNothingWritten();
    }
}

TEST_F(UnzipArchiveTest, EncryptedEntriesNeedTheirPassword)
{
    QByteArray program(3000, '\0');
    for (int i = 0; i < program.size(); ++i)
        program[i] = char(i * 7);
    // Deflated data can already fail while unpacking under a wrong key; stored data has no
    // structure to break, so both ways are tried.
    for (bool store : {true, false}) {
        SCOPED_TRACE(store ? "stored" : "deflated");
        const QByteArray zip =
            UpdateTestSupport::encryptedZip({{"kalotrix", program}, {"readme", "text"}}, "kT4+wZ9!q", store);
        // The folder is missing here, so the extraction has to create it.
        QDir(work()).removeRecursively();
        auto r = ZipExtractor::extract(zip, work(), "kT4+wZ9!q");
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(TempDir::read(QDir(work()).filePath("kalotrix")), program);

        // About one wrong password in 256 passes the check byte: only the
        // CRC at the entry's end tells. None may leave a file.
        for (int i = 0; i < 600; ++i) {
            // With 600 tries, about two (600 / 256) can be expected to get past the check byte and
            // reach the CRC.
            QDir(work()).removeRecursively();
            QDir().mkpath(work());
            r = ZipExtractor::extract(zip, work(), "wrong" + QByteArray::number(i));
            ASSERT_FALSE(r.ok) << i;
            ASSERT_TRUE(workEntries().isEmpty()) << i;
        }
        r = ZipExtractor::extract(zip, work(), {});
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains("Kennwort")) << r.error.toStdString();
    }
}

TEST_F(UnzipArchiveTest, CapsAreAdjustable)
{
    // Two entries of 600 bytes make 1200 in total. A limit of 1000 bytes refuses them although
    // each alone would fit, so the sum counts; a limit of one entry refuses the second. Limits of
    // exactly 1200 and 2 pass, so both are inclusive.
    const QByteArray zip = ZipBuilder().add("a", QByteArray(600, 'a')).add("b", QByteArray(600, 'b')).bytes();
    EXPECT_FALSE(ZipExtractor::extract(zip, work(), {}, {1000, 10}).ok);
    EXPECT_FALSE(ZipExtractor::extract(zip, work(), {}, {10000, 1}).ok);
    EXPECT_TRUE(ZipExtractor::extract(zip, work(), {}, {1200, 2}).ok);
}
