#include "timelog/IniDocument.h"
#include "timelog/IniFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>

TEST(IniDocument, ReadsCaseInsensitiveTrimmedFirstMatch)
{
    const IniDocument doc(QByteArray("[Montag, 14.12.2026]\r\n"
                                     "  Beginn =  08:02:13  \r\n"
                                     "beginn=09:00:00\r\n"
                                     "Quoted=\"a b\"\r\n"
                                     "[montag, 14.12.2026]\n"
                                     "Ende=99\n"
                                     "[Other]\n"
                                     "Long=" + QByteArray(300, 'x') + "\n"));
    EXPECT_EQ(doc.value("MONTAG, 14.12.2026", "BEGINN"), "08:02:13");
    EXPECT_EQ(doc.value("Montag, 14.12.2026", "Quoted"), "a b");
    // Only the first section of a name counts.
    EXPECT_EQ(doc.value("Montag, 14.12.2026", "Ende", "none"), "none");
    EXPECT_EQ(doc.value("Other", "Long").size(), 254);
    EXPECT_EQ(doc.value("Missing", "x", "def"), "def");
}

TEST(IniDocument, WritesInPlaceAppendsToSectionAndFile)
{
    IniDocument doc(QByteArray("; comment\n[A]\nk1=1\nk2=2\n\n[B]\nx=1\n"));
    doc.setValue("a", "K1", "one");  // replaced in place, original name kept
    doc.setValue("A", "k3", "3");    // end of section, before the blank line
    doc.setValue("C", "y", "new");   // new section at the end of the file
    doc.setValue("B", "z", "2");
    EXPECT_EQ(doc.toByteArray(), QByteArray("; comment\r\n[A]\r\nk1=one\r\nk2=2\r\nk3=3\r\n\r\n"
                                            "[B]\r\nx=1\r\nz=2\r\n[C]\r\ny=new\r\n"));
    // The written text reads back the same.
    const IniDocument again(doc.toByteArray());
    EXPECT_EQ(again.value("c", "Y"), "new");
    EXPECT_EQ(again.sectionNames(), QStringList({"A", "B", "C"}));
}

TEST(IniDocument, KeepsBytesThatAreNoAscii)
{
    const QByteArray text("[S]\r\nk=\xe4\x80\xff\r\n");
    IniDocument doc(text);
    EXPECT_EQ(doc.toByteArray(), text);
    doc.setValue("S", "k", doc.value("S", "k"));
    EXPECT_EQ(doc.toByteArray(), text);
}

TEST(IniFile, WritesAtomicallyAndReportsFailure)
{
    TempDir dir;
    const QString path = dir.file("log.ini");
    ASSERT_TRUE(IniFile::writeString(path, "Day", "Beginn", "08:00:00"));
    ASSERT_TRUE(IniFile::writeStrings(path, "Day", {{"Ende", "09:00:00"}, {"beginn", "08:30:00"}}));
    EXPECT_EQ(TempDir::read(path), QByteArray("[Day]\r\nBeginn=08:30:00\r\nEnde=09:00:00\r\n"));
    EXPECT_EQ(IniFile::readString(path, "DAY", "ende"), "09:00:00");

    // A read-only file stays as it is, even for root.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser);
    EXPECT_FALSE(IniFile::writeString(path, "Day", "Ende", "10:00:00"));
    EXPECT_EQ(IniFile::readString(path, "Day", "Ende"), "09:00:00");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);

    // A folder where the file should be, and a file where the folder should be.
    EXPECT_FALSE(IniFile::writeString(dir.path(), "Day", "k", "v"));
    EXPECT_FALSE(IniFile::writeString(path + "/inner.ini", "Day", "k", "v"));
    EXPECT_EQ(IniFile::readString(path + "/inner.ini", "Day", "k", "def"), "def");
}

// An editor may save the log with a UTF-8 byte-order mark; the first day must
// stay where it is, neither lost nor written a second time.
TEST(IniDocument, ByteOrderMarkIsNoPartOfTheFirstLine)
{
    const QByteArray bom("\xEF\xBB\xBF");
    const QByteArray text(
        "[Montag, 14.12.2026]\r\nBeginn=08:00:00\r\n[Dienstag, 15.12.2026]\r\nBeginn=09:00:00\r\n");
    IniDocument doc(bom + text);
    EXPECT_EQ(doc.sectionNames(), QStringList({"Montag, 14.12.2026", "Dienstag, 15.12.2026"}));
    EXPECT_EQ(doc.value("Montag, 14.12.2026", "Beginn"), "08:00:00");
    doc.setValue("Montag, 14.12.2026", "Ende", "16:00:00");
    const QByteArray written = bom + "[Montag, 14.12.2026]\r\nBeginn=08:00:00\r\nEnde=16:00:00\r\n"
                                     "[Dienstag, 15.12.2026]\r\nBeginn=09:00:00\r\n";
    EXPECT_EQ(doc.toByteArray(), written);
    EXPECT_EQ(IniDocument(text).toByteArray(), text);

    TempDir dir;
    const QString path = dir.file("kalotrix.2026");
    ASSERT_TRUE(TempDir::write(path, bom + text));
    EXPECT_EQ(IniFile::readString(path, "Montag, 14.12.2026", "Beginn"), "08:00:00");
    ASSERT_TRUE(IniFile::writeString(path, "Montag, 14.12.2026", "Ende", "16:00:00"));
    EXPECT_EQ(TempDir::read(path), written);
}

// A log kept elsewhere and linked into the data folder stays a link: every
// write goes to the link's target, atomically in the target's folder.
TEST(IniFile, WritesThroughSymbolicLinks)
{
    TempDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("sync/2026"));
    const QString target = dir.file("sync/2026/kalotrix.2026");
    ASSERT_TRUE(TempDir::write(target, "[Day]\r\nBeginn=08:00:00\r\n"));
    // A chain: an absolute link to a relative one.
    const QString inner = dir.file("sync/kalotrix.2026");
    const QString link = dir.file("kalotrix.2026");
    ASSERT_TRUE(QFile::link("2026/kalotrix.2026", inner));
    ASSERT_TRUE(QFile::link(inner, link));

    ASSERT_TRUE(IniFile::writeString(link, "Day", "Ende", "16:00:00"));
    EXPECT_EQ(TempDir::read(target), "[Day]\r\nBeginn=08:00:00\r\nEnde=16:00:00\r\n");
    ASSERT_EQ(IniFile::replaceLocked(link, "[Day]\r\n"), IniFile::Update::Written);
    EXPECT_EQ(TempDir::read(target), "[Day]\r\n");

    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFileInfo(inner).isSymLink());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System), QStringList({"kalotrix.2026"}));
    EXPECT_EQ(QDir(dir.file("sync/2026")).entryList(QDir::Files),
              QStringList({"kalotrix.2026", "kalotrix.2026.bak", "kalotrix.2026.lock"}));

    // A loop of links is no file to write.
    ASSERT_TRUE(QFile::link(dir.file("b"), dir.file("a")));
    ASSERT_TRUE(QFile::link(dir.file("a"), dir.file("b")));
    EXPECT_FALSE(IniFile::writeString(dir.file("a"), "Day", "k", "v"));
    EXPECT_TRUE(QFileInfo(dir.file("a")).isSymLink());
}
