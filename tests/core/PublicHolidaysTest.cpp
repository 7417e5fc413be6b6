#include "core/PublicHolidays.h"

#include "core/HolidayCalendar.h"
#include "core/MemorySettingsStore.h"

#include <gtest/gtest.h>
#include <map>
#include <QStringList>

// The expected holidays below are written out by hand from the states' holiday
// laws (the Feiertagsgesetze and Sonn- und Feiertagsgesetze of the 16 states,
// with their amendments: Reformationstag 2017 nationwide as a one-off and from
// 2018 in HB, HH, NI and SH; Internationaler Frauentag in BE from 2019 and in
// MV from 2023; Weltkindertag in TH from 2019; Tag der Befreiung in BE in 2020
// and 2025 only). Brandenburg's Feiertagsgesetz names Ostersonntag and
// Pfingstsonntag as holidays; Hesse's Feiertagsgesetz names its days and "die
// Sonntage", so there those two are holidays only as Sundays. They were compiled from knowledge of those laws
// without access to the texts at the time of writing. The movable dates are written out per year from the
// church calendar, not computed, so that a wrong computus or a wrong offset fails here.

namespace {

// Dates are kept as "dd.MM" without the year, which is added when the line is built. Each row must
// hold the dates of its own year, since nothing here derives one from another.
struct MovableDates
{
    int year;
    const char* karfreitag;
    const char* ostersonntag;
    const char* ostermontag;
    const char* himmelfahrt;
    const char* pfingstsonntag;
    const char* pfingstmontag;
    const char* fronleichnam;
    const char* bussUndBettag;
};

// The years lie on both sides of the changes in law: MV has no Frauentag in 2020 but has it in
// 2025, and BE keeps Tag der Befreiung in 2025 but not in 2026. A year added here also needs its
// rows in kYearDays.
const MovableDates kYears[] = {
    {2017, "14.04", "16.04", "17.04", "25.05", "04.06", "05.06", "15.06", "22.11"},
    {2019, "19.04", "21.04", "22.04", "30.05", "09.06", "10.06", "20.06", "20.11"},
    {2020, "10.04", "12.04", "13.04", "21.05", "31.05", "01.06", "11.06", "18.11"},
    {2025, "18.04", "20.04", "21.04", "29.05", "08.06", "09.06", "19.06", "19.11"},
    {2026, "03.04", "05.04", "06.04", "14.05", "24.05", "25.05", "04.06", "18.11"},
    {2027, "26.03", "28.03", "29.03", "06.05", "16.05", "17.05", "27.05", "17.11"},
};

// The days every state keeps, and each state's own days in all of the years above.
const QStringList kNationwide = {"Neujahr",
                                 "Karfreitag",
                                 "Ostermontag",
                                 "Tag der Arbeit",
                                 "Christi Himmelfahrt",
                                 "Pfingstmontag",
                                 "Tag der Deutschen Einheit",
                                 "1. Weihnachtstag",
                                 "2. Weihnachtstag"};

const std::map<QString, QStringList> kStateDays = {
    {"BW", {"Heilige Drei Könige", "Fronleichnam", "Allerheiligen"}},
    {"BY", {"Heilige Drei Könige", "Fronleichnam", "Allerheiligen"}},
    {"BE", {}},
    {"BB", {"Ostersonntag", "Pfingstsonntag", "Reformationstag"}},
    {"HB", {}},
    {"HH", {}},
    {"HE", {"Fronleichnam"}},
    {"MV", {"Reformationstag"}},
    {"NI", {}},
    {"NW", {"Fronleichnam", "Allerheiligen"}},
    {"RP", {"Fronleichnam", "Allerheiligen"}},
    {"SL", {"Fronleichnam", "Mariä Himmelfahrt", "Allerheiligen"}},
    {"SN", {"Reformationstag", "Buß- und Bettag"}},
    {"ST", {"Heilige Drei Könige", "Reformationstag"}},
    {"SH", {}},
    {"TH", {"Reformationstag"}},
};

// One row adds one day to one state in one year. There are no ranges, so a day that holds from
// 2019 onwards is repeated for each tested year.
struct YearDay
{
    const char* state;
    int year;
    const char* name;
};

// The days bounded by year, one row per state and year in which they hold.
const YearDay kYearDays[] = {
    // 500 years of the Reformation: once in every state that does not keep the day anyway.
    {"BW", 2017, "Reformationstag"},
    {"BY", 2017, "Reformationstag"},
    {"BE", 2017, "Reformationstag"},
    {"HB", 2017, "Reformationstag"},
    {"HH", 2017, "Reformationstag"},
    {"HE", 2017, "Reformationstag"},
    {"NI", 2017, "Reformationstag"},
    {"NW", 2017, "Reformationstag"},
    {"RP", 2017, "Reformationstag"},
    {"SL", 2017, "Reformationstag"},
    {"SH", 2017, "Reformationstag"},
    {"HB", 2019, "Reformationstag"},
    {"HB", 2020, "Reformationstag"},
    {"HB", 2025, "Reformationstag"},
    {"HB", 2026, "Reformationstag"},
    {"HB", 2027, "Reformationstag"},
    {"HH", 2019, "Reformationstag"},
    {"HH", 2020, "Reformationstag"},
    {"HH", 2025, "Reformationstag"},
    {"HH", 2026, "Reformationstag"},
    {"HH", 2027, "Reformationstag"},
    {"NI", 2019, "Reformationstag"},
    {"NI", 2020, "Reformationstag"},
    {"NI", 2025, "Reformationstag"},
    {"NI", 2026, "Reformationstag"},
    {"NI", 2027, "Reformationstag"},
    {"SH", 2019, "Reformationstag"},
    {"SH", 2020, "Reformationstag"},
    {"SH", 2025, "Reformationstag"},
    {"SH", 2026, "Reformationstag"},
    {"SH", 2027, "Reformationstag"},
    {"BE", 2019, "Internationaler Frauentag"},
    {"BE", 2020, "Internationaler Frauentag"},
    {"BE", 2025, "Internationaler Frauentag"},
    {"BE", 2026, "Internationaler Frauentag"},
    {"BE", 2027, "Internationaler Frauentag"},
    {"MV", 2025, "Internationaler Frauentag"},
    {"MV", 2026, "Internationaler Frauentag"},
    {"MV", 2027, "Internationaler Frauentag"},
    {"BE", 2020, "Tag der Befreiung"},
    {"BE", 2025, "Tag der Befreiung"},
    {"TH", 2019, "Weltkindertag"},
    {"TH", 2020, "Weltkindertag"},
    {"TH", 2025, "Weltkindertag"},
    {"TH", 2026, "Weltkindertag"},
    {"TH", 2027, "Weltkindertag"},
};

// Gives the "dd.MM" of a holiday in the year of y. The name must match a key exactly: one found in
// neither map makes at() throw, so a misspelt table entry stops the test instead of dropping out
// unnoticed.
QString dayMonth(const MovableDates& y, const QString& name)
{
    static const std::map<QString, QString> fixed = {
        {"Neujahr", "01.01"},
        {"Heilige Drei Könige", "06.01"},
        {"Internationaler Frauentag", "08.03"},
        {"Tag der Arbeit", "01.05"},
        {"Tag der Befreiung", "08.05"},
        {"Mariä Himmelfahrt", "15.08"},
        {"Weltkindertag", "20.09"},
        {"Tag der Deutschen Einheit", "03.10"},
        {"Reformationstag", "31.10"},
        {"Allerheiligen", "01.11"},
        {"1. Weihnachtstag", "25.12"},
        {"2. Weihnachtstag", "26.12"},
    };
    // Built on each call because its values depend on y, while the fixed dates are the same for
    // every year and can be static.
    const std::map<QString, const char*> movable = {
        {"Karfreitag", y.karfreitag},         {"Ostersonntag", y.ostersonntag},
        {"Ostermontag", y.ostermontag},       {"Christi Himmelfahrt", y.himmelfahrt},
        {"Pfingstsonntag", y.pfingstsonntag}, {"Pfingstmontag", y.pfingstmontag},
        {"Fronleichnam", y.fronleichnam},     {"Buß- und Bettag", y.bussUndBettag},
    };
    if (const auto f = fixed.find(name); f != fixed.end())
        return f->second;
    return QString::fromUtf8(movable.at(name));
}

// "dd.MM.yyyy Name" lines in date order, as kalotrix-log holidays prints them.
QStringList expected(const QString& state, const MovableDates& y)
{
    // The lists are joined by source, not by date, so the lines need the sort below. A state code
    // without an entry throws here.
    QStringList names = kNationwide + kStateDays.at(state);
    for (const YearDay& d : kYearDays) {
        if (state == QLatin1String(d.state) && d.year == y.year)
            names.append(QString::fromUtf8(d.name));
    }
    QStringList lines;
    for (const QString& name : names) {
        const QString dm = dayMonth(y, name);
        // For HB in 2019 this gives "31.10.2019 Reformationstag".
        lines.append(QStringLiteral("%1.%2 %3").arg(dm).arg(y.year).arg(name));
    }
    // dd.MM sorts by month first when turned around.
    std::sort(lines.begin(), lines.end(), [](const QString& a, const QString& b) {
        // "31.10" becomes "1031" and "01.11" becomes "1101", so Reformationstag comes before
        // Allerheiligen; compared as they stand, "01.11" would come first. The year can be left
        // out because it is the same in all lines. Two holidays on one date would compare equal,
        // and std::sort does not fix their order, which matters when choosing further years: in
        // 2008 Christi Himmelfahrt fell on 1 May.
        return a.mid(3, 2) + a.left(2) < b.mid(3, 2) + b.left(2);
    });
    return lines;
}

// Keeps the order of the list it is given, so the comparison with expected() also checks that
// PublicHolidays::of returns its days by date.
QStringList computed(const QList<PublicHolidays::Holiday>& list)
{
    QStringList lines;
    for (const PublicHolidays::Holiday& h : list)
        lines.append(h.date.toString(QStringLiteral("dd.MM.yyyy")) + u' ' + h.name);
    return lines;
}

} // namespace

TEST(PublicHolidaysTest, EveryStateAndYearMatchesTheLaws)
{
    // The loop runs over the list under test, so a state missing from it would simply not be
    // checked; the count guards against that.
    ASSERT_EQ(PublicHolidays::states().size(), 16);
    for (const QString& state : PublicHolidays::states()) {
        for (const MovableDates& y : kYears) {
            SCOPED_TRACE((state + u' ' + QString::number(y.year)).toStdString());
            // Whole lists are compared, so a day too many fails just as a missing or misplaced one
            // does.
            EXPECT_EQ(computed(PublicHolidays::of(y.year, state)), expected(state, y));
        }
    }
}

// Asks for Easter directly, so an error in the computus shows up apart from errors in the offsets
// of the days that depend on it.
TEST(PublicHolidaysTest, EasterFollowsTheGregorianComputus)
{
    // Including the earliest (22 March) and latest (25 April) possible dates.
    const std::pair<int, QDate> cases[] = {
        {1818, QDate(1818, 3, 22)}, {1943, QDate(1943, 4, 25)}, {2000, QDate(2000, 4, 23)},
        {2008, QDate(2008, 3, 23)}, {2038, QDate(2038, 4, 25)}, {2285, QDate(2285, 3, 22)},
    };
    for (const auto& [year, easter] : cases)
        EXPECT_EQ(PublicHolidays::easterSunday(year), easter) << year;
}

TEST(PublicHolidaysTest, MunicipalDaysOnlyWhenChosenAndOnlyWhereTheyExist)
{
    // Returns the municipal flag of the first holiday on the date, not merely whether there is
    // one. A day that the whole state keeps therefore gives false, as does a date without a
    // holiday.
    const auto has = [](const QString& state, unsigned municipal, const QDate& date) {
        for (const auto& h : PublicHolidays::of(2026, state, municipal)) {
            if (h.date == date)
                return h.municipal;
        }
        return false;
    };
    // Fronleichnam lies 60 days after Easter Sunday, here 5 April.
    const QDate himmelfahrt(2026, 8, 15), friedensfest(2026, 8, 8), fronleichnam(2026, 6, 4);
    EXPECT_FALSE(has("BY", PublicHolidays::NoMunicipal, himmelfahrt));
    EXPECT_TRUE(has("BY", PublicHolidays::MariaeHimmelfahrt, himmelfahrt));
    // The municipal days are chosen one by one: asking for Mariä Himmelfahrt does not bring in 8
    // August as well.
    EXPECT_FALSE(has("BY", PublicHolidays::MariaeHimmelfahrt, friedensfest));
    EXPECT_TRUE(has("BY", PublicHolidays::AllMunicipal, friedensfest));
    EXPECT_TRUE(has("SN", PublicHolidays::Fronleichnam, fronleichnam));
    EXPECT_TRUE(has("TH", PublicHolidays::AllMunicipal, fronleichnam));
    // Elsewhere the choice adds nothing.
    EXPECT_EQ(PublicHolidays::of(2026, "NI", PublicHolidays::AllMunicipal), PublicHolidays::of(2026, "NI"));
    // An unknown state gets no days at all, not even the nationwide ones.
    EXPECT_TRUE(PublicHolidays::of(2026, "XX").isEmpty());
    // 24 and 31 December are working days in every state.
    for (const QString& state : PublicHolidays::states()) {
        for (const auto& h : PublicHolidays::of(2026, state, PublicHolidays::AllMunicipal))
            EXPECT_TRUE(h.date != QDate(2026, 12, 24) && h.date != QDate(2026, 12, 31))
                << state.toStdString();
    }
}

TEST(PublicHolidaysTest, UserAddsAndRemovesDatesAndBadSettingsAreNamed)
{
    MemorySettingsStore settings;
    // Written in lower case on purpose, as state() must give back "BY" below.
    settings.Save(SettingsKeys::Bundesland, QStringLiteral("by"));
    // One name is known and one is not; the known one must still take effect while the other is
    // reported.
    settings.Save(SettingsKeys::MunicipalHolidays, QStringLiteral("mariae-himmelfahrt, kirmes"));
    // Three entries separated by semicolons: a German date with a name, an ISO date without one,
    // which gets the default name, and a day that does not exist, which must end up as a warning.
    settings.Save(SettingsKeys::ExtraHolidays,
                  QStringLiteral("24.12.2026=Betriebsruhe;2026-12-31;32.13.2026"));
    // Removal applies to this one date, so Heilige Drei Könige is gone in 2026 but still there in
    // 2027.
    settings.Save(SettingsKeys::RemovedHolidays, QStringLiteral("06.01.2026"));
    QStringList warnings;
    const HolidayCalendar calendar = HolidayCalendar::read(settings, &warnings);
    EXPECT_EQ(calendar.state(), QStringLiteral("BY"));
    EXPECT_EQ(calendar.nameOf(QDate(2026, 8, 15)), QStringLiteral("Mariä Himmelfahrt"));
    EXPECT_EQ(calendar.nameOf(QDate(2026, 12, 24)), QStringLiteral("Betriebsruhe"));
    EXPECT_EQ(calendar.nameOf(QDate(2026, 12, 31)), QStringLiteral("Betrieblicher Feiertag"));
    EXPECT_TRUE(calendar.nameOf(QDate(2026, 1, 6)).isEmpty());
    EXPECT_EQ(calendar.nameOf(QDate(2027, 1, 6)), QStringLiteral("Heilige Drei Könige"));
    // The count is asserted first because at() needs both entries. The order is checked too: the
    // municipal name is reported before the extra date.
    ASSERT_EQ(warnings.size(), 2);
    EXPECT_TRUE(warnings.at(0).contains("kirmes"));
    EXPECT_TRUE(warnings.at(1).contains("32.13.2026"));

    MemorySettingsStore none;
    none.Save(SettingsKeys::Bundesland, QStringLiteral("Bayern"));
    // Emptied so that the count below covers the second read alone.
    warnings.clear();
    // The state is given by its code, so the full name is not recognised. The calendar then stays
    // empty, without the nationwide days, and one warning tells of it.
    EXPECT_TRUE(HolidayCalendar::read(none, &warnings).isEmpty());
    EXPECT_EQ(warnings.size(), 1);
}
