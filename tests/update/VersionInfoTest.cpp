/*
 * Checks how the product name and file version are read out of a program's bytes, and how versions
 * are compared. blockBytes() builds a version block and inFile() buries it between other bytes,
 * including a false signature, so the reader has to find the real block. The table feeds such
 * bytes straight to the parsing functions, and the last test goes through files on disk.
 */
#include "update/VersionInfo.h"

#include "support/TempDir.h"
#include "update/VersionBlock.h"

#include <gtest/gtest.h>

namespace {

QByteArray blockBytes(const VersionBlock::Fields& f)
{
    const VersionBlock::Block b = VersionBlock::build(f);
    // Takes `b.size` bytes rather than the whole of `b.bytes`, so that only the block's used part
    // goes into the file.
    return QByteArray(reinterpret_cast<const char*>(b.bytes.data()), qsizetype(b.size));
}

// A block inside a file: machine code before it that holds the fixed
// information's signature, as an ELF file may.
QByteArray inFile(const QByteArray& block)
{
    // The literal is split after \x7f because E is a hex digit and would otherwise become part of
    // the escape.
    QByteArray code = QByteArray("\x7f"
                                 "ELF") +
                      QByteArray(61, '\x90');
    code += QByteArray("\xbd\x04\xef\xfe\x09\x00\x09\x00\x09\x00\x09\x00", 12); // signature, version 9.9.9.9
    code += QByteArray(7, '\xcc');                                              // any alignment
    return code + block + QByteArray(100, '\x00') + "trailing";
}

} // namespace

// In `tight` no terminator follows "Kalo", so the reader has to stop where the next entry begins
// and return neither its bytes nor its key. That block has no fixed information either: a name can
// be found where a version cannot.
TEST(VersionInfoTest, CraftedBlocks)
{
    using L = VersionBlock::Layout;
    // A single-byte block whose ProductName value runs straight into the next key.
    QByteArray tight = QByteArray("\x00\x00\x00\x00", 4) + "StringFileInfo" + QByteArray(2, '\0') +
                       QByteArray("\x14\x00\x08\x00", 4) + "ProductName" + '\0' + "Kalo" +
                       QByteArray("\x1c\x00\x06\x00", 4) + "ProductVersion" + '\0' + "1.5.4" +
                       QByteArray(8, '\0');
    const struct
    {
        const char* what;
        QByteArray file;
        QString product;
        // With -1 in `major` the other three numbers are placeholders, since the loop goes on to
        // the next case before comparing them.
        int major, minor, build, revision; // -1: no fixed information
        QString version;
    } cases[] = {
        {"utf-16 1.5.0.4", inFile(blockBytes({"Kalotrix", 1, 5, 0, 4, "Kalotrix", "kalotrix", L::Utf16})),
         "Kalotrix", 1, 5, 0, 4, "1.5.4"},
        {"utf-16 1.5.9.3", inFile(blockBytes({"Kalotrix", 1, 5, 9, 3, "Kalotrix", "kalotrix", L::Utf16})),
         "Kalotrix", 1, 5, 9, 3, "1.5.3"},
        {"utf-16 updater", inFile(blockBytes({"KalotrixUpdater", 2, 0, 0, 12, "Update", "u", L::Utf16})),
         "KalotrixUpdater", 2, 0, 0, 12, "2.0.12"},
        {"utf-16 odd name", inFile(blockBytes({"Kalotri", 1, 6, 0, 0, "x", "x", L::Utf16})), "Kalotri", 1, 6,
         0, 0, "1.6.0"},
        {"single-byte", inFile(blockBytes({"Kalotrix", 1, 5, 0, 4, "Kalotrix", "k", L::SingleByte})),
         "Kalotrix", 1, 5, 0, 4, "1.5.4"},
        {"single-byte, 3 characters", inFile(blockBytes({"Kal", 1, 5, 0, 4, "K", "k", L::SingleByte})), "Kal",
         1, 5, 0, 4, "1.5.4"},
        {"single-byte, value then ProductVersion", tight, "Kalo", -1, 0, 0, 0, ""},
        {"no version information",
         QByteArray("\x7f"
                    "ELF plain program \xbd\x04\xef\xfe"),
         "", -1, 0, 0, 0, ""},
        {"empty", QByteArray(), "", -1, 0, 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(VersionInfo::productNameIn(c.file), c.product);
        const auto v = VersionInfo::fileVersionIn(c.file);
        // An assertion, as the lines below dereference `v` for the rows that expect a version.
        ASSERT_EQ(v.has_value(), c.major >= 0);
        if (!v)
            continue;
        EXPECT_EQ(v->major, c.major);
        EXPECT_EQ(v->minor, c.minor);
        EXPECT_EQ(v->build, c.build);
        EXPECT_EQ(v->revision, c.revision);
        EXPECT_EQ(v->version().text(), c.version);
    }
}

TEST(VersionInfoTest, NewerIsDecidedByMajorMinorAndRevision)
{
    // The comparison goes from left to right: 1.6.0 is newer than 1.5.3 despite its smaller last
    // number, and 1.4.9 is older despite its larger one. An equal version is not newer.
    const ProgramVersion running{1, 5, 3};
    EXPECT_TRUE((ProgramVersion{1, 5, 4} > running));
    EXPECT_FALSE((ProgramVersion{1, 5, 3} > running));
    EXPECT_TRUE((ProgramVersion{1, 6, 0} > running));
    EXPECT_TRUE((ProgramVersion{2, 0, 0} > running));
    EXPECT_FALSE((ProgramVersion{1, 4, 9} > running));
    EXPECT_EQ(ProgramVersion::current().text(), QStringLiteral("%1.%2.%3")
                                                    .arg(KALOTRIX_VERSION_MAJOR)
                                                    .arg(KALOTRIX_VERSION_MINOR)
                                                    .arg(KALOTRIX_VERSION_PATCH));
}

TEST(VersionInfoTest, ReadsFilesAndMissingOnes)
{
    TempDir dir;
    TempDir::write(dir.file("kalotrix"), inFile(blockBytes({"Kalotrix", 1, 5, 0, 4, "d", "kalotrix"})));
    EXPECT_EQ(VersionInfo::ReadProductName(dir.file("kalotrix")), "Kalotrix");
    EXPECT_EQ(VersionInfo::readFileVersion(dir.file("kalotrix"))->version().text(), "1.5.4");
    // A missing file is no error to the caller: it gives an empty name and no version.
    EXPECT_EQ(VersionInfo::ReadProductName(dir.file("missing")), "");
    EXPECT_FALSE(VersionInfo::readFileVersion(dir.file("missing")));
}
