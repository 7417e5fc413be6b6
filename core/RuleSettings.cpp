/*
 * Reads hand-written settings strictly: the stored text is trimmed, an empty one means the default
 * without a warning, and one that cannot be parsed means the default plus a line from warn(). The
 * two parse functions know nothing of the store and report failure by their return value, which
 * the readers turn into a warning. check() runs the readers just to collect those lines, so a
 * value is judged there by the same code that later uses it.
 */
#include "core/RuleSettings.h"

#include "core/GermanCalendar.h"
#include "core/HolidayCalendar.h"
#include "core/SettingsStore.h"
#include "core/WeekPlan.h"

namespace RuleSettings {

namespace {

// `fallback` is wording for the user, not the value used, so callers must keep it in step with
// what they return. The three-argument arg() fills all places in one pass, so a "%1" inside the
// value stays as typed.
void warn(QStringList* warnings, const SettingKey& key, const QString& value, const QString& fallback)
{
    if (warnings)
        warnings->append(QStringLiteral("Die Einstellung %1=%2 ist nicht lesbar; es gilt die Vorgabe (%3).")
                             .arg(key.key(), value, fallback));
}

bool oneOf(const QString& text, std::initializer_list<const char*> words)
{
    for (const char* w : words) {
        if (text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

bool isOn(const SettingsStore& settings, const SettingKey& key, QStringList* warnings)
{
    const QString text = settings.Get(key).trimmed();
    if (text.isEmpty())
        return key.def != 0;
    if (oneOf(text, {"true", "wahr", "ja", "an", "on", "yes"}))
        return true;
    if (oneOf(text, {"false", "falsch", "nein", "aus", "off", "no"}))
        return false;
    // Fractions are rounded before the test: "0,4" becomes 0 and is off, "0,6" becomes 1 and is
    // on.
    qint64 v = 0;
    if (SettingsStore::toNumber(text, &v))
        return v != 0;
    warn(warnings, key, text, key.def != 0 ? QStringLiteral("an") : QStringLiteral("aus"));
    return key.def != 0;
}

int parseWorkingTime(const QString& text)
{
    const QString t = text.trimmed();
    const int plain = WeekPlan::minutesOf(t);
    if (plain >= 0)
        return plain;
    // One or two hour digits and exactly two minute digits: "8:30" passes with 4 - 1 = 3, "8:5"
    // fails with 2. Without a colon the index is -1, which fails too.
    const qsizetype colon = t.indexOf(u':');
    if (colon < 1 || colon > 2 || t.size() - colon != 3)
        return -1;
    // toInt() accepts a sign, so "-8:30" has to be stopped here.
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (i != colon && !t.at(i).isDigit())
            return -1;
    }
    const int hours = t.left(colon).toInt();
    const int minutes = t.mid(colon + 1).toInt();
    if (hours > 23 || minutes > 59)
        return -1;
    return hours * 60 + minutes;
}

QString dayEntry(const SettingsStore& settings, const SettingKey& key, QStringList* warnings)
{
    const QString text = settings.Get(key).trimmed();
    if (text.isEmpty())
        return {};
    // A day off must come back as "0000", because an empty result means that the day follows
    // WorkingTime.
    if (text == QLatin1String("0") || oneOf(text, {"frei"}))
        return QStringLiteral("0000");
    const int minutes = parseWorkingTime(text);
    if (minutes < 0) {
        warn(warnings, key, text, QStringLiteral("wie WorkingTime"));
        return {};
    }
    return WeekPlan::textOf(minutes);
}

QDate startDate(const SettingsStore& settings, QStringList* warnings)
{
    const QString text = settings.Get(SettingsKeys::FlexTimeStart).trimmed();
    if (text.isEmpty())
        return {};
    QDate date = GermanCalendar::parseDate(text);
    if (!date.isValid())
        date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid())
        warn(warnings, SettingsKeys::FlexTimeStart, text, QStringLiteral("alle Tage"));
    return date;
}

// `minutes` is written only on success, so the caller's value survives a failure.
bool parseBalance(const QString& text, qint64* minutes)
{
    QString t = text.trimmed();
    // The sign is kept apart from the hours, since "-0:30" has 0 hours and would lose it; here it
    // gives -30. A second sign, as in "+-3:25", fails the digit test below.
    bool negative = false;
    if (t.startsWith(u'+') || t.startsWith(u'-')) {
        negative = t.startsWith(u'-');
        t = t.mid(1);
    }
    const qsizetype colon = t.indexOf(u':');
    if (colon < 1 || t.size() - colon != 3)
        return false;
    for (int i = 0; i < t.size(); ++i) {
        if (i != colon && !t.at(i).isDigit())
            return false;
    }
    const qint64 hours = t.left(colon).toLongLong();
    const qint64 mins = t.mid(colon + 1).toLongLong();
    // At most five hour digits, which keeps the product far inside 64 bits.
    if (colon > 5 || mins > 59)
        return false;
    *minutes = (negative ? -1 : 1) * (hours * 60 + mins);
    return true;
}

qint64 startBalance(const SettingsStore& settings, QStringList* warnings)
{
    const QString text = settings.Get(SettingsKeys::FlexTimeBalance).trimmed();
    qint64 minutes = 0;
    if (text.isEmpty() || parseBalance(text, &minutes))
        return minutes;
    warn(warnings, SettingsKeys::FlexTimeBalance, text,
         QString::fromLatin1(SettingsKeys::FlexTimeBalance.text));
    return 0;
}

namespace {

// A number of minutes in the key's range; anything else is the default, said once.
int minutesInRange(const SettingsStore& settings, const SettingKey& key, const QString& defaultText,
                   QStringList* warnings)
{
    const QString text = settings.Get(key).trimmed();
    qint64 v = 0;
    if (text.isEmpty())
        return int(key.def);
    // Both bounds are allowed. A value outside is refused, not moved to the nearest bound as in
    // SettingsStore::GetInRange(): 300 for WarningMinutes gives 0, not 240.
    if (SettingsStore::toNumber(text, &v) && v >= key.lo && v <= key.hi)
        return int(v);
    warn(warnings, key, text, defaultText);
    return int(key.def);
}

} // namespace

int warningMinutes(const SettingsStore& settings, QStringList* warnings)
{
    return minutesInRange(settings, SettingsKeys::WarningMinutes, QStringLiteral("aus"), warnings);
}

// The range starts at 1, so "0" is warned about and gives 15; the rule is switched off through
// AbsenceBreaks.
int absenceMinutes(const SettingsStore& settings, QStringList* warnings)
{
    return minutesInRange(settings, SettingsKeys::AbsenceMinutes,
                          QString::number(SettingsKeys::AbsenceMinutes.def), warnings);
}

// The lines come in the order of the calls below; the values read are dropped, apart from the
// AbsenceBreaks switch.
QStringList check(const SettingsStore& settings)
{
    QStringList warnings;
    for (int day = 1; day <= 7; ++day)
        dayEntry(settings, WeekPlan::dayKey(day), &warnings);
    isOn(settings, SettingsKeys::FlexTime, &warnings);
    startDate(settings, &warnings);
    startBalance(settings, &warnings);
    warningMinutes(settings, &warnings);
    isOn(settings, SettingsKeys::LegalBreak, &warnings);
    HolidayCalendar::read(settings, &warnings);
    isOn(settings, SettingsKeys::CalendarBalance, &warnings);
    // These two are checked only while AbsenceBreaks is on; with it off, a bad AbsenceMinutes
    // gives no line.
    if (isOn(settings, SettingsKeys::AbsenceBreaks, &warnings)) {
        absenceMinutes(settings, &warnings);
        isOn(settings, SettingsKeys::BreakReminder, &warnings);
    }
    return warnings;
}

} // namespace RuleSettings
