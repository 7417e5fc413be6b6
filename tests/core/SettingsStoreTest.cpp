/*
 * Checks how settings are kept as text and read back as typed values, first with the store in
 * memory and then with the one that writes a file. The readers take a default and, where a range
 * applies, limit the number to it, so a damaged entry still gives a usable value. The file tests
 * look at the file itself between saves, since what counts there is when it is written and what
 * happens to a value whose write failed.
 */
#include "core/MemorySettingsStore.h"
#include "core/QSettingsStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <QDir>

TEST(SettingsStore, MissingKeysYieldTheReadersDefault)
{
    MemorySettingsStore s;
    EXPECT_EQ(s.Get("MessageTime", ""), "");
    EXPECT_EQ(s.GetInRange("AbStunden", 9, 0, 23), 9);
    // This default lies 24 above the lowest signed 32-bit number, so it must come through without
    // being cut or changing its sign.
    EXPECT_EQ(s.GetInt32("FontColor", -2147483624LL), -2147483624);
    EXPECT_TRUE(s.GetBool("FormVisible", true));
    EXPECT_FALSE(s.GetDate("AWrite").isValid());
    EXPECT_EQ(s.GetTime("ABeginn", QTime(7, 1, 2)), QTime(7, 1, 2));
}

struct Conversion
{
    const char* stored;
    int expected;
};

class ByteConversion : public ::testing::TestWithParam<Conversion>
{
};

TEST_P(ByteConversion, UnreadableTextGivesDefaultAndRangeIsClamped)
{
    MemorySettingsStore s;
    s.Save("AbStunden", GetParam().stored);
    EXPECT_EQ(s.GetInRange("AbStunden", 9, 0, 23), GetParam().expected) << GetParam().stored;
}

// Read with default 9 and range 0 to 23. Text that is no number gives 9, while a number outside
// the range moves to the nearer limit: 99 gives 23, -4 gives 0. The twenty digits count as
// unreadable, not as too large, hence 9. The halves go to the even neighbour: 7.5 to 8, and 6,5,
// with a comma, to 6.
INSTANTIATE_TEST_SUITE_P(Texts, ByteConversion,
                         ::testing::Values(Conversion{"8", 8}, Conversion{" 08 ", 8}, Conversion{"abc", 9},
                                           Conversion{"", 9}, Conversion{"12x", 9}, Conversion{"99", 23},
                                           Conversion{"-4", 0}, Conversion{"7.5", 8}, Conversion{"6,5", 6},
                                           Conversion{"99999999999999999999", 9}));

TEST(SettingsStore, TypedReadersClampToTheirType)
{
    MemorySettingsStore s;
    s.Save("Pause", "");
    EXPECT_EQ(s.GetInRange("Pause", 0, 0, 99), 0);
    s.Save("OnTop", "300");
    EXPECT_EQ(s.GetByte("OnTop", 0), 255);
    s.Save("TimeCount", "70000");
    EXPECT_EQ(s.GetInt16("TimeCount", 0), 32767);
    s.Save("FormVisible", "false");
    EXPECT_FALSE(s.GetBool("FormVisible", true));
    s.Save("FormVisible", "True");
    EXPECT_TRUE(s.GetBool("FormVisible", false));
    s.Save("FormVisible", "kaputt");
    EXPECT_TRUE(s.GetBool("FormVisible", true));
    s.SaveDate("AWrite", QDate(2026, 12, 14));
    EXPECT_EQ(s.Get("AWrite"), "14.12.2026");
    EXPECT_EQ(s.GetDate("AWrite"), QDate(2026, 12, 14));
    s.SaveTime("ABeginn", QTime(8, 2, 11));
    EXPECT_EQ(s.Get("ABeginn"), "08:02:11");
}

TEST(QSettingsStore, PersistsEverySaveAtOnce)
{
    TempDir dir;
    const QString file = dir.file("Kalotrix.conf");
    {
        QSettingsStore s(file);
        EXPECT_FALSE(s.contains("MainTop"));
        EXPECT_TRUE(s.Save("MainTop", "7365"));
        EXPECT_TRUE(s.contains("MainTop"));
    }
    EXPECT_TRUE(TempDir::read(file).contains("[Settings]"));
    // The block above has ended the first store, so 7365 can reach this second one only through
    // the file.
    QSettingsStore again(file);
    EXPECT_EQ(again.Get("MainTop", ""), "7365");
    EXPECT_EQ(again.Get("MainLeft", ""), "");
}

// A value the file holds already is not written again; a changed one is. A
// failed write is retried with the next save, and its success ends the failure.
TEST(QSettingsStore, RewritesTheFileOnlyForAChange)
{
    TempDir dir;
    const QString folder = dir.file("config");
    QDir().mkpath(folder);
    const QString file = folder + "/Kalotrix.conf";
    QSettingsStore s(file);
    ASSERT_TRUE(s.Save("FirstStart", "0"));
    // Changed behind the store's back: a rewrite would drop the marker.
    TempDir::write(file, "[Settings]\nFirstStart=0\nMarker=1\n");
    EXPECT_TRUE(s.Save("FirstStart", "0"));
    EXPECT_TRUE(TempDir::read(file).contains("Marker=1")) << "the file was rewritten";

    EXPECT_TRUE(s.Save("FirstStart", "1"));
    EXPECT_TRUE(TempDir::read(file).contains("FirstStart=1"));

    // A file where the folder should be fails every write, for root too.
    QSettingsStore blocked(dir.file("blocked/Kalotrix.conf"));
    TempDir::write(dir.file("blocked"), "");
    EXPECT_FALSE(blocked.Save("FirstStart", "0"));
    EXPECT_TRUE(blocked.saveFailed());
    // Two keys now wait for the file. The later save repeats FirstStart=0, the value already
    // offered once, and must still write because that first attempt failed.
    EXPECT_FALSE(blocked.Save("MainTop", "7365"));
    QFile::remove(dir.file("blocked"));
    QDir().mkpath(dir.file("blocked"));
    // The next write carries the failed ones, and the failure is over.
    EXPECT_TRUE(blocked.Save("FirstStart", "0"));
    EXPECT_FALSE(blocked.saveFailed());
    const QByteArray written = TempDir::read(dir.file("blocked/Kalotrix.conf"));
    EXPECT_TRUE(written.contains("FirstStart=0") && written.contains("MainTop=7365")) << written.constData();
    EXPECT_EQ(blocked.Get("MainTop"), "7365");
}
