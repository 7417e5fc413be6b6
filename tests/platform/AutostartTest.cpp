/*
 * Exercises Autostart on desktop entry files in a temporary folder: switching writes and removes
 * the user's entry, a check compares its Exec line with the given program path, and a system entry
 * can be moved to the user's folder.
 */
#include "platform/Autostart.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <QDir>

TEST(Autostart, SwitchWritesAndRemovesTheEntry)
{
    TempDir dir;
    Autostart autostart("/opt/Kalotrix Test/bin/kalotrix", dir.file("user"), {dir.file("system")});
    EXPECT_FALSE(autostart.CheckAutoStart());
    ASSERT_TRUE(autostart.toggle());
    EXPECT_TRUE(autostart.CheckAutoStart());
    const QByteArray entry = TempDir::read(autostart.userEntryPath());
    // The path contains a space, which is why Exec holds it in quotes.
    EXPECT_TRUE(entry.contains("Exec=\"/opt/Kalotrix Test/bin/kalotrix\"\n")) << entry.constData();
    ASSERT_TRUE(autostart.toggle());
    EXPECT_FALSE(QFile::exists(autostart.userEntryPath()));
}

TEST(Autostart, ComparisonIgnoresCaseAndOtherProgramsDoNotCount)
{
    TempDir dir;
    // The test writes the entry itself before any toggle(), so the folder has to exist.
    QDir().mkpath(dir.file("user"));
    Autostart autostart("/home/jörg/bin/kalotrix", dir.file("user"), {dir.file("system")});
    TempDir::write(autostart.userEntryPath(), "[Desktop Entry]\nExec=/HOME/JÖRG/BIN/KALOTRIX\n");
    EXPECT_TRUE(autostart.CheckAutoStart());
    TempDir::write(autostart.userEntryPath(), "[Desktop Entry]\nExec=/usr/bin/other\n");
    EXPECT_FALSE(autostart.CheckAutoStart());
    // The menu switch then points the entry at this program.
    autostart.toggle();
    EXPECT_TRUE(autostart.CheckAutoStart());
}

TEST(Autostart, SystemEntryIsTakenOver)
{
    TempDir dir;
    QDir().mkpath(dir.file("system"));
    TempDir::write(dir.file("system/kalotrix.desktop"), "[Desktop Entry]\nExec=/usr/bin/kalotrix\n");
    Autostart autostart("/usr/bin/kalotrix", dir.file("user"), {dir.file("system")});
    autostart.takeOverSystemEntry();
    // The system file is gone by now, so a true result comes from the user's entry.
    EXPECT_TRUE(autostart.CheckAutoStart());
    EXPECT_FALSE(QFile::exists(dir.file("system/kalotrix.desktop")));
}
