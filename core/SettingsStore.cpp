/*
 * Puts typed access on top of Get() and Save(), which a concrete store such as QSettingsStore
 * supplies and which deal in text alone. The getters turn text into a number, switch, date or time
 * and return a usable value instead of an error: unreadable text gives the default, and numbers
 * are limited to their range. The savers write the text forms that the getters understand. read(),
 * readText() and readBool() take the default from a SettingKey.
 */
#include "core/SettingsStore.h"

#include "core/GermanCalendar.h"

#include <cmath>

// Leaves `out` untouched on failure.
bool SettingsStore::toNumber(const QString& text, qint64* out)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    // Whole numbers are tried first because a double cannot hold every 64-bit integer exactly.
    const qint64 whole = t.toLongLong(&ok);
    if (ok) {
        *out = whole;
        return true;
    }
    QString dotted = t;
    dotted.replace(u',', u'.');
    // "6,5" becomes 6 and "7,5" becomes 8. "1.234,5" turns into "1.234.5" and fails. The limit of
    // 9.0e18 lies below the 64-bit maximum, as casting a larger double would be undefined.
    const double d = dotted.toDouble(&ok);
    if (!ok || !std::isfinite(d) || std::fabs(d) > 9.0e18)
        return false;
    *out = static_cast<qint64>(std::nearbyint(d)); // the default rounding is half to even
    return true;
}

qint64 SettingsStore::clamp(qint64 value, qint64 lo, qint64 hi)
{
    return value < lo ? lo : (value > hi ? hi : value);
}

std::uint8_t SettingsStore::GetByte(const QString& key, int def) const
{
    // Limited before the cast, so 300 gives 255 instead of wrapping to 44.
    return static_cast<std::uint8_t>(GetInRange(key, def, 0, 255));
}

std::int16_t SettingsStore::GetInt16(const QString& key, int def) const
{
    return static_cast<std::int16_t>(GetInRange(key, def, std::numeric_limits<std::int16_t>::min(),
                                                std::numeric_limits<std::int16_t>::max()));
}

int SettingsStore::GetInRange(const QString& key, int def, int lo, int hi) const
{
    qint64 v = 0;
    // A missing key sends the default through the same parsing as stored text. The default is
    // limited to the range as well.
    if (!toNumber(Get(key, QString::number(def)), &v))
        v = def;
    return static_cast<int>(clamp(v, lo, hi));
}

std::int32_t SettingsStore::GetInt32(const QString& key, qint64 def) const
{
    qint64 v = 0;
    if (!toNumber(Get(key, QString::number(def)), &v))
        v = def;
    return static_cast<std::int32_t>(
        clamp(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

bool SettingsStore::GetBool(const QString& key, bool def) const
{
    const QString t = Get(key, def ? QStringLiteral("true") : QStringLiteral("false")).trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
        t.compare(QLatin1String("wahr"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 ||
        t.compare(QLatin1String("falsch"), Qt::CaseInsensitive) == 0)
        return false;
    qint64 v = 0;
    if (toNumber(t, &v))
        return v != 0;
    // Reached by empty text and by words not listed above, such as "ja".
    return def;
}

QDate SettingsStore::GetDate(const QString& key) const
{
    return GermanCalendar::parseDate(Get(key, QStringLiteral("0")));
}

QTime SettingsStore::GetTime(const QString& key, const QTime& def) const
{
    // For a missing key the default passes through its text form and keeps only what that form
    // holds; unreadable text returns `def` itself.
    const QTime t = GermanCalendar::parseTime(Get(key, GermanCalendar::formatTime(def)));
    return t.isValid() ? t : def;
}

bool SettingsStore::SaveInt(const QString& key, qint64 value)
{
    return Save(key, QString::number(value));
}

// Pairs with GetByte(), which reads numbers only: "true" from SaveBool() would give it the
// default. GetBool() understands both forms.
bool SettingsStore::SaveSwitch(const QString& key, bool on)
{
    return Save(key, on ? QStringLiteral("1") : QStringLiteral("0"));
}

bool SettingsStore::SaveBool(const QString& key, bool value)
{
    return Save(key, value ? QStringLiteral("true") : QStringLiteral("false"));
}

bool SettingsStore::SaveDate(const QString& key, const QDate& date)
{
    return Save(key, GermanCalendar::formatDate(date));
}

bool SettingsStore::SaveTime(const QString& key, const QTime& time)
{
    return Save(key, GermanCalendar::formatTime(time));
}

int SettingsStore::read(const SettingKey& key) const
{
    switch (key.type) {
    case SettingType::Byte:
        return GetByte(key, int(key.def));
    case SettingType::Int16:
        return GetInt16(key, int(key.def));
    case SettingType::Int32:
        return GetInt32(key, key.def);
    case SettingType::Range:
        return GetInRange(key, int(key.def), int(key.lo), int(key.hi));
    case SettingType::Bool:
        return GetBool(key, key.def != 0) ? 1 : 0;
    // These types have no number here: the stored value is not looked at and the result is
    // key.def. Use readText(), GetDate() or GetTime() for them.
    case SettingType::Text:
    case SettingType::Date:
    case SettingType::Time:
        break;
    }
    return int(key.def);
}

QString SettingsStore::readText(const SettingKey& key) const
{
    return Get(key, QString::fromLatin1(key.text));
}

// Does not check key.type, so a Byte key works too and may then also hold "true" or "wahr".
bool SettingsStore::readBool(const SettingKey& key) const
{
    return GetBool(key, key.def != 0);
}
