#include "analysis/MonthSheet.h"

#include "analysis/FlexBalance.h"
#include "AnalysisTestSupport.h"
#include "core/MemorySettingsStore.h"
#include "support/FakeClock.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace analysis_test;

// The monthly sheet of December 2026 (Lower Saxony, 8 hours a day from 08:30 less 30
// minutes, every weekday by WorkingTime), seen on 4 January 2027.
class MonthSheetTest : public ::testing::Test
{
protected:
    MonthSheetTest()
    {
        settings.Save(SettingsKeys::WorkingTime, QStringLiteral("0830"));
        settings.Save(SettingsKeys::Pause, QStringLiteral("30"));
        settings.Save(SettingsKeys::Bundesland, QStringLiteral("NI"));
        log = dir.file("kalotrix.2026");
    }

    MonthSheet sheet(int month = 12, int year = 2026)
    {
        const MonthSheet::Rules rules = MonthSheet::read(settings, dir.path(), year, nullptr);
        QStringList files;
        for (const QString& name : {QStringLiteral("kalotrix.2026"), QStringLiteral("kalotrix.2027")}) {
            if (QFile::exists(dir.file(name)))
                files.append(dir.file(name));
        }
        return MonthSheet::compute(files, year, month, rules, clock);
    }
    FlexBalance::Result balanceAt(const QDate& date)
    {
        FlexBalance::Rules rules = FlexBalance::read(settings);
        rules.calendar = CalendarTarget::read(settings, dir.path(), 2026, 2027);
        FakeClock at{QDateTime(date, QTime(0, 0))};
        return FlexBalance::compute(QStringList{log}, rules, at);
    }
    static QByteArray normal(int d) { return day(QDate(2026, 12, d), "08:00:00", "16:30:00", "08:30"); }
    static const MonthSheet::Row& row(const MonthSheet& s, int d) { return s.rows.at(d - 1); }

    TempDir dir;
    QString log;
    MemorySettingsStore settings;
    FakeClock clock{QDateTime(QDate(2027, 1, 4), QTime(9, 0))};
};

// The account starts inside the month (by its start date or by the first entry): the days
// before it are no unrecorded days, and what goes out of one month comes into the next.
TEST_F(MonthSheetTest, AnAccountStartingInsideTheMonthCarriesOverUnbroken)
{
    settings.Save(SettingsKeys::WorkingTimeSa, QStringLiteral("frei"));
    settings.Save(SettingsKeys::WorkingTimeSo, QStringLiteral("frei"));
    QByteArray text;
    for (int d : {14, 15, 16, 17, 18, 21, 22})
        text += normal(d);
    text += day(QDate(2026, 12, 23), "08:00:00", "18:30:00", "10:30");
    TempDir::write(log, text);
    struct Case
    {
        const char* start; // FlexTimeStart; empty: from the first entry
        qint64 in;
        qint64 out;
    };
    // From the 24th on: the 24th, 28th to 31st unrecorded (5 days, 40 hours), +2:00 on the 23rd.
    const Case cases[] = {{"", 0, 120 - 5 * 480}, {"10.12.2026", 0, 120 - 7 * 480}};
    for (const Case& c : cases) {
        settings.Save(SettingsKeys::FlexTimeStart, QString::fromLatin1(c.start));
        const MonthSheet december = sheet(12);
        const MonthSheet january = sheet(1, 2027);
        SCOPED_TRACE(c.start);
        EXPECT_EQ(december.carriedIn, c.in);
        EXPECT_EQ(december.carriedOut, c.out);
        EXPECT_EQ(january.carriedIn, december.carriedOut);
        EXPECT_EQ(december.carriedOut, balanceAt(QDate(2027, 1, 1)).minutes);
        EXPECT_EQ(december.carriedIn + december.balanceMinutes, december.carriedOut);
        // Before the account: no balance and nothing missing.
        EXPECT_FALSE(row(december, 1).balance.has_value());
        EXPECT_FALSE(row(december, 1).remarks.contains("nicht erfasst"));
        EXPECT_EQ(row(december, 24).remarks, QStringList{"nicht erfasst"});
    }
    EXPECT_EQ(row(sheet(12), 10).remarks, QStringList{"nicht erfasst"});
}

// A faulty day counts neither work nor target, on the sheet as in the balance, and is named.
TEST_F(MonthSheetTest, AFaultyDayCountsNothingAndIsNamedInTheTotals)
{
    settings.Save(SettingsKeys::WorkingTimeSa, QStringLiteral("frei"));
    settings.Save(SettingsKeys::WorkingTimeSo, QStringLiteral("frei"));
    settings.Save(SettingsKeys::FlexTimeStart, QStringLiteral("01.12.2026"));
    QByteArray text = normal(1) + day(QDate(2026, 12, 2), "08:00:00", "xx", "08:30") + normal(3);
    TempDir::write(log, text);
    const MonthSheet december = sheet(12);
    const MonthSheet::Row& faulty = row(december, 2);
    EXPECT_EQ(faulty.begin, "08:00");
    EXPECT_EQ(faulty.end, "xx");
    EXPECT_TRUE(faulty.remarks.contains("fehlerhafter Eintrag"));
    EXPECT_FALSE(faulty.remarks.contains("nicht erfasst"));
    EXPECT_FALSE(faulty.balance.has_value());
    EXPECT_EQ(december.faultyDays, 1);
    // 22 working days (23 weekdays less Christmas), one faulty: 21 targets, 2 days worked.
    EXPECT_EQ(december.targetMinutes, 21 * 480);
    EXPECT_EQ(december.workedMinutes, 2 * 480);
    EXPECT_EQ(december.carriedOut, balanceAt(QDate(2027, 1, 1)).minutes);
    EXPECT_EQ(december.carriedOut, -19 * 480);
    EXPECT_TRUE(december.totals().contains(
        QPair<QString, QString>("Fehlerhafte Einträge", "1 fehlerhafter Tag nicht gezählt")));
    EXPECT_TRUE(sheet(1, 2027).carriedIn == december.carriedOut);
}

// By the calendar, a Saturday or Sunday without hours of its own is no working day; one
// with its own hours is, and a weekday set to 0 reads "frei".
TEST_F(MonthSheetTest, TheCalendarsWeekendUnlessTheDayHasHoursOfItsOwn)
{
    settings.Save(SettingsKeys::FlexTimeStart, QStringLiteral("01.12.2026"));
    TempDir::write(log, normal(1));
    struct Case
    {
        const char* key;
        const char* value; // empty: the weekday follows WorkingTime
        int day;           // in December 2026
        int target;
        QStringList remarks;
    };
    const Case cases[] = {
        {"WorkingTimeSa", "", 5, 0, {"Wochenende"}},
        {"WorkingTimeSo", "", 6, 0, {"Wochenende"}},
        {"WorkingTimeSa", "0430", 5, 240, {"Wochenende", "nicht erfasst"}},
        {"WorkingTimeMi", "0000", 2, 0, {"frei"}},
        {"WorkingTimeMi", "", 2, 480, {"nicht erfasst"}},
    };
    for (const Case& c : cases) {
        settings.Save(QString::fromLatin1(c.key), QString::fromLatin1(c.value));
        const MonthSheet december = sheet(12);
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        EXPECT_EQ(row(december, c.day).targetMinutes, c.target);
        EXPECT_EQ(row(december, c.day).remarks, c.remarks);
        EXPECT_EQ(row(december, c.day).balance, -qint64(c.target));
        settings.Save(QString::fromLatin1(c.key), QString());
    }
    // A plan of before a change keeps the Saturday's hours as its own: still the weekend.
    settings.Save(SettingsKeys::PlanHistory, QStringLiteral("10.12.2026=0830,0830,0830,0830,0830,0830,0830"));
    EXPECT_EQ(row(sheet(12), 5).targetMinutes, 0);
}

// The law's limits at their bounds: more than 10 hours of work, less than 11 hours of rest
// from the real end of work (a shift over midnight is one shift).
TEST_F(MonthSheetTest, TheLawsLimitsAtTheirBounds)
{
    struct Case
    {
        const char* firstBegin;
        const char* firstEnd;
        const char* firstWork;
        const char* secondBegin;
        bool shortRest;
        bool longDay; // of the first day
    };
    const Case cases[] = {
        {"08:00:00", "21:01:00", "10:30", "08:00:00", true, false},  // 10:59 of rest
        {"08:00:00", "21:00:00", "10:30", "08:00:00", false, false}, // 11:00
        {"08:00:00", "20:30:00", "10:30", "08:00:00", false, false}, // 11:30
        {"08:00:00", "18:30:00", "10:30", "07:00:00", false, false}, // 10:00 of work
        {"08:00:00", "18:31:00", "10:31", "07:00:00", false, true},  // 10:01 of work
        {"16:00:00", "23:59:00", "07:59", "00:00:00", false, false}, // closed and reopened at midnight
        {"20:00:00", "02:00:00", "06:00", "12:59:00", true, false},  // ended at 02:00: 10:59
        {"20:00:00", "02:00:00", "06:00", "13:00:00", false, false}, // 11:00
    };
    for (const Case& c : cases) {
        TempDir::write(log, day(QDate(2026, 12, 8), c.firstBegin, c.firstEnd, c.firstWork) +
                                day(QDate(2026, 12, 9), c.secondBegin, "16:30:00", "08:30"));
        const MonthSheet december = sheet(12);
        SCOPED_TRACE(std::string(c.firstEnd) + " to " + c.secondBegin);
        EXPECT_EQ(row(december, 9).remarks.contains("Ruhezeit unter 11 Std."), c.shortRest);
        EXPECT_EQ(row(december, 8).remarks.contains("mehr als 10 Std."), c.longDay);
    }
}

// Work on a statutory holiday is flagged; work on one of the company's own days is not.
TEST_F(MonthSheetTest, OnlyStatutoryHolidaysFlagHolidayWork)
{
    settings.Save(SettingsKeys::ExtraHolidays, QStringLiteral("23.12.2026=Betriebsruhe"));
    TempDir::write(log, day(QDate(2026, 12, 23), "10:00:00", "12:30:00", "02:30") +
                            day(QDate(2026, 12, 25), "10:00:00", "12:30:00", "02:30"));
    const MonthSheet december = sheet(12);
    EXPECT_EQ(row(december, 23).remarks, QStringList{"Betriebsruhe"});
    EXPECT_EQ(row(december, 23).targetMinutes, 0);
    EXPECT_EQ(row(december, 25).remarks, (QStringList{"1. Weihnachtstag", "Feiertagsarbeit"}));
}

// A comma as separator keeps "5,5 Tage" in one cell.
TEST_F(MonthSheetTest, TotalsWithTheSeparatorInThemAreQuoted)
{
    MonthSheet s;
    s.year = 2026;
    s.month = 12;
    s.vacationHalfDays = 11;
    const QString comma = s.csvText(u',', QDateTime(QDate(2027, 1, 4), QTime(9, 0)));
    EXPECT_TRUE(comma.contains("\r\nUrlaub genommen 2026,\"5,5 Tage\"\r\n")) << comma.toStdString();
    const QString semicolon = s.csvText(u';', QDateTime(QDate(2027, 1, 4), QTime(9, 0)));
    EXPECT_TRUE(semicolon.contains("\r\nUrlaub genommen 2026;5,5 Tage\r\n"));
}
