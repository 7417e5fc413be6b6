#include "core/GermanCalendar.h"
#include "core/HolidayCalendar.h"
#include "core/MemorySettingsStore.h"
#include "core/PlanHistory.h"
#include "core/PublicHolidays.h"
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

// List settings written by hand as the README shows them: unquoted, with ',' (which
// QSettings reads as a list) or ';' (which it takes for a comment). Every item counts,
// and what the program writes back reads the same.
TEST(QSettingsStore, HandWrittenListsKeepEveryItem)
{
    TempDir dir;
    const QString file = dir.file("Kalotrix.conf");
    TempDir::write(file, "[Settings]\n"
                         "Bundesland=BY\n"
                         "MunicipalHolidays=mariae-himmelfahrt,friedensfest\n"
                         "ExtraHolidays=24.12.2026=Betriebsruhe;31.12.2026=Betriebsruhe\n"
                         "RemovedHolidays=25.12.2026;26.12.2026\n"
                         "PlanHistory=01.12.2026=0800,0800,0800,0800,0800,0,0;08.12.2026=0830,0830,0830,0830,"
                         "0830,0,0\n"
                         "Pause=30 ; a comment\n");
    QSettingsStore settings(file);
    struct Case
    {
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"MunicipalHolidays", "mariae-himmelfahrt,friedensfest"},
        {"ExtraHolidays", "24.12.2026=Betriebsruhe;31.12.2026=Betriebsruhe"},
        {"RemovedHolidays", "25.12.2026;26.12.2026"},
        {"PlanHistory", "01.12.2026=0800,0800,0800,0800,0800,0,0;08.12.2026=0830,0830,0830,0830,0830,0,0"},
        {"Pause", "30"}, // no list: a comment stays a comment
    };
    for (const Case& c : cases)
        EXPECT_EQ(settings.Get(c.key), c.value) << c.key;

    const HolidayCalendar calendar = HolidayCalendar::read(settings);
    const QStringList expected = {"15.08.2026", "08.08.2026", "24.12.2026", "31.12.2026"};
    for (const QString& date : expected)
        EXPECT_TRUE(calendar.isHoliday(GermanCalendar::parseDate(date))) << date.toStdString();
    EXPECT_FALSE(calendar.isHoliday(QDate(2026, 12, 25)));
    EXPECT_FALSE(calendar.isHoliday(QDate(2026, 12, 26)));
    EXPECT_EQ(PlanHistory::read(settings).targetMinutes(QDate(2026, 12, 7), 30), 480);

    // Written back by the program and read again, by this store and by a fresh one.
    ASSERT_TRUE(settings.Save("ExtraHolidays", "24.12.2026=Betriebsruhe;31.12.2026=Silvester, Betrieb zu"));
    ASSERT_TRUE(settings.Save("MunicipalHolidays", "mariae-himmelfahrt,friedensfest"));
    QSettingsStore again(file);
    EXPECT_EQ(again.Get("ExtraHolidays"), "24.12.2026=Betriebsruhe;31.12.2026=Silvester, Betrieb zu")
        << TempDir::read(file).toStdString();
    EXPECT_EQ(again.Get("MunicipalHolidays"), "mariae-himmelfahrt,friedensfest");
    EXPECT_EQ(HolidayCalendar::read(again).nameOf(QDate(2026, 12, 31)), "Silvester, Betrieb zu");
}

// The items of a hand-written list may be parted with ';' or ','; a name keeps its comma.
TEST(HolidayCalendarTest, ListItemsPartWithEitherSeparator)
{
    const auto added =
        HolidayCalendar::parseAdded("24.12.2026=Betriebsruhe, 31.12.2026=Ende, gut;01.05.2027");
    ASSERT_EQ(added.size(), 3);
    EXPECT_EQ(added.value(QDate(2026, 12, 31)), "Ende, gut");
    EXPECT_EQ(HolidayCalendar::parseRemoved("25.12.2026, 26.12.2026;01.01.2027").size(), 3);
    EXPECT_EQ(PublicHolidays::parseMunicipal("fronleichnam;friedensfest"),
              unsigned(PublicHolidays::Fronleichnam | PublicHolidays::Friedensfest));
}
