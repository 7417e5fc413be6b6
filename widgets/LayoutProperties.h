#pragma once

#include <cstdint>
#include <optional>
#include <QString>
#include <QVariantMap>

// A window's stored layout for one control: property names matched without
// regard to case, each value read as the type its property needs. A value that
// cannot be read comes back empty, so the control skips it and goes on.
class LayoutProperties
{
public:
    explicit LayoutProperties(const QVariantMap& values);

    bool contains(const QString& name) const;
    // A 32-bit integer, from a number or from decimal text.
    std::optional<std::int32_t> integer(const QString& name) const;
    // A colour value: a number or text, decimal or "&H..." hexadecimal.
    std::optional<std::uint32_t> colour(const QString& name) const;
    // True or False, also as -1/0 or "True"/"False".
    std::optional<bool> boolean(const QString& name) const;
    std::optional<float> single(const QString& name) const;
    std::optional<QString> text(const QString& name) const;

private:
    std::optional<QVariant> find(const QString& name) const;

    QVariantMap m_values;
};
