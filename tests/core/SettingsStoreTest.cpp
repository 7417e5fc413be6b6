#include "core/MemorySettingsStore.h"
#include "core/QSettingsStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

TEST(SettingsStore, MissingKeysYieldTheReadersDefault)
{
    MemorySettingsStore s;
    EXPECT_EQ(s.Get("MessageTime", ""), "");
    EXPECT_EQ(s.GetInRange("AbStunden", 9, 0, 23), 9);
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
    QSettingsStore again(file);
    EXPECT_EQ(again.Get("MainTop", ""), "7365");
    EXPECT_EQ(again.Get("MainLeft", ""), "");
}
