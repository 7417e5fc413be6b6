/*
 * Turns a loosely typed property map into values of a definite type. The constructor copies the
 * map under lower-case keys, every lookup lower-cases the name again, and the readers for whole
 * numbers and colours share wholeNumber() before they apply their own range. Absent and unreadable
 * properties both give nullopt; contains() tells them apart.
 */
#include "widgets/LayoutProperties.h"

#include <cmath>
#include <limits>

LayoutProperties::LayoutProperties(const QVariantMap& values)
{
    // Keys that differ only in case fall together here, and the one later in map order wins: of
    // "Max" and "max", the value of "max" stays.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        m_values.insert(it.key().toLower(), it.value());
}

bool LayoutProperties::contains(const QString& name) const
{
    return m_values.contains(name.toLower());
}

std::optional<QVariant> LayoutProperties::find(const QString& name) const
{
    const auto it = m_values.constFind(name.toLower());
    if (it == m_values.cend())
        return std::nullopt;
    return *it;
}

namespace {

bool isText(const QVariant& v)
{
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray;
}

std::optional<qint64> wholeNumber(const QVariant& v)
{
    bool ok = false;
    if (isText(v)) {
        QString t = v.toString().trimmed();
        // The prefix and one closing ampersand are stripped before the base 16 parse: "&HFF&"
        // becomes "FF", which gives 255.
        if (t.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
            t = t.mid(2);
            if (t.endsWith(QLatin1Char('&')))
                t.chop(1);
            const qint64 n = t.toLongLong(&ok, 16);
            return ok ? std::optional<qint64>(n) : std::nullopt;
        }
        const qint64 n = t.toLongLong(&ok, 10);
        return ok ? std::optional<qint64>(n) : std::nullopt;
    }
    // QVariant would round a fraction, so floating-point values are tested first: 3.0 gives 3, 3.5
    // gives nothing.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double d = v.toDouble();
        if (!std::isfinite(d) || d != std::trunc(d))
            return std::nullopt;
        return qint64(d);
    }
    const qint64 n = v.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

} // namespace

std::optional<std::int32_t> LayoutProperties::integer(const QString& name) const
{
    const auto v = find(name);
    if (!v)
        return std::nullopt;
    const auto n = wholeNumber(*v);
    if (!n || *n < std::numeric_limits<std::int32_t>::min() || *n > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return std::int32_t(*n);
}

std::optional<std::uint32_t> LayoutProperties::colour(const QString& name) const
{
    const auto v = find(name);
    if (!v)
        return std::nullopt;
    const auto n = wholeNumber(*v);
    // A system colour may come as a negative 32-bit number.
    if (!n || *n < std::numeric_limits<std::int32_t>::min() || *n > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    // The conversion wraps modulo 2^32: -2147483633 becomes 0x8000000F, the same value as the text
    // "&H8000000F".
    return std::uint32_t(*n);
}

std::optional<bool> LayoutProperties::boolean(const QString& name) const
{
    const auto v = find(name);
    if (!v)
        return std::nullopt;
    if (v->typeId() == QMetaType::Bool)
        return v->toBool();
    if (isText(*v)) {
        const QString t = v->toString().trimmed();
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
    }
    // Numbers and numeric text end here: a nonzero whole number is true, so -1 and "1" both count,
    // while 0.5 gives nothing.
    const auto n = wholeNumber(*v);
    if (!n)
        return std::nullopt;
    return *n != 0;
}

std::optional<float> LayoutProperties::single(const QString& name) const
{
    const auto v = find(name);
    if (!v)
        return std::nullopt;
    bool ok = false;
    const double d = isText(*v) ? v->toString().trimmed().toDouble(&ok) : v->toDouble(&ok);
    // The limit is tested while the number is still a double, because narrowing one beyond float's
    // range is undefined.
    if (!ok || !std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max()))
        return std::nullopt;
    return float(d);
}

std::optional<QString> LayoutProperties::text(const QString& name) const
{
    const auto v = find(name);
    if (!v || !v->canConvert<QString>())
        return std::nullopt;
    return v->toString();
}
