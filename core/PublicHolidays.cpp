/*
 * Builds the list of public holidays for one German state and year from fixed dates and offsets to
 * Easter Sunday. Two constant tables hold the state codes and the municipal days; the lookups and
 * text conversions scan them. of() checks the state against the first table, reduces the requested
 * municipal flags with municipalOf(), appends the holidays whose state and year conditions hold,
 * and sorts them by date. Nothing is kept between calls.
 */
#include "core/PublicHolidays.h"

#include <algorithm>
#include <QRegularExpression>

namespace PublicHolidays {

namespace {

struct StateInfo
{
    const char* code;
    const char* name;
};

// states() returns the codes in this order. Codes are ASCII and read as Latin-1, but names hold
// umlauts and must go through fromUtf8.
constexpr StateInfo kStates[] = {
    {"BW", "Baden-Württemberg"},
    {"BY", "Bayern"},
    {"BE", "Berlin"},
    {"BB", "Brandenburg"},
    {"HB", "Bremen"},
    {"HH", "Hamburg"},
    {"HE", "Hessen"},
    {"MV", "Mecklenburg-Vorpommern"},
    {"NI", "Niedersachsen"},
    {"NW", "Nordrhein-Westfalen"},
    {"RP", "Rheinland-Pfalz"},
    {"SL", "Saarland"},
    {"SN", "Sachsen"},
    {"ST", "Sachsen-Anhalt"},
    {"SH", "Schleswig-Holstein"},
    {"TH", "Thüringen"},
};

bool in(const QString& state, std::initializer_list<const char*> codes)
{
    return std::any_of(codes.begin(), codes.end(), [&](const char* c) { return state == QLatin1String(c); });
}

struct MunicipalWord
{
    Municipal day;
    const char* word;
    const char* name;
};

// The order here is the order of the words in municipalText(). The words must be lower case,
// because parseMunicipal() lowers its input before comparing.
constexpr MunicipalWord kMunicipal[] = {
    {MariaeHimmelfahrt, "mariae-himmelfahrt", "Mariä Himmelfahrt"},
    {Fronleichnam, "fronleichnam", "Fronleichnam"},
    {Friedensfest, "friedensfest", "Augsburger Friedensfest"},
};

} // namespace

QStringList states()
{
    QStringList codes;
    for (const StateInfo& s : kStates)
        codes.append(QLatin1String(s.code));
    return codes;
}

// The match is exact, so "by" is no state and of() returns an empty list for it.
bool isState(const QString& code)
{
    return states().contains(code);
}

QString stateName(const QString& code)
{
    for (const StateInfo& s : kStates) {
        if (code == QLatin1String(s.code))
            return QString::fromUtf8(s.name);
    }
    return {};
}

QDate easterSunday(int year)
{
    // The anonymous Gregorian algorithm (Meeus/Jones/Butcher).
    const int a = year % 19;
    const int b = year / 100;
    const int c = year % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    // Days from 22 March to the day after the paschal full moon; 2025 gives 233 % 30 = 23.
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    // Days on to the Sunday. The 32 keeps the sum from going negative, as h is at most 29 and k at
    // most 3.
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    // For 2025, h = 23, l = 6 and m = 0 give 143: 143 / 31 = 4 and 143 % 31 + 1 = 20, so 20 April.
    const int month = (h + l - 7 * m + 114) / 31;
    const int day = (h + l - 7 * m + 114) % 31 + 1;
    return QDate(year, month, day);
}

unsigned municipalOf(const QString& state)
{
    if (state == QLatin1String("BY"))
        return MariaeHimmelfahrt | Friedensfest;
    if (state == QLatin1String("SN") || state == QLatin1String("TH"))
        return Fronleichnam;
    return NoMunicipal;
}

QList<Holiday> of(int year, const QString& state, unsigned municipal)
{
    QList<Holiday> list;
    if (!isState(state) || year < 1 || year > 9999)
        return list;
    const auto add = [&](const QDate& date, const char* name, bool isMunicipal = false) {
        list.append({date, QString::fromUtf8(name), isMunicipal});
    };
    const QDate easter = easterSunday(year);
    // Drops days the state does not have: AllMunicipal (7) in SN leaves only Fronleichnam (2).
    const unsigned chosen = municipal & municipalOf(state);

    add(QDate(year, 1, 1), "Neujahr");
    if (in(state, {"BW", "BY", "ST"}))
        add(QDate(year, 1, 6), "Heilige Drei Könige");
    if ((state == QLatin1String("BE") && year >= 2019) || (state == QLatin1String("MV") && year >= 2023))
        add(QDate(year, 3, 8), "Internationaler Frauentag");
    add(easter.addDays(-2), "Karfreitag");
    // Brandenburg's law names Easter and Whit Sunday; Hesse's names "die Sonntage"
    // only, so there they are holidays as Sundays, not as days of their own.
    if (state == QLatin1String("BB"))
        add(easter, "Ostersonntag");
    add(easter.addDays(1), "Ostermontag");
    add(QDate(year, 5, 1), "Tag der Arbeit");
    if (state == QLatin1String("BE") && (year == 2020 || year == 2025))
        add(QDate(year, 5, 8), "Tag der Befreiung");
    add(easter.addDays(39), "Christi Himmelfahrt");
    if (state == QLatin1String("BB"))
        add(easter.addDays(49), "Pfingstsonntag");
    add(easter.addDays(50), "Pfingstmontag");
    // Statewide here, so the entry is not marked municipal; the else keeps the day from being
    // added twice.
    if (in(state, {"BW", "BY", "HE", "NW", "RP", "SL"}))
        add(easter.addDays(60), "Fronleichnam");
    else if (chosen & Fronleichnam)
        add(easter.addDays(60), "Fronleichnam", true);
    if (chosen & Friedensfest)
        add(QDate(year, 8, 8), "Augsburger Friedensfest", true);
    if (state == QLatin1String("SL"))
        add(QDate(year, 8, 15), "Mariä Himmelfahrt");
    else if (chosen & MariaeHimmelfahrt)
        add(QDate(year, 8, 15), "Mariä Himmelfahrt", true);
    if (state == QLatin1String("TH") && year >= 2019)
        add(QDate(year, 9, 20), "Weltkindertag");
    if (year >= 1990)
        add(QDate(year, 10, 3), "Tag der Deutschen Einheit");
    if (in(state, {"BB", "MV", "SN", "ST", "TH"}) || year == 2017 ||
        (year >= 2018 && in(state, {"HB", "HH", "NI", "SH"})))
        add(QDate(year, 10, 31), "Reformationstag");
    if (in(state, {"BW", "BY", "NW", "RP", "SL"}))
        add(QDate(year, 11, 1), "Allerheiligen");
    // The Wednesday before 23 November; everywhere until 1994, then only in Saxony.
    if (state == QLatin1String("SN") || year <= 1994) {
        const QDate nov22(year, 11, 22);
        // Steps back 0 to 6 days to a Wednesday (3); the + 7 avoids a negative remainder. In 2025
        // the 22nd is a Saturday (6), so 3 days back gives the 19th.
        add(nov22.addDays(-((nov22.dayOfWeek() - 3 + 7) % 7)), "Buß- und Bettag");
    }
    add(QDate(year, 12, 25), "1. Weihnachtstag");
    add(QDate(year, 12, 26), "2. Weihnachtstag");
    // Needed because Easter on 22 March puts Christi Himmelfahrt on 30 April, before the 1 May
    // entry added earlier. Two holidays on one date both stay, in the order added.
    std::stable_sort(list.begin(), list.end(),
                     [](const Holiday& a, const Holiday& b) { return a.date < b.date; });
    return list;
}

// Unknown words are appended to `unknown` without clearing it; with a null pointer they are
// dropped.
unsigned parseMunicipal(const QString& text, QStringList* unknown)
{
    unsigned flags = NoMunicipal;
    // Written with ',' and by hand perhaps with ';'.
    for (const QString& part : text.split(QRegularExpression(QStringLiteral("[,;]")), Qt::SkipEmptyParts)) {
        const QString word = part.trimmed().toLower();
        // SkipEmptyParts keeps parts made of blanks only, so they are skipped here instead of
        // being reported as unknown.
        if (word.isEmpty())
            continue;
        if (word == QLatin1String("alle")) {
            flags |= AllMunicipal;
            continue;
        }
        bool found = false;
        for (const MunicipalWord& m : kMunicipal) {
            if (word == QLatin1String(m.word)) {
                flags |= m.day;
                found = true;
            }
        }
        if (!found && unknown)
            unknown->append(part.trimmed());
    }
    return flags;
}

// Flags set by "alle" come back as the three single words.
QString municipalText(unsigned municipal)
{
    QStringList words;
    for (const MunicipalWord& m : kMunicipal) {
        if (municipal & m.day)
            words.append(QLatin1String(m.word));
    }
    return words.join(u',');
}

// Compares for equality, not by bit, so a combination such as AllMunicipal gives a null string.
QString municipalName(Municipal day)
{
    for (const MunicipalWord& m : kMunicipal) {
        if (m.day == day)
            return QString::fromUtf8(m.name);
    }
    return {};
}

} // namespace PublicHolidays
