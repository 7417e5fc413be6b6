/*
 * Builds the user's holiday calendar from the settings and answers questions about a date or a
 * year. read() parses the settings into a value object; an unreadable part falls back to a default
 * and yields one warning for its setting. holidays() merges the state's days with the added and
 * removed dates and keeps the result per year; nameOf() searches that list, while isStatutory()
 * asks the state's rules directly. Cached years are not recomputed, so the state and the date sets
 * must be complete before the first query.
 */
#include "core/HolidayCalendar.h"

#include "core/GermanCalendar.h"
#include "core/SettingsStore.h"

#include <algorithm>
#include <QRegularExpression>

namespace {

void warn(QStringList* warnings, const SettingKey& key, const QString& value, const QString& fallback)
{
    if (warnings)
        warnings->append(QStringLiteral("Die Einstellung %1=%2 ist nicht lesbar; es gilt die Vorgabe (%3).")
                             .arg(key.key(), value, fallback));
}

// The items of a list setting: ';' parts, and ',' parts where the next item starts with
// a date (a hand-written line may use either; a name may hold a comma).
QStringList itemsOf(const QString& text)
{
    // The lookahead checks for a date after the comma without consuming it, so the date stays in
    // the next item: "24.12.2025=Inventur, Umzug,31.12.2025" gives "24.12.2025=Inventur, Umzug"
    // and "31.12.2025".
    static const QRegularExpression separator(
        QStringLiteral(R"(;|,(?=\s*(\d{1,2}\.\d{1,2}\.\d{4}|\d{4}-\d{2}-\d{2})))"));
    return text.split(separator, Qt::SkipEmptyParts);
}

QDate dateOf(const QString& text)
{
    const QString t = text.trimmed();
    const QDate date = GermanCalendar::parseDate(t);
    return date.isValid() ? date : QDate::fromString(t, Qt::ISODate);
}

} // namespace

HolidayCalendar HolidayCalendar::read(const SettingsStore& settings, QStringList* warnings)
{
    HolidayCalendar calendar;
    const QString state = settings.Get(SettingsKeys::Bundesland).trimmed().toUpper();
    if (PublicHolidays::isState(state))
        calendar.m_state = state;
    else if (!state.isEmpty())
        warn(warnings, SettingsKeys::Bundesland, state, QStringLiteral("keine Feiertage"));
    QStringList bad;
    calendar.m_municipal =
        PublicHolidays::parseMunicipal(settings.Get(SettingsKeys::MunicipalHolidays), &bad);
    if (!bad.isEmpty())
        warn(warnings, SettingsKeys::MunicipalHolidays, bad.join(u','), QStringLiteral("ohne sie"));
    // One list serves three settings in turn; without clearing it, the bad parts of an earlier
    // setting would show up in the next warning.
    bad.clear();
    calendar.m_added = parseAdded(settings.Get(SettingsKeys::ExtraHolidays), &bad);
    if (!bad.isEmpty())
        warn(warnings, SettingsKeys::ExtraHolidays, bad.join(u';'), QStringLiteral("ohne sie"));
    bad.clear();
    calendar.m_removed = parseRemoved(settings.Get(SettingsKeys::RemovedHolidays), &bad);
    if (!bad.isEmpty())
        warn(warnings, SettingsKeys::RemovedHolidays, bad.join(u';'), QStringLiteral("ohne sie"));
    return calendar;
}

QList<PublicHolidays::Holiday> HolidayCalendar::holidays(int year) const
{
    const auto cached = m_years.constFind(year);
    if (cached != m_years.constEnd())
        return *cached;
    QList<PublicHolidays::Holiday> list;
    for (const PublicHolidays::Holiday& h : PublicHolidays::of(year, m_state, m_municipal)) {
        // An added date displaces the statutory entry of the same day, so the user's name for it
        // wins; a removed date beats both.
        if (!m_removed.contains(h.date) && !m_added.contains(h.date))
            list.append(h);
    }
    for (auto it = m_added.constBegin(); it != m_added.constEnd(); ++it) {
        if (it.key().year() == year && !m_removed.contains(it.key()))
            list.append({it.key(), it.value(), false});
    }
    // The added dates were appended at the end. A stable sort keeps entries of the same date in
    // the order PublicHolidays::of() gave them, and nameOf() returns the first.
    std::stable_sort(
        list.begin(), list.end(),
        [](const PublicHolidays::Holiday& a, const PublicHolidays::Holiday& b) { return a.date < b.date; });
    m_years.insert(year, list);
    return list;
}

bool HolidayCalendar::isStatutory(const QDate& date) const
{
    if (!date.isValid() || m_state.isEmpty() || m_removed.contains(date))
        return false;
    // Added dates are not consulted, so a statutory day the user has renamed still counts as
    // statutory.
    for (const PublicHolidays::Holiday& h : PublicHolidays::of(date.year(), m_state, m_municipal)) {
        if (h.date == date)
            return true;
    }
    return false;
}

QString HolidayCalendar::nameOf(const QDate& date) const
{
    if (!date.isValid() || isEmpty())
        return {};
    for (const PublicHolidays::Holiday& h : holidays(date.year())) {
        if (h.date == date)
            return h.name;
    }
    return {};
}

QMap<QDate, QString> HolidayCalendar::parseAdded(const QString& text, QStringList* bad)
{
    QMap<QDate, QString> days;
    for (const QString& part : itemsOf(text)) {
        if (part.trimmed().isEmpty())
            continue;
        const qsizetype eq = part.indexOf(u'=');
        const QDate date = dateOf(eq < 0 ? part : part.left(eq));
        QString name = eq < 0 ? QString() : part.mid(eq + 1).trimmed();
        if (!date.isValid()) {
            if (bad)
                bad->append(part.trimmed());
            continue;
        }
        // A date listed twice keeps its last name. The default name matters: isHoliday()
        // recognises a holiday by a name that is not empty.
        days.insert(date, name.isEmpty() ? QStringLiteral("Betrieblicher Feiertag") : name);
    }
    return days;
}

QSet<QDate> HolidayCalendar::parseRemoved(const QString& text, QStringList* bad)
{
    QSet<QDate> days;
    for (const QString& part : itemsOf(text)) {
        if (part.trimmed().isEmpty())
            continue;
        const QDate date = dateOf(part);
        if (date.isValid())
            days.insert(date);
        else if (bad)
            bad->append(part.trimmed());
    }
    return days;
}
